/*
 * Builds the form parts that the display steps' settings dialogs share, sizes their windows, and
 * stores what the form alone cannot. The form parts hold references to the step, and some of their
 * handlers write into it at once, so the step must outlive the form. Range limits and the map file
 * name may be shown as a text that differs from the stored value. `DisplayStepDialog` therefore
 * remembers the range texts first shown and compares them in `AfterStoring`, so that an untouched
 * field does not overwrite a more exact value.
 */
#include "steps/display/DisplayPanels.h"

#include "base/NumberText.h"
#include "project/KajProject.h"
#include "widgets/ColorScaleViewer.h"
#include "widgets/ColorWheel.h"
#include "widgets/FileTypeSelector.h"
#include "widgets/SpsRangeDialog.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPainter>
#include <QToolButton>

using namespace Ui;

namespace {

// Either unset value, 1e9 or -1e9, shows as empty. A limit of 12.34 shows as "12.3", so the text
// cannot stand in for the stored number.
QString RangeText(float limit)
{
    return DisplaySettings::IsSet(limit) ? QString::number(limit, 'f', 1) : QString();
}

// An empty field is a limit not set, or 0 as a flow reads an empty number; other text is taken as a number,
// 0 when it is none.
float RangeValue(const QString& text, float empty)
{
    return text.trimmed().isEmpty() ? empty
                                    : static_cast<float>(ReadNumberText(text, NumberKind::Single).Value);
}

// Empty without a project; the file choosers then get no start folder.
QString SurveyFolder(const SbDisplayStep& step)
{
    return step.Project() ? step.Project()->GetDirectory(ProjectFolder::Survey) : QString();
}

// Only the folder is checked, as an output file need not exist yet. The notice takes the name's
// place in the field, so code that reads the field back has to compare it with `UnmountedNotice`
// before storing it.
QString MapFileShown(const SbDisplayStep& step)
{
    const QString name = step.GetMapFileName();
    if (name.isEmpty() || QFileInfo(name).absoluteDir().exists())
        return name;
    return DisplayPanels::UnmountedNotice;
}

} // namespace

