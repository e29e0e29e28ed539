/*
 * Tests the survey card steps and their shared editor for SPS and VSP files of sources, receivers
 * and relations. One parameterized test takes each kind through typing, saving under a new name
 * and reopening; the others cover column descriptions, connections, copying, maps and very long
 * files. Which columns a file is read with depends on a description file beside it, then on
 * defaults, so the tests write such descriptions and compare the resulting layouts. MakeStep or
 * MakeStepOn comes first, Edit then drives the modal editor, and files are compared after it has
 * closed.
 */
#include "CardStepFixture.h"
#include "SurveyFiles.h"
#include "steps/auxiliary/SurveyCardEditor.h"
#include "support/core/Pictures.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SurveyCard.h"
#include "voklib/geometry/VspFormat.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

struct Kind
{
    int Code;
    QByteArray File;
    int Column; ///< Numeric, and wide enough for "777".
    QStringList FirstTitles;

    // PrintToStringParamName builds the test names from this output, and such names may hold only
    // letters, digits and underscores. The bare code meets that rule.
    friend void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.Code; }
};

// Some kinds share their bytes: 309 and 302 read the same SPS points, 2207 and 2206 the same VSP
// points. The two VSP kinds differ in their titles, so there the titles show that the code decides
// what is presented.
const Kind Kinds[] = {
    {309, SpsPoints, 14, {"Record ID", "Line name", "Point number"}},
    {302, SpsPoints, 14, {"Record ID", "Line name", "Point number"}},
    {210, SpsRelations, 2, {"Record ID", "Tape number", "Record number"}},
    {2207, VspPoints, 2, {"Record ID", "Surface line", "Surface location"}},
    {2206, VspPoints, 2, {"Record ID", "Downhole line", "Downhole location"}},
    {2205, VspRelations, 1, {"Record ID", "Record number", "Source line"}},
};

// The VSP editors close after a successful save, while the SPS editors stay open.
bool SavingCloses(int code) { return code > 2200; }

class SurveyCardSteps : public CardStepFixture
{
protected:
    SurveyCardStep& SurveyStep() const { return dynamic_cast<SurveyCardStep&>(Step()); }

    // Asks the model rather than the view, so hidden columns are counted as well.
    static QStringList Titles(const Driver& editor)
    {
        const QAbstractItemModel& model = *TableOf(editor).model();
        QStringList titles;
        for (int column = 0; column < model.columnCount(); ++column)
            titles << model.headerData(column, Qt::Horizontal).toString();
        return titles;
    }

    static const QGraphicsScene* MapOf(const Driver& editor)
    {
        return editor.Find<QGraphicsView>("MapView").scene();
    }
};

class EverySurveyEditor : public SurveyCardSteps, public testing::WithParamInterface<Kind>
{};

/// Changes only what the description beside the file names.
void ReadDescription(int code, const QString& path, SurveyColumnLayout& layout)
{
    const SurveyFileKind kinds[] = {SurveyFileKind::Sources, SurveyFileKind::Receivers,
                                    SurveyFileKind::Relations};
    // Codes 309 and 2207 pick index 0, sources; 210 and 2205 pick index 2, relations; the
    // remaining 302 and 2206 pick index 1, receivers.
    const SurveyFileKind kind = kinds[code == 309 || code == 2207 ? 0 : code == 210 || code == 2205 ? 2 : 1];
    // The SPS format is told its kind when it is made. The VSP format is not, and there only the
    // choice between relations and points matters.
    if (code > 2200) {
        VspFormat format(path);
        EXPECT_TRUE(kind == SurveyFileKind::Relations ? format.ReadRelationFormat(layout)
                                                      : format.ReadPointFormat(layout));
    } else {
        SpsFormat format(path, kind);
        EXPECT_TRUE(kind == SurveyFileKind::Relations ? format.ReadRelationFormat(layout)
                                                      : format.ReadPointFormat(layout));
    }
}

