/*
 * Builds the dialog in which a colour scale is put together and saved. The functions in Ui declare
 * the form, and the editor finds the widgets again by the names given there, so a name must change
 * in both places. Colours from the wheel and from the red, green and blue boxes pass through
 * SetCurrentColor, which keeps m_currentColor, the sample and the level boxes in step. A click on
 * the bar takes that colour and the property value for its pick. Saving reads the picks back from
 * the bar and hands them, with the form's settings, to ColorScaleDescription::Write.
 */
#include "widgets/ColorScaleEditor.h"

#include "widgets/ColorBar.h"
#include "widgets/ColorScaleDescription.h"
#include "widgets/ColorScaleViewer.h"
#include "widgets/ColorWheel.h"
#include "widgets/FixedView.h"

#include <QSpinBox>

namespace {

// The bar and the saved file both use this count, so a pick's index means the same in each.
constexpr int NumberOfColors = ColorScaleDescription::DefaultColorCount;
constexpr int WheelDiameter = 321;
constexpr QSize BarSize(712, 51);
constexpr QSize SampleSize(101, 101);

} // namespace

namespace Ui {
namespace {

Form View(Words name, QSize size)
{
    return Custom(name, "", [size] { return new FixedView(size); });
}

Form LevelBox(Words name) { return Spin(name, name).Range(0, 255); }

Button Tool(Words name, Words icon) { return Button(name, "...").Tool().Icon(icon); }

Form ColorChoice()
{
    const Form files =
        Column{Button("OpenColorScale", "Open Color Scale").OnClick(&ColorScaleEditor::onOpen),
               Button("SaveColorScale", "Save Color Scale").OnClick(&ColorScaleEditor::onSave),
               Button("SaveAndApply", "Save and Apply").OnClick(&ColorScaleEditor::onSaveAndApply)};
    const Form sample = Column{Label("Sample Color"), View("SampleView", SampleSize)};
    // Hue, saturation and value are read-only: they follow from the colour, and SetCurrentColor
    // fills them in.
    const Form levels = Grid{Row{LevelBox("Hue").ReadOnly(), LevelBox("Red")},
                             Row{LevelBox("Saturation").ReadOnly(), LevelBox("Green")},
                             Row{LevelBox("Value").ReadOnly(), LevelBox("Blue")}};
    const Form kinds =
        Row{Group{"Color Interpolation", FlagRadio("LinearInterpolation", "Linear", Initially(true)),
                  FlagRadio("QuadraticInterpolation", "Quadratic")},
            Group{"Color Segmentation", FlagRadio("Continuous", "Continuous", Initially(true)),
                  FlagRadio("Segmented", "Segmented")}};
    return Row{View("WheelView", {WheelDiameter, WheelDiameter}),
               Column{levels, Row{sample, Stretch(), files}, kinds}};
}

Form Bar()
{
    const Form tools =
        Row{Tool("Delete", ":/Resources/delete.png").Tip("Delete color").OnClick(&ColorScaleEditor::onDelete),
            Tool("ClearAll", ":/Resources/clear_all.png")
                .Tip("Clear color scale")
                .OnClick(&ColorScaleEditor::onClearAll),
            Tool("Undo", ":/Resources/arrow_undo.png").Tip("Undo last"),
            Tool("Redo", ":/Resources/arrow_redo.png").Tip("Redo last")};
    return Row{Stretch(),
               Column{Row{Label("Min"), Stretch(), tools, Stretch(), Label("Max")}, View("BarView", BarSize)},
               Stretch()};
}

Form ScaleValues()
{
    const char* const minimumTip = "Define minimum value for color scale.";
    const char* const maximumTip = "Define maximum value for color scale.";
    const char* const valueTip = "Define the property value at this specific color.";
    // The minimum and maximum are read on saving, the property value also when a pick is placed.
    // The ScaleType element carries the limits only while ManualScale is on, and the Contouring
    // element its numbers only while UseContour is on.
    return Row{
        Group{"Color scale values",
              FlagRadio("ManualScale", "Define minimum and maximum values manually")
                  .Tip("Define manually the minimum and maximum of the color scale. "),
              FlagRadio("AutoScale", "Define scale from reference value", Initially(true))
                  .Tip("Use default KAJ color scale. The image will be scale based on a reference value."),
              Column{Number("MinValue", "Min. value").Tip(minimumTip),
                     Number("MaxValue", "Max. value").Tip(maximumTip),
                     Number("AbsoluteValue", "Property Value").Tip(valueTip)}
                  .EnabledBy("ManualScale")},
        Group{"Contouring", Check("UseContour", "Use Contour lines"),
              Column{Number("ContourMinValue", "Min. value").Tip(minimumTip),
                     Number("ContourInc", "Increment").Tip(valueTip),
                     Number("ContourMaxValue", "Max. value").Tip(maximumTip)}
                  .EnabledBy("UseContour")}
            .Named("ContourBox")};
}

} // namespace

Form ColorScaleEditorClass()
{
    return Column{ColorChoice(), Bar(), ScaleValues(),
                  Buttons{Button("OK", "OK").OnClick(&FormDialog::on_Ok_clicked), Button("Apply", "Apply"),
                          Button("Cancel", "Cancel"), Button("Help", "Help")}};
}

} // namespace Ui