namespace DisplayPanels {

QIcon ColorWheelIcon()
{
    // Drawn on the first call and then shared. It cannot be a global, since a `QPixmap` needs the
    // running GUI application.
    static const QIcon icon = [] {
        constexpr int size = 31;
        QPixmap pixmap(size, size);
        // A new pixmap holds undefined pixels, so it is cleared before the wheel is painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        ColorWheel([](const QColor&) {}, size).paint(&painter, nullptr, nullptr);
        return QIcon(pixmap);
    }();
    return icon;
}

Form ColorScale(SbDisplayStep& step, bool wheel, Words selectTip)
{
    const auto select = [&step](Controls& controls) {
        const QString folder = step.Project() ? step.Project()->GetColorScaleFormatDirectory() : QString();
        ColorScaleViewer viewer(folder, &controls.Host());
        if (viewer.exec() == QDialog::Accepted && !viewer.GetFileName().isEmpty()) {
            // The step keeps the full path, while the field shows the file name only.
            step.ColorScaleName = viewer.GetFileName();
            controls.SetText("ColorScaleName", QFileInfo(step.ColorScaleName).fileName());
        }
    };
    const Form creator = Custom("CreateColorScaler", {}, [] {
        auto* const button = new QToolButton;
        button->setText("...");
        button->setToolTip("Create color scale");
        button->setIcon(ColorWheelIcon());
        button->setIconSize({31, 31});
        return button;
    });
    return Row{Button("SelectColorScale", "Select").Tool().Tip(selectTip).OnClick(select),
               Text("ColorScaleName", {}, Initially(QFileInfo(step.ColorScaleName).fileName())).ReadOnly(),
               wheel ? creator : Form()};
}

Form DisplayTab(SbDisplayStep& step, Words addTip, Words nameTip)
{
    return Group{
        "Display tab", Check("AddDisplayTab", "Add display to a tab ", step.AddDisplayTab).Tip(addTip),
        Text("UniqueTabName", "Unique tab name", step.UniqueTabName).Tip(nameTip).EnabledBy("AddDisplayTab")}
        .Named("TabNameBox");
}

Form MapFile(SbDisplayStep& step)
{
    // Runs when the field's text changes, so a file picked with the browse button reaches the step
    // through here as well.
    const auto chosen = [&step](Controls& controls) {
        const QString name = controls.TextOf("FileName");
        if (name != UnmountedNotice)
            step.MapFileName = name;
    };
    return Row{Text("FileName", "Output file name:", Initially(MapFileShown(step)))
                   .LabelNamed("FileNameTxt")
                   .ReadOnly()
                   .OnChange(chosen),
               BrowseToSave("FileBrowse", "File Browse...", "FileName",
                            {.Caption = "Select output file",
                             .Start = SurveyFolder(step),
                             .Filter = "Attribute files (*.baf)"})};
}

// The control names are built from `axis`: "Horizontal" gives `SetHorizontalRangeManually` and
// `HorizontalMinimum`. The latter kind must match `RangeFields`, by which the dialog reads the
// limits back. Any other text for `axis` takes the vertical limits.
Form AxisRange(SbDisplayStep& step, const QString& axis, bool& manually, bool& fromFile,
               const QString& minimumLabel, const QString& maximumLabel)
{
    const float minimum = axis == "Horizontal" ? step.HorizontalMinimum : step.VerticalMinimum;
    const float maximum = axis == "Horizontal" ? step.HorizontalMaximum : step.VerticalMaximum;
    const QString byHand = "Set" + axis + "RangeManually", byFile = "Set" + axis + "RangeFromFile";
    const auto pick = [&step, axis](Controls& controls) {
        const QStringList files = Prompt().ChooseFilesToOpen(
            &controls.Host(), {.Caption = QObject::tr("Select one or more SPS files to open"),
                               .Start = SurveyFolder(step),
                               .Filter = "SPS files (*.*)"});
        if (files.isEmpty())
            return;
        FileTypeSelector selector(&controls.Host());
        if (selector.exec() != QDialog::Accepted)
            return;
        SpsRangeDialog range(step.Console(), files, selector.FileType(), &controls.Host());
        // Connected before `exec`, which returns only once the dialog is closed. The limits go
        // into the fields, not the step: 100.26 becomes "100.3", and the dialog stores it as it
        // would a typed value.
        QObject::connect(&range, &SpsRangeDialog::minMaxPair, [&controls, axis](float low, float high) {
            controls.SetText(axis + "Minimum", QString::number(low, 'f', 1));
            controls.SetText(axis + "Maximum", QString::number(high, 'f', 1));
        });
        range.exec();
    };
    // A click on either box clears the other, so the two sources exclude each other. Both may be
    // off, and the limit fields are then disabled.
    return Group{
        axis + " range",
        Check(byHand, "Manually set " + axis.toLower() + " range", manually)
            .OnClick([byFile](Controls& controls) { controls.SetValue(byFile, false); }),
        Row{Check(byFile, "Set range from SPS file(s)", fromFile).OnClick([byHand](Controls& controls) {
                controls.SetValue(byHand, false);
            }),
            Button(axis + "FileSelection", "Select file").Tool().OnClick(pick).EnabledBy(byFile)},
        Column{Text(axis + "Minimum", minimumLabel, Initially(RangeText(minimum)))
                   .LabelNamed(axis + "MinimumText"),
               Text(axis + "Maximum", maximumLabel, Initially(RangeText(maximum)))
                   .LabelNamed(axis + "MaximumText")}
            .EnabledBy(AnyOf({byHand, byFile}))};
}

// The radio values 0 to 3 are those of `ItsScaleType`, and `choices` of 2, 3 or 4 cuts the list
// from the end. A pixel size can be edited where the chosen type leaves it open: the width for fit
// vertical, the height for fit horizontal, both for fit dimensions. The conditions name only
// radios that the form really has.
Form ScaleType(SbDisplayStep& step, int choices)
{
    return Radios{
        step.ItsScaleType,
        Radio("ScaleToFitView", "Scale to fit view", 0).Tip("Automatically scale map to fit in view"),
        Radio("ScaleToFitDimensions", "Scale to fit dimesions", 1)
            .Tip("Scale map to fit in user provided dimensions"),
        choices > 2 ? Radio("ScaleToFitVertical", "Scale to fit vertical", 2)
                          .Tip("Automaticcally scale map to fit vertical dimension of view.  Map can grow "
                               "in horizontal dimension.")
                    : Form(),
        choices > 3 ? Radio("ScaleToFitHorizontal", "Scale to fit horizontal", 3)
                          .Tip("Automaticcally scale map to fit horizontal dimension of view.  Map can "
                               "grow in vertical dimension.")
                    : Form(),
        Spin("SceneHeight", "Height (pixels)", step.VerticalPixels)
            .LabelNamed("HeightTxt")
            .Tip("Define height of the display.")
            .EnabledBy(choices > 3 ? AnyOf({"ScaleToFitDimensions", "ScaleToFitHorizontal"})
                                   : Condition("ScaleToFitDimensions")),
        Spin("SceneWidth", "Width (pixels)", step.HorizontalPixels)
            .LabelNamed("WidthTxt")
            .Tip("Define width of the display.")
            .EnabledBy(choices > 2 ? AnyOf({"ScaleToFitDimensions", "ScaleToFitVertical"})
                                   : Condition("ScaleToFitDimensions"))};
}

Form OkHelpCancel(bool tips)
{
    return Buttons{Button("Ok", "OK").Tip(tips ? "Confirm changes." : ""), Button("Help", "Help"),
                   Button("Cancel", "Cancel").Tip(tips ? "Cancel changes." : "")};
}

// Call it once the form is built: it reaches only the controls that exist by then, and measures
// the layout they are in. The fonts are set first because the room the rows need depends on them.
void Shape(QDialog& dialog, const Look& look)
{
    dialog.setObjectName(look.Name);
    QFont face = dialog.font();
    face.setFamily("Helvetica");
    dialog.setFont(face);
    if (look.SmallControls) {
        QFont small("MS Shell Dlg 2", 8);
        small.setWeight(QFont::Normal);
        for (QWidget* const child : dialog.findChildren<QWidget*>())
            child->setFont(small);
    }
    // The window keeps its own sizes, and the rows share what it gives them. Where this platform's
    // controls need more room than those sizes give, the window grows to hold them.
    QSize least = look.Least;
    if (QLayout* const rows = dialog.layout()) {
        rows->setSizeConstraint(QLayout::SetDefaultConstraint);
        // Drops the sizes the layout has cached, so that the minimum below is worked out with the
        // new fonts.
        rows->invalidate();
        least = least.expandedTo(rows->totalMinimumSize());
    }
    // The maximum grows with the minimum, so the two never cross. With a least size of 300 x 200,
    // a most of 320 x 400 and rows needing 340 x 180, the limits become 340 x 200 and 340 x 400.
    const QSize most = look.Most.expandedTo(least);
    dialog.setMinimumSize(least);
    dialog.setMaximumSize(most);
    dialog.resize(look.Initial.expandedTo(least).boundedTo(most));
}

Form HeaderCombo(const char* name, const char* label, int& key, const SbDisplayStep& step)
{
    return Combo(name, label, key, Items(step.HeaderNames));
}

} // namespace DisplayPanels

