/*
 * Runs the dialogs that edit survey files, all four through one class. A step's EditParameters
 * builds its dialog, whose Look supplies the texts, columns, map and analyzer, and the base class
 * shows the form made from it. ShowCard then hangs the card's record model on the spreadsheet, and
 * DrawMap makes a scene from the same card. The two are tied by m_mapIsOld: a new card or a change
 * sets it, and the drawing waits until the map tab is in front. Control names are plain strings
 * shared by the form, the looks and the handlers, so a rename has to reach all of them.
 */
#include "steps/auxiliary/SurveyCardEditor.h"

#include "project/KajProject.h"
#include "tools/columns/ColumnAnalyzers.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/geometry/VspPointCard.h"
#include "widgets/CellMathCalculator.h"
#include "widgets/ColorScaleEditor.h"
#include "widgets/ColorScaleViewer.h"
#include "widgets/FixedView.h"
#include "widgets/ImageDialog.h"
#include "widgets/Spreadsheet.h"
#include "widgets/plot/SpsScene.h"
#include "widgets/plot/VspScene.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>

namespace Ui {
namespace {

using Editor = SurveyCardEditor;

// The lambda holds its own copy of the size, so it does not matter when the form calls it to make
// the view.
Form MapView(QSize size)
{
    return Custom("MapView", "", [size] { return new FixedView(size, QFrame::StyledPanel); });
}

// The view is named "MapView" for both map kinds, because DrawMap and the destructor look it up by
// that name. A look without a map gets an empty Form in place of the tab.
Form MapTab(const Editor::Look& look)
{
    switch (look.MapKind) {
    case Editor::Map::Sps:
        // DrawMap and on_SpsPlotType_activated cast the combo's number straight to SpsPlotType, so
        // PlotTypeNames() has to list the types in the order of the enum's values. The first entry
        // is the initial one.
        return Tab{"Map", MapView(Editor::SpsMapSize),
                   Row{Combo("SpsPlotType", "Plot type", Initially(0), SpsScene::PlotTypeNames())
                           .OnChange(&Editor::on_SpsPlotType_activated),
                       Button("CaptureImage", "Capture")
                           .Tool()
                           .Tip("Capture image")
                           .OnClick(&Editor::on_CaptureImage_clicked),
                       Button("AnnotateImage", "Annotate")
                           .Tool()
                           .Tip("Annotate image")
                           .OnClick(&Editor::on_AnnotateImage_clicked),
                       Button("SelectColorScale", "Scales")
                           .Tool()
                           .Tip("Select color scale")
                           .OnClick(&Editor::on_SelectColorScale_clicked),
                       Button("CreateColorScale", "New scale")
                           .Tool()
                           .Tip("Create color scale")
                           .OnClick(&Editor::on_CreateColorScale_clicked),
                       Stretch()}};
    case Editor::Map::Vsp: return Tab{"Map", MapView(Editor::VspMapSize)};
    default: return Form();
    }
}

// The object names given to the tool buttons are those that a look lists in EditingControls. The
// clear button is the one whose name varies: "ClearCells" or "ClearSheet" from the look, with the
// same handler behind both.
Form SurveyCardEditorUi(const Editor::Look& look)
{
    const Editor::ToolTexts& tips = look.Tools;
    // A look without help still shows the button, disabled, so the row has the same buttons in all
    // kinds.
    const Form help = Button("Help", "Help");
    return Column{
        FileGroup(look.GroupTitle, "File name", look.NameIsEditable).Named(look.GroupName),
        Tabs{Tab{"Spreadsheet", Custom<Spreadsheet>("TheTable")}.Named("tab_2"), MapTab(look)}
            .Named("tabWidget")
            .OnChange(&Editor::on_tabWidget_currentChanged),
        Buttons{
            Button("Close", "OK"),
            look.HasHelp ? help : help.Disabled(),
            Stretch(),
            ToolButton("AddRows", "Add rows to spreadsheet", ":/Resources/page_add.png")
                .OnClick(&Editor::on_AddRows_clicked),
            ToolButton("Copy", tips.Copy, ":/Resources/copy.png", "Ctrl+C").OnClick(&Editor::on_Copy_clicked),
            ToolButton("Paste", tips.Paste, ":/Resources/paste.png", "Ctrl+V")
                .OnClick(&Editor::on_Paste_clicked),
            ToolButton(tips.ClearName, tips.Clear, ":/Resources/clear_all.png")
                .OnClick(&Editor::on_ClearCells_clicked),
            ToolButton("Calculator", "Cell math calculator", ":/Resources/calculator.png")
                .OnClick(&Editor::on_Calculator_clicked),
            ToolButton("FillColumn", "Fill column", ":/Resources/fill.png")
                .OnClick(&Editor::on_FillColumn_clicked),
            ToolButton("InsertRow", "Insert rows in spreadsheet", ":/Resources/table_row_insert.png")
                .OnClick(&Editor::on_InsertRow_clicked),
            ToolButton("DeleteRow", "Delete rows from spreadsheet", ":/Resources/table_row_delete.png")
                .OnClick(&Editor::on_DeleteRow_clicked),
            Stretch(),
            Button("Analyze", "Analyze format").OnClick(&Editor::on_Analyze_clicked),
            SaveButton("Save changes"),
        }};
}

} // namespace
} // namespace Ui

