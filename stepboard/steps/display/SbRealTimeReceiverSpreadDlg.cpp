/*
 * Builds and runs the dialog that edits the receiver spread settings. SbRealTimeReceiverSpreadUi
 * puts the form together from the smaller builders above it, whose controls are bound to members
 * of the step or call lambdas that change it. The buttons for SPS files and for the image change
 * the step at once, before Ok. IsImageLoaded and IsImageConfigured on the step carry the state of
 * the image between those buttons, the status boxes and the handling of Ok, so BackgroundImage has
 * to set them before the dialog reads them.
 */
#include "base/Prompts.h"
#include "project/KajProject.h"
#include "steps/display/DisplayPanels.h"
#include "steps/display/MapPanels.h"
#include "steps/display/SbRealTimeReceiverSpread.h"
#include "steps/display/TraceDisplays.h"
#include "voklib/maps/ImageConfigurationFormat.h"
#include "widgets/FileTypeSelector.h"
#include "widgets/ImageConfigurationTool.h"
#include "widgets/SpsRangeDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QTableWidget>

#include <cmath>

namespace Ui {

namespace {

using Step = SbRealTimeReceiverSpread;

constexpr int RowHeight = 18;

// Takes the project's getter as a member pointer, so that one null check serves each chooser;
// without a project the start folder is an empty string.
QString Folder(const Step& step, QString (KajProject::*folder)() const)
{
    return step.Project() ? (step.Project()->*folder)() : QString();
}

void AddFileRow(QTableWidget& table, const QString& path)
{
    // The count before growing is the index of the new row: with two files listed, the third goes
    // to row 2. The row must exist before setItem, and the table then owns the item.
    const int row = table.rowCount();
    table.setRowCount(row + 1);
    table.setItem(row, 0, new QTableWidgetItem(path));
    table.setRowHeight(row, RowHeight);
}

// Shows the files the step already holds, in their order, so that row n of the table is entry n of
// SpsFileNames. RemoveSpsFile relies on this.
QTableWidget* FileTable(const Step& step)
{
    auto* table = new QTableWidget(0, 1);
    table->setHorizontalHeaderLabels({QObject::tr("File name")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing into a cell would change the table but not SpsFileNames, so editing is off.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const QString& path : step.SpsFileNames)
        AddFileRow(*table, path);
    return table;
}

/// The picked files join the list at once; the range fields take their eastings and northings.
void AddSpsFiles(Step& step, Controls& controls)
{
    const QStringList files = Prompt().ChooseFilesToOpen(
        &controls.Host(), {.Caption = QObject::tr("Select one or more SPS files to open"),
                           .Start = Folder(step, &KajProject::GetSurveyDirectory),
                           .Filter = step.SpsFileFilter});
    // Without a pick, the list and the range fields stay as they are.
    if (files.isEmpty())
        return;
    const SpsRangeDialog ranges(step.Console(), files, FileTypeSelector::ReceiverRecords);
    const auto show = [](float value) { return QString::number(value, 'g', 6); };
    // The ranges go into the text fields, not into the step, so the user can still correct them;
    // eastings fill the horizontal axis and northings the vertical one.
    controls.SetText("HorizontalMinimum", show(ranges.EastingMin()));
    controls.SetText("HorizontalMaximum", show(ranges.EastingMax()));
    controls.SetText("VerticalMinimum", show(ranges.NorthingMin()));
    controls.SetText("VerticalMaximum", show(ranges.NorthingMax()));
    auto& table = controls.Widget<QTableWidget>("FileView");
    // Both the step and the table get each file in the same order, which keeps their indices
    // equal.
    for (const QString& file : files) {
        step.SpsFileNames.push_back(file);
        AddFileRow(table, file);
    }
}

void RemoveSpsFile(Step& step, Controls& controls)
{
    auto& table = controls.Widget<QTableWidget>("FileView");
    const int row = table.currentRow();
    // currentRow is -1 when no row is current; the upper bound guards the erase below.
    if (row < 0 || row >= static_cast<int>(step.SpsFileNames.size()))
        return;
    table.removeRow(row);
    // The same index is removed from both sides: with files A, B, C and row 1 current, A and C
    // remain in the table and in the step.
    step.SpsFileNames.erase(step.SpsFileNames.begin() + row);
}

// An absolute name is used as it is, and so is a relative one when there is no project. Otherwise
// a name such as spread.png is looked up in the project's images directory.
QString ImagePath(const Step& step)
{
    const QString name = step.ImageFileName;
    if (name.isEmpty() || QFileInfo(name).isAbsolute() || !step.Project())
        return name;
    return step.Project()->GetImagesDirectory() + '/' + name;
}

/// Reads the image into the step. It counts as configured when its configuration exists.
bool ReadImage(Step& step)
{
    // Flags and picture are cleared first, so a failed read leaves no trace of the image before
    // it.
    step.IsImageLoaded = step.IsImageConfigured = false;
    step.BackgroundImage = QImage();
    if (!QImageReader(ImagePath(step)).read(&step.BackgroundImage))
        return false;
    step.IsImageLoaded = true;
    // The suffix is added to the whole name: spread.png is configured by spread.png.fmt beside it.
    step.IsImageConfigured = QFile::exists(ImagePath(step) + ".fmt");
    return true;
}

// The picture is fitted into the label with its proportions kept: in a view of 231 by 141, a
// square image becomes 141 by 141. Without a loaded image the label is emptied.
void ShowImage(const Step& step, QLabel& view)
{
    if (step.IsImageLoaded)
        view.setPixmap(QPixmap::fromImage(step.BackgroundImage.scaled(view.size(), Qt::KeepAspectRatio)));
    else
        view.clear();
}

// The three boxes only report the flags, so this has to be called after every change of them; the
// load, configure and unload buttons do so.
void ShowImageStatus(const Step& step, Controls& controls)
{
    controls.SetValue("LoadStatus", step.IsImageLoaded);
    controls.SetValue("ConfigureStatus", step.IsImageConfigured);
    controls.SetValue("ReadyStatus", step.IsImageLoaded && step.IsImageConfigured);
}

Form BackgroundImage(Step& step)
{
    // The label is looked up at each click, since it does not exist yet when these lambdas are
    // made.
    const auto view = [](Controls& controls) -> QLabel& { return controls.Widget<QLabel>("ImageView"); };
    // The lambdas outlive this function, so they hold the step by reference and copy the small
    // view helper.
    const auto load = [&step, view](Controls& controls) {
        const QString chosen = Prompt().ChooseFileToOpen(
            &controls.Host(), {.Caption = QObject::tr("Select image file"),
                               .Start = Folder(step, &KajProject::GetSurveyDirectory),
                               .Filter = "Image files (*.jpg *.jpeg *.bmp *.tiff *.gif *.png)"});
        if (chosen.isEmpty())
            return;
        step.ImageFileName = chosen;
        // ReadImage finds the file through ImageFileName, so the name is set before it; the
        // preview and the boxes then show the result.
        ReadImage(step);
        ShowImage(step, view(controls));
        ShowImageStatus(step, controls);
    };
    const auto configure = [&step](Controls& controls) {
        // Only an image that was read can be placed.
        if (!step.IsImageLoaded)
            return;
        ImageConfigurationFormat format(ImagePath(step));
        // An earlier placement is handed to the tool as its starting extent; if none can be read,
        // the tool gets an empty rectangle.
        const QRectF extent = format.Read() ? format.Extent : QRectF();
        ImageConfigurationTool(ImagePath(step), extent, &controls.Host()).exec();
        // The file is looked for again because the tool may have written it; its existence, not
        // the result of exec, decides.
        step.IsImageConfigured = QFile::exists(ImagePath(step) + ".fmt");
        ShowImageStatus(step, controls);
    };
    // Forgets the image in the step and the view; a configuration file on disk is not touched, so
    // loading the same image again finds it configured.
    const auto unload = [&step, view](Controls& controls) {
        step.ImageFileName.clear();
        step.BackgroundImage = QImage();
        view(controls).clear();
        step.IsImageLoaded = step.IsImageConfigured = false;
        ShowImageStatus(step, controls);
    };
    // The image of the flow is read before the controls show its state.
    step.IsImageLoaded = step.IsImageConfigured = false;
    // The file is read only when the step uses a background image and names one. If reading fails,
    // a warning is given and the dialog still opens, with the flags off.
    if (step.LoadBackgroundImage && !step.ImageFileName.isEmpty() && !ReadImage(step))
        step.Console()->Warning(
            QString("The background image %1 cannot be read.").arg(Printable(ImagePath(step))));
    const auto createView = [&step] {
        auto* label = new QLabel;
        // The size is fixed before ShowImage, which scales the picture to the size of the label.
        label->setFixedSize(231, 141);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        ShowImage(step, *label);
        return label;
    };
    return Group{
        "Background image",
        Check("DisplayBackgroundImage", "Display background image on receiver spread",
              step.LoadBackgroundImage),
        Row{Column{Button("LoadImageFile", "Load image").Tool().OnClick(load),
                   Button("ConfigureImageFile", "Configure").Tool().OnClick(configure),
                   Button("UnloadImageFile", "Unload image").Tool().OnClick(unload)},
            Custom("ImageView", "", createView),
            Column{
                Check("LoadStatus", "Loaded", Initially(step.IsImageLoaded)).Disabled(),
                Check("ConfigureStatus", "Configured", Initially(step.IsImageConfigured)).Disabled(),
                Check("ReadyStatus", "Ready for use", Initially(step.IsImageLoaded && step.IsImageConfigured))
                    .Disabled()}}
            .EnabledBy("DisplayBackgroundImage")}
        .Named("SpsGroupBox_2");
}

Form ReferenceLocations(Step& step)
{
    // One builder for the four ends of the range; the unset value passed must fit the end,
    // UnsetMinimum for a minimum and UnsetMaximum for a maximum.
    const auto range = [](const char* name, float& member, float unset) {
        return NumberOrEmpty(Text(name, "", TypedRangeEnd(member, unset)).Width(90), name, name);
    };
    return Group{"Reference locations", Check("InitializeFromSPS", step.InitializeFromSpsText, step.UseSPS),
                 Column{Row{Button("AddFiles", "Add file").Tool().OnClick([&step](Controls& c) {
                                AddSpsFiles(step, c);
                            }),
                            Button("RemoveFiles", "Remove file").Tool().OnClick([&step](Controls& c) {
                                RemoveSpsFile(step, c);
                            })},
                        Custom("FileView", "", [&step] { return FileTable(step); })}
                     .EnabledBy("InitializeFromSPS"),
                 Grid{Row{Heading("Horizontal axis min"), Heading("Vertical axis min")},
                      Row{range("HorizontalMinimum", step.HorizontalMinimum, DisplaySettings::UnsetMinimum),
                          range("VerticalMinimum", step.VerticalMinimum, DisplaySettings::UnsetMinimum)},
                      Row{Heading("Horizontal axis max"), Heading("Vertical axis max")},
                      Row{range("HorizontalMaximum", step.HorizontalMaximum, DisplaySettings::UnsetMaximum),
                          range("VerticalMaximum", step.VerticalMaximum, DisplaySettings::UnsetMaximum)}}}
        .Named("SpsGroupBox");
}

Form ReferenceSystem(Step& step)
{
    // The axes follow the reference: receiver line and location, or easting and northing.
    const NumberBinding system{[&step] { return step.ItsReferenceSystem; },
                               [&step](int code) {
                                   // Setting the system also sets both axis keys, so the three
                                   // cannot drift apart: code 0 gives 8 and 9, any other code 29
                                   // and 30.
                                   step.ItsReferenceSystem = code;
                                   step.HorizontalAxisKey = code == 0 ? 8 : 29;
                                   step.VerticalAxisKey = code == 0 ? 9 : 30;
                               }};
    return RadioGroup{"Coordinate reference system", system,
                      Radio("AcquisitionReference", "Acquisition", 0).Disabled(),
                      Radio("GeographicReference", "Geographic", 1).Otherwise()}
        .Named("groupBox_8");
}

Form MapOutput(Step& step) { return Group{"Map output", DisplayPanels::MapFile(step)}; }

} // namespace

Form SbRealTimeReceiverSpreadUi(Step& step)
{
    // The scale is shown without its fraction, 12.7 as 12, while the value given back is stored as
    // it comes.
    const NumberBinding userScale{[&step] { return std::trunc(step.MapScale); },
                                  [&step](float scale) { step.MapScale = scale; }};
    return Column{Row{Column{Group{"Trace header to monitor containing receiver status",
                                   Combo("AttributeHeader", "Monitor header", step.AttributeHeader,
                                         Items(step.HeaderNames))
                                       .LabelNamed("label_3")}
                                 .Named("Attributebox"),
                             DisplayTabGroup(step),
                             Group{"Receiver acceptance criteria",
                                   Row{Combo("AcceptanceLogic", "Monitor header", step.ItsAcceptanceType,
                                             Items(step.AcceptanceOperators))
                                           .LabelNamed("label_4"),
                                       Number("AcceptanceValue", "", step.ItsAcceptanceValue)}}
                                 .Named("groupBox_2"),
                             ReferenceSystem(step), MapScaleGroup(step, userScale), TitleAndLabel(step)},
                      Column{ReferenceLocations(step), BackgroundImage(step),
                             ColorScaleGroup(step, "Attribute color scale", false)}},
                  MapOutput(step), DisplayPanels::OkHelpCancel()};
}

} // namespace Ui

/// Ok uses the background image only when it was loaded and placed.
class SbRealTimeReceiverSpreadDlg : public DisplayStepDialog
{
public:
    explicit SbRealTimeReceiverSpreadDlg(SbRealTimeReceiverSpread& step)
        : DisplayStepDialog(step, Ui::SbRealTimeReceiverSpreadUi(step), {}), m_spread(step)
    {
        // The width is held at 920; the height may go from 654 to 700.
        DisplayPanels::Shape(*this, {.Name = "SbRealTimeReceiverSpreadUi",
                                     .Initial = {920, 693},
                                     .Least = {920, 654},
                                     .Most = {920, 700}});
    }

private:
    void AfterStoring() override
    {
        // The base class does its part first. The flags are then passed as they stand at Ok, since
        // the buttons may have changed them after the dialog opened.
        DisplayStepDialog::AfterStoring();
        m_imageUse.Store(m_spread, m_spread.IsImageLoaded, m_spread.IsImageConfigured);
    }

    SbRealTimeReceiverSpread& m_spread;
    // Built after the base class, whose form argument has by then run BackgroundImage, so it
    // starts from the flags of this opening and not of an earlier one. It also uses m_spread and
    // must stay declared after it.
    const BackgroundImageUse m_imageUse{m_spread, m_spread.IsImageLoaded, m_spread.IsImageConfigured};
};

// The dialog lives until exec returns, and the step it refers to outlives it.
void SbRealTimeReceiverSpread::EditParameters() { SbRealTimeReceiverSpreadDlg(*this).exec(); }
