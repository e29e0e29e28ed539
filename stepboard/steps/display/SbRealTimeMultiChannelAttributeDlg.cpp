/*
 * Builds and runs the one dialog shared by the CMP, receiver and source attribute maps. Most
 * fields are bound to the step through the form, but the buttons for SPS files and for the
 * background image act on the step at the moment of the click and then update the widgets by name.
 * The table of files mirrors the step's list row by row, and the status boxes mirror its image
 * flags. Opening the dialog reloads a used image before its use is recorded, and storing restores
 * the location keys and passes on the image state.
 */
#include "base/VokConsole.h"
#include "project/KajProject.h"
#include "steps/display/DisplayPanels.h"
#include "steps/display/MapPanels.h"
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "voklib/maps/ImageConfigurationFormat.h"
#include "widgets/ImageConfigurationTool.h"
#include "widgets/SpsRangeDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QTableWidget>

#include <cmath>

using namespace DisplayPanels;

namespace {

QString Folder(const SbDisplayStep& step, ProjectFolder folder)
{
    // Gives an empty string without a project; QDir then takes the working directory as its base.
    return step.Project() ? step.Project()->GetDirectory(folder) : QString();
}

QString Resolved(const SbDisplayStep& step, const QString& name)
{
    // A name that is already absolute comes back as it is, so resolving a name twice does no harm.
    return QDir(Folder(step, ProjectFolder::Survey)).absoluteFilePath(name);
}

// A missing file is shown as such in its row; the step keeps its name.
void AddRow(QTableWidget& table, const QString& path)
{
    // Tested once, when the row is made; a file that appears or vanishes later does not change its
    // row.
    const bool exists = QFileInfo(path).isFile();
    auto* const item = new QTableWidgetItem(exists ? path : SbRealTimeMultiChannelAttribute::MissingFileText);
    item->setBackground(exists ? Qt::green : Qt::red);
    // The old row count is the index of the new last row, so with 2 rows present the item goes
    // into row 2. Appending keeps the table in step with the list of names.
    const int row = table.rowCount();
    table.setRowCount(row + 1);
    table.setItem(row, 0, item);
    table.setRowHeight(row, 18);
}

QString ImagePath(const SbDisplayStep& step)
{
    // Relative image names are taken from the Images folder, not from Survey as SPS names are. The
    // chooser returns a full path, which passes through unchanged.
    return QDir(Folder(step, ProjectFolder::Images)).absoluteFilePath(step.ImageFileName);
}

// Shared by the image reader and the preview label, so the picture fits the label without being
// scaled again.
constexpr QSize PreviewSize{241, 161};

/// Reads the image, at the size of its preview, and shows it there. It counts as configured once its
/// configuration file exists. An image that does not read leaves the status boxes as they were.
void LoadImage(SbRealTimeMultiChannelAttribute& step, Ui::Controls& controls)
{
    // Flags and picture are cleared before reading, so a failed read leaves no trace of an earlier
    // image in the step.
    step.IsImageLoaded = step.IsImageConfigured = false;
    step.BackgroundImage = QImage();
    QImageReader reader(ImagePath(step));
    // Must be set before read(). The image is stretched to exactly 241 by 161 whatever its
    // proportions, so BackgroundImage holds a preview and not the full picture.
    reader.setScaledSize(PreviewSize);
    if (!reader.read(&step.BackgroundImage))
        return;
    step.IsImageLoaded = true;
    // The suffix is added to the whole file name, so site.jpg is paired with site.jpg.fmt. The
    // same test is repeated after the configuration tool has run.
    step.IsImageConfigured = QFileInfo::exists(ImagePath(step) + ".fmt");
    controls.Widget<QLabel>("ImageView").setPixmap(QPixmap::fromImage(step.BackgroundImage));
    controls.SetValue("LoadStatus", step.IsImageLoaded);
    controls.SetValue("ConfigureStatus", step.IsImageConfigured);
}

} // namespace