// The base class and the form are built before m_look exists, so both must take the parameter
// `look` and not the member.
SurveyCardEditor::SurveyCardEditor(SurveyCardStep& step, const Look& look)
    : CardEditor(step, look.Editor, Ui::SurveyCardEditorUi(look)), m_look(look)
{
    // The map must not be squeezed under its controls.
    setMinimumSize(look.Size.expandedTo(layout()->minimumSize()));
    // The larger of the two counts for width and height separately: a look of 900 x 690 with a
    // layout that needs 950 x 600 opens at 950 x 690.
    resize(minimumSize());
    // No card has been shown yet and m_mapIsOld is still false, so a tab change here draws
    // nothing. The first drawing comes with ShowCard.
    if (look.OpensOnMap)
        SetValue("tabWidget", 1);
}

// The body runs before the members are destroyed, so the view lets go of the scene while m_map
// still owns it. The test is needed because a look without a map has no "MapView" to find.
SurveyCardEditor::~SurveyCardEditor()
{
    // The view must not keep a scene that is gone.
    if (m_look.MapKind != Map::None)
        Widget<QGraphicsView>("MapView").setScene(nullptr);
}

void SurveyCardEditor::ShowCard()
{
    // With no card, or one that is not a SurveyCard, the model is null. It is still handed to
    // SetModel, and the column loop and the map run as usual.
    auto* const card = dynamic_cast<SurveyCard*>(Card());
    KajTableModel* const model = card ? card->RecordModel() : nullptr;
    // The titles go in before the model is attached, so that the header hints measured below are
    // those of these titles.
    if (model)
        model->Titles = m_look.ColumnTitles;
    Sheet().SetModel(model);

    Spreadsheet& table = Sheet().View();
    // ColumnWidth is a lower limit: at 100, a title whose header needs 130 gets 130, and one that
    // needs 70 keeps 100.
    for (int column = 0; column < m_look.ColumnTitles.size(); ++column) {
        // A title must not be cut off.
        table.setColumnWidth(column,
                             std::max(m_look.ColumnWidth, table.horizontalHeader()->sectionSizeHint(column)));
        // The flag is set both ways, so a column outside the list is shown again. Hiding concerns
        // the view alone: the model keeps the column, and the numbers of the others do not shift.
        table.setColumnHidden(column, std::ranges::count(m_look.HiddenColumns, column) > 0);
    }
    ShowMap();
}

void SurveyCardEditor::ShowMap()
{
    // The flag is set first because DrawMap clears it. With the spreadsheet in front it stays set,
    // and on_tabWidget_currentChanged comes back here later. In a look without a map it is never
    // cleared, and a tab change then just ends at the test below.
    m_mapIsOld = true;
    if (m_look.MapKind != Map::None && Value<int>("tabWidget") == 1)
        DrawMap();
}

void SurveyCardEditor::on_tabWidget_currentChanged()
{
    // A cell still being typed in is finished before the flag is tested. If that leads to
    // ShowChanges, the map is marked old, or drawn at once when its tab is already in front, and
    // the drawing has the new value.
    Sheet().View().FinishTyping();
    if (m_mapIsOld)
        ShowMap();
}