ColorScaleEditor::ColorScaleEditor(QWidget* parent, const QString& folder, std::vector<ColorPick> picks)
    : FormDialog(
          {.Name = "ColorScaleEditorClass", .Title = "ColorScaleEditor", .Help = "colorscaleeditor.html"},
          Ui::ColorScaleEditorClass(), parent),
      m_folder(folder)
{
    // Runs on a later click, so it reads the colour and the field as they are then. It supplies
    // only those two; pixel and index stay 0.
    const auto nextPick = [this] { return ColorPick(0, 0, FieldValue("AbsoluteValue"), m_currentColor); };
    m_bar = new ColorBar(nextPick, BarSize, Qt::Horizontal, std::move(picks), NumberOfColors);
    // The scene takes ownership of the bar, and m_bar stays a plain pointer to it. Clearing this
    // scene would leave m_bar dangling.
    Widget<FixedView>("BarView").scene()->addItem(m_bar);

    const auto choose = [this](const QColor& color) { SetCurrentColor(color); };
    Widget<FixedView>("WheelView").scene()->addItem(new ColorWheel(choose, WheelDiameter));

    ConnectLevelBox("Red", &QColor::setRed);
    ConnectLevelBox("Green", &QColor::setGreen);
    ConnectLevelBox("Blue", &QColor::setBlue);
}

void ColorScaleEditor::SetCurrentColor(const QColor& color)
{
    // An invalid colour leaves the current one and the boxes as they are.
    if (!color.isValid())
        return;
    m_currentColor = color;
    Widget<FixedView>("SampleView").setBackgroundBrush(color);

    const std::pair<const char*, int> levels[] = {
        {"Red", color.red()}, {"Green", color.green()},           {"Blue", color.blue()},
        {"Hue", color.hue()}, {"Saturation", color.saturation()}, {"Value", color.value()}};
    for (const auto& [name, level] : levels) {
        // Without the blocker, filling the red, green and blue boxes would emit valueChanged and
        // re-enter this method from the middle of the loop.
        const QSignalBlocker quiet(Widget(name));
        SetValue(name, level);
    }
}

void ColorScaleEditor::onOpen()
{
    // An empty path means that nothing was chosen, and the bar keeps its picks. Otherwise the
    // picks of the file replace those on the bar, even when the file holds none.
    const QString path = ColorScaleViewer::Choose(m_folder, this);
    if (!path.isEmpty())
        m_bar->SetPicks(ColorScaleDescription(path).GetPicks());
}

bool ColorScaleEditor::onSave()
{
    // This is a copy with the end picks added, so the bar does not gain them and a second save
    // starts from the same picks.
    std::vector<ColorPick> picks = m_bar->PicksWithEnds(NumberOfColors);
    // The calls to front and back below need at least one pick.
    if (picks.empty())
        return false;
    picks.front().AbsoluteValue = FieldValue("MinValue");
    picks.back().AbsoluteValue = FieldValue("AbsoluteValue");

    const QString path = Prompt().ChooseFileToSave(
        this, {"Save color scale format file", m_folder, "Color scale files (*.xml)"});
    // The test for an empty path comes first, so cancelling the chooser writes nothing and shows
    // no error.
    return !path.isEmpty() && WriteScale(path, picks);
}

void ColorScaleEditor::onSaveAndApply()
{
    // The dialog is accepted only after a successful save; otherwise it stays open with the picks
    // still on the bar.
    if (onSave())
        accept();
}

void ColorScaleEditor::onDelete() { m_bar->DeleteLastPick(); }

void ColorScaleEditor::onClearAll() { m_bar->SetPicks({}); }

void ColorScaleEditor::ConnectLevelBox(const char* name, void (QColor::*setLevel)(int))
{
    connect(&Widget<QSpinBox>(name), qOverload<int>(&QSpinBox::valueChanged), this,
            [this, setLevel](int level) {
                // Changes one level and keeps the other two: green set to 0 on white (255, 255,
                // 255) gives (255, 0, 255), and the saturation box goes from 0 to 255.
                QColor color = m_currentColor;
                (color.*setLevel)(level);
                SetCurrentColor(color);
            });
}

float ColorScaleEditor::FieldValue(const char* name) const
{
    // Keeps an empty field apart from one that holds 0.
    return TextOf(name).isEmpty() ? UndefinedFloat : Value<float>(name);
}

bool ColorScaleEditor::WriteScale(const QString& path, const std::vector<ColorPick>& picks)
{
    const ColorScaleValues values{.IsManual = IsOn("ManualScale"),
                                  .Minimum = FieldValue("MinValue"),
                                  .Maximum = FieldValue("MaxValue"),
                                  .HasContours = IsOn("UseContour"),
                                  .ContourIncrement = FieldValue("ContourInc"),
                                  .ContourMinimum = FieldValue("ContourMinValue"),
                                  .ContourMaximum = FieldValue("ContourMaxValue")};
    const FileResult result = ColorScaleDescription::Write(path, picks, NumberOfColors, values);
    // The message is shown only when writing failed, and carries the reason that Write gave.
    return result || Refuse("The color scale could not be saved.\n" + result.Reason);
}