namespace {

// In the same order as `members` and `unset` in `AfterStoring`, which walks all three with one
// index.
const char* const RangeFields[] = {"HorizontalMinimum", "HorizontalMaximum", "VerticalMinimum",
                                   "VerticalMaximum"};

} // namespace

// The base class has built the form by the time the body runs, so the fields can be read as first
// shown. The scale type is copied because the step's own value changes when the form is stored.
DisplayStepDialog::DisplayStepDialog(SbDisplayStep& step, const Ui::Form& form, Parts parts)
    : StepDialog(step, form), m_step(step), m_parts(parts), m_scaleTypeShown(step.ItsScaleType)
{
    if (m_parts.Ranges) {
        for (const char* field : RangeFields)
            m_shownRanges << TextOf(field);
    }
}

// Expects the form's values to be in the step already. Going from scale type 0 to 2 turns
// expansion on and from 3 to 1 turns it off; an unchanged type leaves the flag alone.
void DisplayStepDialog::AfterStoring()
{
    if (!m_step.AddDisplayTab)
        m_step.UniqueTabName.clear();
    // A scale that the user left keeps whether it expands.
    if (m_step.ItsScaleType != m_scaleTypeShown)
        m_step.IsExpanding = m_step.ItsScaleType == 2 || m_step.ItsScaleType == 3;
    if (m_parts.MapFile) {
        if (const QString shown = TextOf("FileName"); shown != DisplayPanels::UnmountedNotice)
            m_step.MapFileName = shown;
    }
    if (m_parts.Ranges) {
        float* const members[] = {&m_step.HorizontalMinimum, &m_step.HorizontalMaximum,
                                  &m_step.VerticalMinimum, &m_step.VerticalMaximum};
        const float unset[] = {DisplaySettings::UnsetMinimum, DisplaySettings::UnsetMaximum,
                               DisplaySettings::UnsetMinimum, DisplaySettings::UnsetMaximum};
        // An empty field stores its own unset value, also over the other one, which shows empty as well;
        // where an emptied field is 0, one that shows no limit keeps it unset until the user types.
        for (int field = 0; field < 4; ++field) {
            const QString shown = TextOf(RangeFields[field]);
            const bool edited = shown != m_shownRanges.value(field);
            // A limit of 12.34 shown as "12.3" and left alone stays 12.34; typing 15 stores 15.
            // Emptying a minimum stores 1e9, or 0 with `EmptyRangeIsZero`.
            if (m_parts.EmptyRangeIsZero ? edited : edited || shown.trimmed().isEmpty())
                *members[field] = RangeValue(shown, m_parts.EmptyRangeIsZero ? 0.0F : unset[field]);
        }
    }
}