// The layout is taken by value, so the defaults passed in stay as they were. The field must exist,
// because the result of Find is dereferenced.
SurveyColumnLayout Moved(SurveyColumnLayout layout, const QString& field, int start, int end)
{
    *layout.Find(field) = {field, start, end, true};
    return layout;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(, EverySurveyEditor, testing::ValuesIn(Kinds), testing::PrintToStringParamName());

TEST_P(EverySurveyEditor, SavesTypedValuesToTheNewFileWithItsDescriptionFromThenOn)
{
    MakeStepOn(GetParam().Code, GetParam().File);
    const int column = GetParam().Column;
    prompts.Paths = QStringList{Path("copy")};
    Edit([&](const Driver& editor) {
        EXPECT_THAT(Titles(editor).mid(0, 3), testing::ContainerEq(GetParam().FirstTitles));
        TypeInCell(editor, 0, column, "777");
        AnswerPrompt(editor, "Save", "SaveAs");
        EXPECT_EQ(editor.Window().isVisible(), !SavingCloses(GetParam().Code));
        EXPECT_EQ(editor.Text("FileName"), Path("copy"));
    });
    // Saving under a new name leaves the original bytes alone and moves the step to the copy.
    EXPECT_EQ(FileText(), GetParam().File.toStdString());
    EXPECT_THAT(FileText("copy"), HasSubstr("777"));
    EXPECT_EQ(Step().GetFileName(), Path("copy"));
    EXPECT_EQ(Step().GetLabel(), "copy");
    ASSERT_TRUE(QFile::exists(Path("copy.fmt")));

    // The description that was written beside it gives every column with which the card was saved.
    const SurveyColumnLayout written = SurveyStep().ReadLayout();
    SurveyColumnLayout scrambled = written;
    // Column 99 marks each field as not yet read. A field that the description leaves out would
    // keep 99 and make the comparison with the written layout fail.
    for (SurveyColumnLayout::Field& field : scrambled.Fields)
        field.StartColumn = field.EndColumn = 99;
    ReadDescription(GetParam().Code, Path("copy"), scrambled);
    EXPECT_EQ(scrambled, written);

    Edit([&](const Driver& editor) {
        // The step now opens the copy, in the layout saved with it; the typed value must turn up
        // in exactly one row.
        EXPECT_EQ(ColumnTexts(editor, column).filter("777").size(), 1);
        TypeInCell(editor, 1, column, "778");
        AnswerPrompt(editor, "Close", "Save");
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_THAT(FileText("copy"), HasSubstr("778"));
    // The second save keeps the previous version as a backup, which therefore has the first typed
    // value but not the second.
    EXPECT_THAT(FileText("copy.bak"), HasSubstr("777"));
    EXPECT_THAT(FileText("copy.bak"), testing::Not(HasSubstr("778")));
}

TEST_F(SurveyCardSteps, ReadEachFileWithItsOwnDescriptionStartingFromTheDefaults)
{
    const SurveyColumnLayout spsDefaults = SurveyColumnLayout().SetSpsPointDefaults();
    // The two layouts move different fields, so each result below shows which description it came
    // from: easting at 90 means the user's default, northing at 100 the file's own.
    const SurveyColumnLayout userDefault = Moved(spsDefaults, "Point easting", 90, 98);
    const SurveyColumnLayout ownSps = Moved(spsDefaults, "Point northing", 100, 109);
    // The folder of the user's default description may not exist yet, and the write needs it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SpsFormat::DefaultName(SurveyFileKind::Sources)).path()));
    ASSERT_TRUE(SpsFormat(SpsFormat::DefaultName(SurveyFileKind::Sources), SurveyFileKind::Sources)
                    .WritePointFormat(Moved(spsDefaults, "Point easting", 90, 98)));

    auto& sources = dynamic_cast<SbPointSPS&>(MakeStep(309));
    // No file is named yet, so the user's default applies.
    EXPECT_EQ(sources.LoadPointFormat(), userDefault);
    sources.FileName = "line.sps";
    ASSERT_TRUE(SpsFormat(Path("line.sps"), SurveyFileKind::Sources).WritePointFormat(ownSps));
    // The file's own description starts from the built-in defaults and not from the user's:
    // easting is back at 47 instead of 90.
    EXPECT_EQ(sources.LoadPointFormat().Find("Point easting")->StartColumn, 47);
    EXPECT_EQ(sources.LoadPointFormat().Find("Point northing")->StartColumn, 100);
    EXPECT_EQ(dynamic_cast<const SurveyCard&>(*sources.MakeCard()).SurveyLayout(), ownSps);
    sources.FileName = "other.sps";
    // This file has no description beside it, so the user's default applies again.
    EXPECT_EQ(sources.LoadPointFormat(), userDefault);

    auto& receivers = dynamic_cast<SbPointSPS&>(MakeStep(302, {{"FileName", "other.sps"}}));
    // The user's default was written for sources, so receivers of the same file name still get the
    // built-in columns.
    EXPECT_EQ(receivers.LoadPointFormat(), spsDefaults);

    // The VSP files have no default description of the user's.
    auto& relations = dynamic_cast<SbVspObserver&>(MakeStep(2205, {{"FileName", "well.x"}}));
    const SurveyColumnLayout vspDefaults = SurveyColumnLayout().SetVspRelationDefaults();
    EXPECT_EQ(relations.LoadRelationFormat(), vspDefaults);
    const SurveyColumnLayout ownVsp = Moved(vspDefaults, "Record number", 2, 7);
    ASSERT_TRUE(VspFormat(Path("well.x")).WriteRelationFormat(ownVsp));
    EXPECT_EQ(relations.LoadRelationFormat(), ownVsp);
    relations.FileName = "other.x";
    EXPECT_EQ(relations.LoadRelationFormat(), vspDefaults);
    // A missing description is normal and must pass without a message.
    EXPECT_EQ(console.Text(), "");

    // A description that is there but cannot be read refuses its file, which it would have misread.
    WriteFileBytes(Path("other.x.fmt"), "<VspRelationFormat");
    // The text breaks off inside its first tag. The step returns no card, and the messages name
    // both the file and the place in the description.
    EXPECT_EQ(relations.MakeCard(), nullptr);
    EXPECT_THAT(console.ErrorText(), HasSubstr("other.x is not read: cannot use format file "));
    EXPECT_THAT(console.ErrorText(), HasSubstr("other.x.fmt, line 1: "));
    // The default description belongs to the user and not to the temporary project, so it is
    // removed here before other tests read it.
    QFile::remove(
        SpsFormat(SpsFormat::DefaultName(SurveyFileKind::Sources), SurveyFileKind::Sources).FileName());
}

TEST_F(SurveyCardSteps, LieInTheSurveyFolderAndTakeOnlyTheGeometryExport)
{
    // A bare processing step that differs from another only in its code, here 707 for the accepted
    // input and 701 for a refused one.
    struct Processing : KajStep
    {
        explicit Processing(int code) : KajStep(StepKind::Processing, SbSourceSPS::Info)
        {
            SetDefaults(VokConsole::Silent(), {.ID = code});
        }
        void EditParameters() override {}
        void Describe(ParameterTable&) override {}
    } geometryExport(707), geometry(701);

    // The first entry spells out std::pair so that the element type can be deduced; the braced
    // entries after it take that type.
    for (const auto& [code, kind] : {std::pair(309, SurveyFileKind::Sources),
                                     {302, SurveyFileKind::Receivers},
                                     {210, SurveyFileKind::Relations},
                                     {2207, SurveyFileKind::Sources},
                                     {2206, SurveyFileKind::Receivers},
                                     {2205, SurveyFileKind::Relations}}) {
        SCOPED_TRACE(code);
        MakeStep(code, {{"FileName", "Lines/r1.rps"}});
        EXPECT_EQ(Step().GetFileName(), project->GetSurveyDirectory() + "/Lines/r1.rps");
        EXPECT_EQ(Step().GetLabel(), "r1.rps");
        EXPECT_EQ(dynamic_cast<SurveyCard&>(*Step().MakeCard()).FileKind(), kind);
        // No input is connected and the file does not exist, so there is nothing to read.
        EXPECT_FALSE(Step().CheckFiles());

        StepParameterList written;
        // A path inside the survey folder is saved relative to it, while one outside is kept in
        // full.
        Step().SetParameters({{"FileName", Path("line.sps")}});
        Step().GetParameters(written);
        EXPECT_THAT(written, ElementsAre(StepParameter{"FileName", "line.sps", ParameterType::String}));
        Step().SetParameters({{"FileName", "/elsewhere/line.sps"}});
        EXPECT_EQ(Step().GetFileName(), "/elsewhere/line.sps");

        // CanConnect also sets InputOnly: a refusal leaves it false, and accepting the export
        // turns it on before any input is added.
        EXPECT_FALSE(Step().CanConnect(geometry));
        EXPECT_FALSE(Step().InputOnly);
        EXPECT_TRUE(Step().CanConnect(geometryExport));
        EXPECT_TRUE(Step().InputOnly);
        Step().AddInputStep(&geometryExport);
        // One input is the limit, so the same step is refused the second time.
        EXPECT_FALSE(Step().CanConnect(geometryExport));
    }

    MakeStep(210);
    EXPECT_FALSE(Step().LoadCard());
    EXPECT_EQ(console.ErrorText(), "No file name provided.  Select an SPS file.");
}

TEST_F(SurveyCardSteps, EditorsWithoutAFileStartOneWhereTheUserSays)
{
    MakeStep(309);
    Edit([&](const Driver& editor) {
        EXPECT_EQ(editor.Window().windowTitle(), "SPS Source Locations");
        EXPECT_EQ(editor.Text("FileName"), "");
        // These controls need a card, and there is none until a file has been named.
        for (const char* control : {"AddRows", "Paste", "FillColumn", "Analyze", "Save"})
            EXPECT_FALSE(editor.IsEnabled(control)) << control;

        prompts.Paths = QStringList{Path("new.sps")};
        editor.Click("FileBrowse");
        EXPECT_TRUE(editor.IsEnabled("AddRows"));
        EXPECT_EQ(Titles(editor).size(), 15);
        // AddRows asks for the number of rows in a dialog of its own, which Through answers while
        // the editor waits.
        Through(editor, "AddRows", [](const Driver& question) {
            question.Type("Rows", "2");
            question.Click("Ok");
        });
        TypeInCell(editor, 1, 1, "12");
        // The one scripted path was used by the first browse, so the name and the new rows must
        // survive this one.
        editor.Click("FileBrowse"); // and cancelled
        EXPECT_EQ(editor.Text("FileName"), Path("new.sps"));
        AnswerPrompt(editor, "Close", "Save");
    });
    // Two rows were added and only the second got a line name; the first is written with -9999
    // there. The expression must match the whole text, so the file has exactly these two lines.
    EXPECT_THAT(FileText("new.sps"), testing::MatchesRegex("S-9999 [^\n]*\nS12 [^\n]*\n"));

    MakeStep(302);
    // The class that serves 309 serves this code too, so the titles must follow the code.
    Edit([](const Driver& editor) {
        EXPECT_EQ(editor.Window().windowTitle(), "SPS Receiver Locations");
        EXPECT_EQ(editor.Find<QGroupBox>("PointRecordBox").title(), "SPS Receiver Record");
    });
}

TEST_F(SurveyCardSteps, ShowTheirKindsColumnsAndCopyAndDeleteAsTheKindDoes)
{
    MakeStepOn(2206, VspPoints);
    Edit([](const Driver& editor) {
        EXPECT_EQ(editor.Find<QGroupBox>("PointRecordBox").title(), "VSP downhole locations");
        // Column 7 is hidden for downhole locations but shown for surface locations, although both
        // editors read the same bytes.
        EXPECT_TRUE(TableOf(editor).isColumnHidden(7));
        EXPECT_GE(TableOf(editor).columnWidth(0), 112);
        ClickCell(editor, 0, 1);
        ClickCell(editor, 1, 2, Qt::ShiftModifier);
        editor.Click("Copy");
        // The VSP point editor copies one cell per line, row by row. The SPS relation editor below
        // puts tabs between the columns of a row instead.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "20000001\n10\n20000001\n11\n");
    });
    MakeStepOn(2207, VspPoints);
    Edit([](const Driver& editor) { EXPECT_FALSE(TableOf(editor).isColumnHidden(7)); });

    MakeStepOn(210, SpsRelations);
    Edit([](const Driver& editor) {
        ClickCell(editor, 0, 2);
        ClickCell(editor, 1, 3, Qt::ShiftModifier);
        editor.Click("Copy");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "1100\t1\n1101\t0\n");

        // Without a selection no row is deleted. Afterwards one clicked cell, in whichever column,
        // is enough to delete its row.
        TableOf(editor).clearSelection();
        editor.Click("DeleteRow");
        EXPECT_THAT(ColumnTexts(editor, 2), ElementsAre("1100", "1101"));
        ClickCell(editor, 1, 5);
        editor.Click("DeleteRow");
        EXPECT_THAT(ColumnTexts(editor, 2), ElementsAre("1100"));
        AnswerPrompt(editor, "Close", "Cancel");
    });
}

TEST_F(SurveyCardSteps, StayOpenAndModifiedWhileNothingIsSaved)
{
    MakeStepOn(2205, VspRelations);
    Edit([&](const Driver& editor) {
        TypeInCell(editor, 0, 1, "77");
        AnswerPrompt(editor, "Save", "Cancel");
        // No path is scripted, so the chooser is cancelled and nothing is saved.
        AnswerPrompt(editor, "Save", "SaveAs");
        EXPECT_TRUE(editor.Window().isVisible());
        // The folder does not exist, so the write fails. The editor reports it, stays open and
        // keeps the old file name.
        prompts.Paths = QStringList{Path("no folder/copy")};
        AnswerPrompt(editor, "Save", "SaveAs");
        EXPECT_THAT(console.ErrorText(), HasSubstr("cannot write"));
        EXPECT_TRUE(editor.Window().isVisible());
        EXPECT_EQ(Step().GetFileName(), Path());

        // That closing still raises the prompt shows that the failed saves did not mark the card
        // as saved. Cancel then lets the window go without writing.
        EXPECT_TRUE(InModalDialog([&] { editor.Window().close(); },
                                  [](const Driver& prompt) { prompt.Click("Cancel"); }));
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_EQ(FileText(), VspRelations.toStdString());
}

TEST_F(SurveyCardSteps, ReadTheFileAgainInTheColumnsThatTheAnalyzerSaves)
{
    // Eight blanks after the X shrink to one, which moves the rest of each record seven columns to
    // the left. The default columns then miss the record number and read 0. The copy keeps the
    // shared sample unchanged.
    const QByteArray shifted = QByteArray(VspRelations).replace("X        ", "X ");
    MakeStepOn(2205, shifted);
    Edit([&](const Driver& editor) {
        EXPECT_THAT(ColumnTexts(editor, 1), ElementsAre("0", "0"));
        // In the shifted records the number starts in column 3, behind the X and one blank. The
        // description is written while the editor is open, and saving in the analyzer makes the
        // editor read the file again with it.
        ASSERT_TRUE(VspFormat(Path()).WriteRelationFormat(
            Moved(SurveyColumnLayout().SetVspRelationDefaults(), "Record number", 3, 4)));
        Through(editor, "Analyze", [](const Driver& analyzer) { analyzer.Click("Save"); });
        EXPECT_THAT(ColumnTexts(editor, 1), ElementsAre("12", "13"));
    });
}

TEST_F(SurveyCardSteps, MapThePointsAndFollowTheEdits)
{
    project->SurveyDimension = SurveyType::ThreeD;
    QByteArray grid = "H26 a patch of 10 lines of 30 points\n";
    QByteArray firstLine;
    for (int line = 0; line < 10; ++line) {
        if (line == 1)
            firstLine = grid;
        for (int point = 0; point < 30; ++point) {
            const auto text = [](double value) { return QByteArray::number(value, 'f', 1); };
            grid += InColumns({{1, "S"},
                               {2, QByteArray::number(1000 + line * 10).constData()},
                               {18, QByteArray::number(2000 + point).constData()},
                               {47, text(512000 + point * 25 + line * 5).constData()},
                               {56, text(6123000 + line * 50).constData()},
                               {66, text(50 + point + line * 3).constData()}});
        }
    }
    MakeStepOn(309, grid);
    Edit([&](const Driver& editor) {
        EXPECT_EQ(MapOf(editor)->items().size(), 0); // drawn once it is looked at
        editor.Choose("tabWidget", "Map");
        const QGraphicsScene* const basemap = MapOf(editor);
        EXPECT_GT(basemap->items().size(), 3);
        SavePicture(editor.Window(), "sps-map");
        editor.Choose("SpsPlotType", "Elevation");
        SavePicture(editor.Window(), "sps-map-elevation");
        prompts.Paths = QStringList{Path("map.png")};
        Through(editor, "CaptureImage", [](const Driver& question) {
            question.Choose("Format", "PNG");
            question.Click("FileBrowse");
            question.Click("Ok");
        });
        const QImage captured(Path("map.png"));
        EXPECT_EQ(captured.size(), SurveyCardEditor::SpsMapSize);
        // Counts the pixels that are not white, so an image of the right size with nothing drawn
        // in it fails.
        int drawn = 0;
        for (int y = 0; y < captured.height(); ++y) {
            for (int x = 0; x < captured.width(); ++x)
                drawn += captured.pixel(x, y) != qRgb(255, 255, 255);
        }
        EXPECT_GT(drawn, 2000) << "neither frame nor points";

        editor.Choose("tabWidget", "Spreadsheet");
        TypeInCell(editor, 0, 10, "512400");
        editor.Choose("tabWidget", "Map");
        // After an edit the map is built as a new scene the next time it is shown. The old pointer
        // is only compared and not followed, since its scene may be gone.
        EXPECT_NE(MapOf(editor), basemap);
        AnswerPrompt(editor, "Close", "Cancel");
    });

    // Along a 2-D line the attribute is drawn as a profile.
    project->SurveyDimension = SurveyType::TwoD;
    // The second part needs a new step, made after the survey dimension has changed.
    MakeStepOn(309, firstLine);
    Edit([&](const Driver& editor) {
        editor.Choose("tabWidget", "Map");
        editor.Choose("SpsPlotType", "Elevation");
        EXPECT_GT(MapOf(editor)->items().size(), 3);
        SavePicture(editor.Window(), "sps-profile");
    });

    MakeStepOn(2207, VspPoints);
    Edit([&](const Driver& editor) {
        // Here no tab is chosen first: the VSP editor has drawn its map as soon as it is open.
        EXPECT_GT(MapOf(editor)->items().size(), 3);
        SavePicture(editor.Window(), "vsp-surface-map");
    });
    MakeStepOn(2206, VspPoints);
    Edit([&](const Driver& editor) { SavePicture(editor.Window(), "vsp-downhole-map"); });
}

TEST_F(SurveyCardSteps, MapNothingOrOnePointWithoutFailing)
{
    project->SurveyDimension = SurveyType::ThreeD;
    const QByteArray undefined = InColumns({{1, "S"}, {2, "1"}, {18, "5"}});
    // No points, one point without any extent, and one point without coordinates: each leaves the
    // map without a usable range. The VSP codes get the same records with S turned into R, on a
    // copy.
    for (const QByteArray& points : {QByteArray(), SpsPoint("S", "1", "512300.1"), undefined}) {
        for (const int code : {309, 2207, 2206}) {
            MakeStepOn(code, code == 309 ? points : QByteArray(points).replace('S', 'R'));
            Edit([&](const Driver& editor) {
                editor.Choose("tabWidget", "Map");
                editor.Window().grab();
            });
        }
    }
    // Such files are allowed, so all nine combinations must pass without an error message.
    EXPECT_THAT(console.ErrorText(), "");
}

TEST_F(SurveyCardSteps, OpenALongFileWithoutAnItemPerCellAndFillInOneUpdate)
{
    constexpr int records = 100'000;
    QByteArray file;
    // The records differ only in the running number, from 1 to 100,000.
    for (int record = 0; record < records; ++record) {
        const QByteArray number = QByteArray::number(record + 1);
        file += InColumns({{1, "X"},
                           {8, number.constData()},
                           {14, "1117"},
                           {30, "2261"},
                           {39, "1"},
                           {43, "24"},
                           {48, "2201"},
                           {64, "302"},
                           {72, "325"}});
    }
    MakeStepOn(210, file);
    QElapsedTimer clock;
    clock.start();
    Edit([&](const Driver& editor) {
        // The clock starts just before the editor opens and is read first thing inside it, so the
        // time covers the opening alone. It is printed and not checked, because it depends on the
        // machine.
        std::cout << "a relation file of 100,000 records opens in " << clock.elapsed() << " ms\n";
        EXPECT_EQ(TableOf(editor).model()->rowCount(), records);
        // The bound is far below the number of records, so it fails if cells or rows get widgets
        // of their own.
        EXPECT_LT(editor.Window().findChildren<QWidget*>().size(), 200);
        int updates = 0;
        const auto counting =
            QObject::connect(TableOf(editor).model(), &QAbstractItemModel::dataChanged, [&] { ++updates; });
        // The clicked cell tells which column is to be filled; its row does not limit the fill.
        ClickCell(editor, 5, 11);
        Through(editor, "FillColumn", [](const Driver& fill) {
            fill.Type("Value", "4000");
            fill.Click("Apply");
        });
        // One signal must cover the whole column. A signal for each cell would give 100,000
        // updates.
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(ColumnTexts(editor, 11).filter("4000").size(), records);
        // The connected lambda refers to the local counter, so it is cut off before that counter
        // goes out of scope.
        QObject::disconnect(counting);
        AnswerPrompt(editor, "Close", "Cancel");
    });
}