// The scene follows from the type of the card, not from MapKind. Without a point card the pointer
// stays null, which empties the view and frees the former scene.
void SurveyCardEditor::DrawMap()
{
    m_mapIsOld = false;
    std::unique_ptr<QGraphicsScene> map;
    if (const auto* const points = dynamic_cast<const SpsPointCard*>(Card())) {
        auto scene = std::make_unique<SpsScene>(Step().Console(), *points, Step().Project(), SpsMapSize);
        // A new scene knows nothing of what the user chose for the last one, so the color scale
        // and the plot type are applied again. Until a scale is chosen, the scene keeps its own.
        if (!m_colorScale.isEmpty())
            scene->SetColorScale(m_colorScale);
        scene->SetPlotType(SpsPlotType{Value<int>("SpsPlotType")});
        map = std::move(scene);
    } else if (const auto* const vspPoints = dynamic_cast<const VspPointCard*>(Card())) {
        map = std::make_unique<VspScene>(Step().Console(), *vspPoints, VspMapSize);
    }
    // The view does not own its scene; m_map does. The view must change over first, because the
    // assignment below destroys the scene it showed until now.
    Widget<QGraphicsView>("MapView").setScene(map.get());
    m_map = std::move(map);
}

void SurveyCardEditor::on_AddRows_clicked()
{
    // The test is on the name alone; the disk is not looked at.
    if (Step().GetFileName().isEmpty()) {
        Prompt().Warning(this, Step().GetFileTitle(),
                         "No file exists. Create a file before adding rows to a spreadsheet.");
        return;
    }
    Sheet().AddRows();
}

void SurveyCardEditor::on_Calculator_clicked()
{
    // The titles of hidden columns are passed too, so a title's position remains its column number
    // in the sheet.
    Sheet().Calculate(CellMathCalculator::InColumnOrder(m_look.ColumnTitles));
}

void SurveyCardEditor::on_Analyze_clicked()
{
    // The file name is read when RunAnalyzer calls the lambda, not when the lambda is made. A look
    // must set Analyze, since calling an empty std::function throws.
    RunAnalyzer([this] { return m_look.Analyze(this, Step().Project(), Step().GetFileName()); });
}

void SurveyCardEditor::on_SpsPlotType_activated()
{
    // With no scene yet nothing happens here, and the choice is not lost: DrawMap reads the combo
    // for the next scene.
    if (auto* const map = dynamic_cast<SpsScene*>(m_map.get()))
        map->SetPlotType(SpsPlotType{Value<int>("SpsPlotType")});
}

QString SurveyCardEditor::ColorScaleFolder() const
{
    // Without a project the folder is an empty string, and the dialogs for choosing and creating a
    // scale both receive that.
    return Step().Project() ? Step().Project()->GetColorScaleFormatDirectory() : QString();
}

bool SurveyCardEditor::on_SelectColorScale_clicked()
{
    // An empty answer leaves the former scale and the drawing as they were.
    const QString chosen = ColorScaleViewer::Choose(ColorScaleFolder(), this);
    if (chosen.isEmpty())
        return false;
    m_colorScale = chosen;
    // The button sits on the map's own tab, so the map is in view and is redrawn directly, without
    // the test in ShowMap.
    DrawMap();
    return true;
}

// A scale made here is not put to use: m_colorScale and the map change only when it is picked with
// on_SelectColorScale_clicked.
void SurveyCardEditor::on_CreateColorScale_clicked() { ColorScaleEditor(this, ColorScaleFolder()).exec(); }