namespace Ui {

Form SbRealTimeMultiChannelAttributeUi(SbRealTimeMultiChannelAttribute& step)
{
    // The handlers below capture the step by reference and run later, while the dialog is open, so
    // the step must outlive the dialog.
    const auto files = [&step] {
        auto* const table = new QTableWidget(0, 1);
        table->setHorizontalHeaderLabels({QObject::tr("File name")});
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Rows are added in list order, missing files included, so row i always stands for name i.
        // The remove button relies on this.
        for (const QString& name : step.SpsFileNames)
            AddRow(*table, Resolved(step, name));
        return table;
    };
    const auto addFiles = [&step](Controls& controls) {
        const QStringList chosen = Prompt().ChooseFilesToOpen(
            &controls.Host(), {.Caption = QObject::tr("Select one or more SPS files to open"),
                               .Start = Folder(step, ProjectFolder::Survey),
                               .Filter = step.SpsFileFilter});
        // A cancelled chooser gives an empty list, and neither the step nor the fields change.
        if (chosen.isEmpty())
            return;
        // Only the source map, 7, and the receiver map, 8, take a range from the files. The second
        // number passed to the range dialog goes with the kind, so the two must be changed
        // together.
        if (step.DisplayKind == 7 || step.DisplayKind == 8) {
            const SpsRangeDialog range(step.Console(), chosen, step.DisplayKind == 7 ? 309 : 302,
                                       &controls.Host());
            // The range goes into the text fields and not into the step, replacing what was typed
            // there. It covers the files chosen now, not those already in the list.
            controls.SetText("HorizontalMinimum", QString::number(range.EastingMin(), 'g', 6));
            controls.SetText("HorizontalMaximum", QString::number(range.EastingMax(), 'g', 6));
            controls.SetText("VerticalMinimum", QString::number(range.NorthingMin(), 'g', 6));
            controls.SetText("VerticalMaximum", QString::number(range.NorthingMax(), 'g', 6));
        }
        for (const QString& name : chosen) {
            // The full path is appended to the list and then shown from there, which keeps both in
            // the same order. A file chosen twice gets two entries.
            step.SpsFileNames.push_back(Resolved(step, name));
            AddRow(controls.Widget<QTableWidget>("FileView"), step.SpsFileNames.back());
        }
    };
    const auto removeFile = [&step](Controls& controls) {
        auto& table = controls.Widget<QTableWidget>("FileView");
        const int row = table.currentRow();
        // currentRow() is -1 when no row is current. The upper bound guards the erase below
        // against a row that has no name behind it.
        if (row < 0 || row >= std::ssize(step.SpsFileNames))
            return;
        // The same index is removed from the list and the table; removing it from only one would
        // shift all later rows against their names.
        step.SpsFileNames.erase(step.SpsFileNames.begin() + row);
        table.removeRow(row);
    };
    const auto loadImage = [&step](Controls& controls) {
        const QString chosen = Prompt().ChooseFileToOpen(
            &controls.Host(), {.Caption = "Select image file",
                               .Start = Folder(step, ProjectFolder::Images),
                               .Filter = "Image files (*.jpg *.jpeg *.bmp *.tiff *.gif *.png)"});
        if (chosen.isEmpty())
            return;
        // Stored before loading, because LoadImage takes its path from the step. The name stays
        // even if the image cannot be read.
        step.ImageFileName = chosen;
        LoadImage(step, controls);
    };
    const auto configureImage = [&step](Controls& controls) {
        // Without a loaded image the button does nothing, so the tool is not opened on an image
        // that could not be read.
        if (!step.IsImageLoaded)
            return;
        ImageConfigurationFormat format(ImagePath(step));
        // An earlier configuration supplies the starting extent; if none can be read, the tool
        // starts from an empty rectangle.
        const QRectF extent = format.Read() ? format.Extent : QRectF();
        ImageConfigurationTool(ImagePath(step), extent).exec();
        // The file is looked for again instead of using the tool's result, so closing the tool
        // without saving keeps an existing configuration valid.
        step.IsImageConfigured = QFileInfo::exists(ImagePath(step) + ".fmt");
        controls.SetValue("ConfigureStatus", step.IsImageConfigured);
    };
    // Forgets the name as well as the picture, so the image is not loaded again when the dialog is
    // next opened. The files on disk are not touched.
    const auto unloadImage = [&step](Controls& controls) {
        step.ImageFileName.clear();
        step.BackgroundImage = QImage();
        step.IsImageLoaded = false;
        controls.Widget<QLabel>("ImageView").clear();
        controls.SetValue("LoadStatus", false);
        controls.SetValue("ConfigureStatus", false);
    };
    // The field shows the scale without its fraction, so 10.7 appears as 10; a number written back
    // is stored as it is given.
    const NumberBinding userScale{[&step] { return std::trunc(step.MapScale); },
                                  [&step](float scale) { step.MapScale = scale; }};
    const auto preview = [] {
        auto* const view = new QLabel;
        view->setFixedSize(PreviewSize);
        view->setAlignment(Qt::AlignCenter);
        view->setFrameShape(QFrame::StyledPanel);
        return view;
    };
    // Takes the value by copy, as a starting text only, which is why the SPS handler sets these
    // fields by name. An unset limit gives an empty field, and 1234.56 appears as 1234.6.
    const auto range = [](const char* name, const char* heading, float value) {
        return NumberOrEmpty(
            Text(name, {},
                 Initially(DisplaySettings::IsSet(value) ? QString::number(value, 'f', 1) : QString()))
                .Width(90),
            name, heading);
    };
    const auto heading = [](const char* name, const char* text) { return Heading(text).Named(name); };

    // The names given here are the ones the handlers look up, such as FileView, ImageView and
    // LoadStatus, so renaming a control means changing both places. The file buttons and table
    // depend on the SPS check box, but the four range fields stay open without it. The numbers of
    // the radios are the values kept in the step: 0 to 1 for the reference system, 0 to 3 for the
    // attribute. The two status boxes are disabled because only the handlers set them.
    return Column{
        Row{Column{Group{"Trace header containing attribute",
                         HeaderCombo("AttributeHeader", "Trace header", step.AttributeHeader, step)}
                       .Named("Attributebox"),
                   DisplayTab(step),
                   RadioGroup{"Coordinate reference system", step.ItsReferenceSystem,
                              Row{Radio("AcquisitionReference", "Acquisition", 0),
                                  Radio("GeographicReference", "Geographic", 1)}}
                       .Named("groupBox_8"),
                   RadioGroup{
                       "Multichannel attribute composition", step.ItsAttributeType,
                       Grid{Row{Radio("RMS", "RMS amplitude", 0), Radio("Average", "Average magnitude", 1)},
                            Row{Radio("Median", "Median magnitude", 2),
                                Radio("MaxMag", "Maximum magnitude", 3)}}}
                       .Named("groupBox_2"),
                   MapScaleGroup(step, userScale),
                   Group{"Map title", Text("MapTitle", {}, step.Title)}.Named("groupBox_4"),
                   Group{"Attribute label", Text("AttributeLabel", {}, step.AttributeLabel)}.Named(
                       "groupBox_6")},
            Column{Group{"Reference locations",
                         Check("InitializeFromSPS", step.InitializeFromSpsText, step.UseSPS),
                         Column{Row{Button("AddFiles", "Add file").Tool().OnClick(addFiles),
                                    Button("RemoveFiles", "Remove file").Tool().OnClick(removeFile)},
                                Custom("FileView", {}, files)}
                             .EnabledBy("InitializeFromSPS"),
                         Grid{Row{heading("HorizontalMinimumText", "Horizontal axis min"),
                                  heading("HorizontalMaximumText", "Horizontal axis max")},
                              Row{range("HorizontalMinimum", "Horizontal axis min", step.HorizontalMinimum),
                                  range("HorizontalMaximum", "Horizontal axis max", step.HorizontalMaximum)},
                              Row{heading("VerticalMinimumText", "Vertical axis min"),
                                  heading("VerticalMaximumText", "Vertical axis max")},
                              Row{range("VerticalMinimum", "Vertical axis min", step.VerticalMinimum),
                                  range("VerticalMaximum", "Vertical axis max", step.VerticalMaximum)}}}
                       .Named("SpsGroupBox"),
                   Group{"Background image",
                         Check("DisplayBackgroundImage", "Display background image on receiver spread",
                               step.LoadBackgroundImage),
                         Row{Column{Button("LoadImageFile", "Load image").Tool().OnClick(loadImage),
                                    Button("ConfigureImageFile", "Configure").Tool().OnClick(configureImage),
                                    Button("UnloadImageFile", "Unload image").Tool().OnClick(unloadImage)},
                             Custom("ImageView", {}, preview),
                             Column{Check("LoadStatus", "Loaded", Initially(false)).Disabled(),
                                    Check("ConfigureStatus", "Configured", Initially(false)).Disabled()}}
                             .EnabledBy("DisplayBackgroundImage")}
                       .Named("SpsGroupBox_2"),
                   Group{"Attribute color scale", ColorScale(step)}.Named("groupBox_3")}},
        Group{"Map output", MapFile(step)}.Named("groupBox"), OkHelpCancel()};
}

} // namespace Ui

// Adds to the common step dialog what these maps need beyond bound fields: loading the image on
// opening, and setting the location keys and image state after storing.
class SbRealTimeMultiChannelAttributeDlg : public DisplayStepDialog
{
public:
    // The base receives the finished form, so the controls exist by the time the body runs and
    // LoadImage can reach the preview and status boxes by name.
    explicit SbRealTimeMultiChannelAttributeDlg(SbRealTimeMultiChannelAttribute& step)
        : DisplayStepDialog(step, Ui::SbRealTimeMultiChannelAttributeUi(step),
                            {.MapFile = true, .Ranges = true, .EmptyRangeIsZero = true}),
          m_map(step)
    {
        setWindowTitle("Real Time Attribute Map");
        Shape(*this, {.Name = "SbRealTimeMultiChannelAttributeUi",
                      .Initial = {920, 710},
                      .Least = {920, 654},
                      .Most = {920, 800}});
        // The image is loaded again; one that is gone is named once.
        if (step.LoadBackgroundImage && !step.ImageFileName.isEmpty()) {
            // Runs only when the image is in use and has a name. A failed read gives a warning and
            // the dialog still opens, with the file name kept in the step.
            LoadImage(step, *this);
            if (!step.IsImageLoaded)
                step.Console()->Warning("The background image " + Printable(step.ImageFileName) +
                                        " cannot be read.");
        }
        // Comes after the loading above because it takes the resulting flags; created earlier, it
        // would be given the state from before the reload.
        m_imageUse.emplace(step, step.IsImageLoaded, step.IsImageConfigured);
    }

protected:
    void AfterStoring() override
    {
        // The base goes first, so the keys and the image state below are set on a step that
        // already has its fields stored.
        DisplayStepDialog::AfterStoring();
        // The order is line, location, easting, northing, elevation. For the source map this gives
        // 6, 7, 26, 27 and 28, whichever headers were picked as axes.
        const std::array<int, 5> keys = m_map.LocationKeys();
        m_map.LineKey = keys[0], m_map.LocationKey = keys[1], m_map.EastingKey = keys[2];
        m_map.NorthingKey = keys[3], m_map.ElevationKey = keys[4];
        // Reads the flags as they are now, so images loaded, configured or unloaded while the
        // dialog was open are taken into account.
        m_imageUse->Store(m_map, m_map.IsImageLoaded, m_map.IsImageConfigured);
    }

private:
    // The same step that the base was given, held by the type that offers LocationKeys() and the
    // image flags.
    SbRealTimeMultiChannelAttribute& m_map;
    // Optional because it can be made only in the constructor's body, once the image has been
    // tried. The constructor always fills it, so AfterStoring may use it without a test.
    std::optional<BackgroundImageUse> m_imageUse;
};

// Serves all three maps; they differ in the dialog through their kind, their SPS texts and
// LocationKeys().
void SbRealTimeMultiChannelAttribute::EditParameters() { SbRealTimeMultiChannelAttributeDlg(*this).exec(); }