void SurveyCardEditor::on_CaptureImage_clicked()
{
    const KajProject* const project = Step().Project();
    ImageDialog question(project ? project->GetDirectory(ProjectFolder::Images) : QString(), this);
    // Nothing is written if the dialog is cancelled, no name is given or no scene has been drawn.
    if (question.exec() != Accepted || question.FileName().isEmpty() || !m_map)
        return;

    // The image covers the whole scene, not just the part scrolled into view, at one pixel per
    // scene unit: a scene of 828 x 486 gives 828 x 486 pixels. A new QImage holds undefined
    // pixels, hence the white fill before the scene is rendered.
    QImage image(m_map->sceneRect().size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_map->render(&painter);
    // Painting has to end before the image is saved.
    painter.end();

    // The dialog gives a share for PNG, and a percentage for the others.
    const bool png = question.ImageFormat() == "PNG";
    // QImage::save takes 0 to 100: a PNG share of 0.8 becomes 80, while 75 for another format
    // stays 75.
    const int quality = qRound(png ? question.Quality() * 100 : question.Quality());
    if (!image.save(question.FileName(), qPrintable(question.ImageFormat()), quality))
        Prompt().Warning(this, windowTitle(), QString("cannot write %1").arg(question.FileName()));
}

// ---- The four kinds ---------------------------------------------------------------------------------

namespace {

using CopyShape = SheetController::CopyShape;

// In this and the following lists a title's position is its column number in the model: here
// "Record ID" is 0 and "Time of day" is 14. Inserting a title shifts those after it away from
// their data.
const QStringList SpsPointTitles = {
    "Record ID",         "Line name",      "Point number",      "Point index", "Point code",
    "Static correction", "Point depth",    "Seismic datum",     "Uphole time", "Water depth",
    "Point easting",     "Point northing", "Surface elevation", "Day of year", "Time of day"};

const QStringList SpsRelationTitles = {
    "Record ID",          "Tape number",          "Record number",      "Record index", "Instrument code",
    "Source line number", "Source point number",  "Source point index", "From channel", "To channel",
    "Channel increment",  "Receiver line number", "From receiver",      "To receiver",  "Receiver index"};

// The last entry, column 7, is the one that VspPointLook hides.
const QStringList VspDownholeTitles = {"Record ID",       "Downhole line",    "Downhole location",
                                       "Surface easting", "Surface northing", "Surface elevation",
                                       "Measured depth",  "Not used"};

const QStringList VspSurfaceTitles = {"Record ID",       "Surface line",     "Surface location",
                                      "Surface easting", "Surface northing", "Surface elevation",
                                      "Point depth",     "Uphole Time"};

const QStringList VspRelationTitles = {"Record ID",         "Record number",     "Source line",
                                       "Source location",   "From channel",      "To channel",
                                       "Channel increment", "Receiver line",     "From receiver",
                                       "To receiver",       "Receiver increment"};

// Turns an analyzer class into a plain function with the signature of Look::Analyze. All instances
// have the same type, so a look can choose between two with ?:. The dialog is a temporary that
// lives until exec() returns.
template <class Analyzer>
int Analyze(QWidget* parent, const KajProject* project, const QString& fileName)
{
    return Analyzer(parent, project, fileName).exec();
}

SurveyCardEditor::Look SpsPointLook(const SbPointSPS& step)
{
    // One step class serves both kinds, so the texts and the analyzer are chosen together from its
    // type code. Tools is not set here, so the clear button has its default name, "ClearCells",
    // and EditingControls must use that one.
    const bool sources = step.IsSource();
    const QString caption = sources ? "Select SPS Source record" : "Select SPS Receiver record";
    return {.Editor = {.Name = "SbPointSPSUi",
                       .Title = sources ? "SPS Source Locations" : "SPS Receiver Locations",
                       .Table = "TheTable",
                       .BrowseCaption = caption,
                       .SaveAs = {.Caption = caption, .Filter = "(*)", .ConfirmsOverwrite = false},
                       .EditingControls = {"AddRows", "Copy", "Paste", "ClearCells", "Calculator",
                                           "FillColumn", "InsertRow", "DeleteRow", "Analyze", "Save"}},
            .GroupName = "PointRecordBox",
            .GroupTitle = sources ? "SPS Source Record" : "SPS Receiver Record",
            .Size = {900, 690},
            .ColumnTitles = SpsPointTitles,
            .ColumnWidth = 100,
            .FillTitle = "SPS Point Record",
            .MapKind = SurveyCardEditor::Map::Sps,
            .Analyze = sources ? Analyze<SpsSourceAnalyzer> : Analyze<SpsReceiverAnalyzer>};
}

SurveyCardEditor::Look SpsRelationLook()
{
    // ClearName and the entry in EditingControls must be the same word, here "ClearSheet". MapKind
    // is left at None, which gives this editor no map.
    return {.Editor = {.Name = "SbObserverSPSUi",
                       .Title = "SPS Relation Record",
                       .Table = "TheTable",
                       .BrowseCaption = "Select SPS Observer record",
                       .EditingControls = {"AddRows", "Copy", "Paste", "ClearSheet", "Calculator",
                                           "FillColumn", "InsertRow", "DeleteRow", "Analyze", "Save"}},
            .GroupName = "groupBox_2",
            .GroupTitle = "SPS Relation Record",
            .NameIsEditable = true,
            .Size = {1136, 690},
            .Tools = {.Copy = "Copy selected column or row",
                      .Paste = "Paste contents of clipboard",
                      .ClearName = "ClearSheet",
                      .Clear = "Clear existing spreadsheet"},
            .ColumnTitles = SpsRelationTitles,
            .ColumnWidth = 108,
            .FillTitle = "SPS Relation Record",
            .Analyze = Analyze<SpsRelationAnalyzer>};
}

SurveyCardEditor::Look VspPointLook(const SbVspPoint& step)
{
    // The titles, the hidden columns and the analyzer must follow the same choice: column 7 is
    // "Uphole Time" for surface points and stays visible, but "Not used" for downhole points and
    // is hidden.
    const bool surface = step.IsSurface();
    return {.Editor = {.Name = "SbVspPointUi",
                       .Title = "VSP Surface Locations",
                       .Table = "TheTable",
                       .BrowseCaption = surface ? "Select VSP Surface record" : "Select VSP Downhole record",
                       .EditingControls = {"AddRows", "ClearCells", "InsertRow", "DeleteRow", "Calculator",
                                           "Analyze", "Save"},
                       .SavingCloses = true},
            .GroupName = "PointRecordBox",
            .GroupTitle = surface ? "VSP surface locations" : "VSP downhole locations",
            .Size = {900, 690},
            .HasHelp = true,
            .ColumnTitles = surface ? VspSurfaceTitles : VspDownholeTitles,
            .ColumnWidth = 112,
            .HiddenColumns = surface ? std::vector<int>() : std::vector<int>{7},
            .Copying = CopyShape::CellPerLine,
            .FillTitle = "SPS Point Record",
            .MapKind = SurveyCardEditor::Map::Vsp,
            .OpensOnMap = true,
            .Analyze = surface ? Analyze<VspSurfaceAnalyzer> : Analyze<VspDownholeAnalyzer>};
}

SurveyCardEditor::Look VspRelationLook()
{
    // Only the name of the clear button is replaced; the tips keep the defaults of ToolTexts.
    // EditingControls is left to the default of CardEditor::Options.
    return {.Editor = {.Name = "SbVspObserverUi",
                       .Title = "VSP SPS Relation Records",
                       .Table = "TheTable",
                       .BrowseCaption = "Select SPS Observer record",
                       .SavingCloses = true},
            .GroupName = "groupBox_2",
            .GroupTitle = "VSP SPS relation records",
            .NameIsEditable = true,
            .Size = {1200, 600},
            .Tools = {.ClearName = "ClearSheet"},
            .HasHelp = true,
            .ColumnTitles = VspRelationTitles,
            .ColumnWidth = 108,
            .Copying = CopyShape::CellPerLine,
            .FillTitle = "VSP SPS Relation Records",
            .Analyze = Analyze<VspRelationAnalyzer>};
}

// The label is renewed after the dialog closes, however it was closed, since the result of exec()
// is not looked at.
template <class Editor, class Step>
void RunEditorOf(Step& step)
{
    Editor editor(step);
    editor.Open();
    editor.exec();
    step.LabelAfterFile();
}

} // namespace

// The look is a temporary, but the base class copies it into m_look, so nothing refers to it after
// construction.
SbPointSPSDlg::SbPointSPSDlg(SbPointSPS& step) : SurveyCardEditor(step, SpsPointLook(step)) {}
SbObserverSPSDlg::SbObserverSPSDlg(SbObserverSPS& step) : SurveyCardEditor(step, SpsRelationLook()) {}
SbVspPointDlg::SbVspPointDlg(SbVspPoint& step) : SurveyCardEditor(step, VspPointLook(step)) {}
SbVspObserverDlg::SbVspObserverDlg(SbVspObserver& step) : SurveyCardEditor(step, VspRelationLook()) {}

// These members are defined here because the dialog types are complete here, while the steps'
// header does not know them. Sources and receivers share the first, surface and downhole points
// the third.
void SbPointSPS::EditParameters() { RunEditorOf<SbPointSPSDlg>(*this); }
void SbObserverSPS::EditParameters() { RunEditorOf<SbObserverSPSDlg>(*this); }
void SbVspPoint::EditParameters() { RunEditorOf<SbVspPointDlg>(*this); }
void SbVspObserver::EditParameters() { RunEditorOf<SbVspObserverDlg>(*this); }
