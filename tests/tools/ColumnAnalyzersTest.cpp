/*
 * Runs the column analyzers, dialogs that set which columns of a survey or pick file hold each
 * field, and checks them against the cards that load those files. A table of kinds describes each
 * analyzer by its control names, its standard columns and two sample values per field. From it the
 * tests write files, work the dialog through Driver, and compare what the card then loads or what
 * ranges the dialog shows. The parameterized tests run for each kind; the later ones fix single
 * behaviours with exact columns and numbers.
 */
#include "tools/columns/ColumnAnalyzers.h"

#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"
#include "tools/columns/SampleView.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/geometry/VspFormat.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"
#include "widgets/SpinBox.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>

using testing::HasSubstr;
using enum SurveyFileKind;

namespace {

/// A field in its standard columns, with its value in the first and in the last record.
struct Column
{
    // The start of the control names, as in SourceLine for SourceLine_StartCol and
    // SourceLine_EndCol.
    QString Stem;
    // Columns count from 1, and End belongs to the field.
    int Start;
    int End;
    // Written just as the dialog prints a range end, with the same decimals, since both are
    // compared as text. First must be the smaller number, as it is expected in the minimum, and
    // neither may be wider than the field.
    QByteArray First;
    QByteArray Last;
    QString RangeStem = Stem; ///< Empty for a text field.
};

// One analyzer with all that the shared tests need. Two rules bind the columns: some field must
// hold 1002 in the last record, which the tests look for as a sign that the card loaded, and the
// second column must have a range to click on.
struct Kind
{
    const char* Name;
    std::unique_ptr<ColumnAnalyzer> (*Open)(const KajProject* project, const QString& file);
    // Loads the file through its card, with the format kept for it, and gives the cells as text.
    std::function<QStringList(VokConsole*, const QString& file)> LoadCells;
    // Stands before the controls for picking lines: "Source_" gives Source_LoadId, an empty one
    // gives LoadId.
    QString Prefix;
    char Letter; ///< 0 for a file without one.
    std::vector<Column> Columns;
};

// GoogleTest finds this by argument type, and PrintToStringParamName makes the test's name from
// it. Names must therefore be unique and fit for an identifier.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.Name; }

// Gives the analyzers' constructors one signature, so that the table can hold them as plain
// function pointers. The dialog has no parent and belongs to the caller.
template <class Analyzer>
std::unique_ptr<ColumnAnalyzer> Open(const KajProject* project, const QString& file)
{
    return std::make_unique<Analyzer>(nullptr, project, file);
}

// Flattens the table row by row, so two loads are equal only with the same cells in the same
// order.
QStringList CellsOf(const QAbstractItemModel& model)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
    }
    return cells;
}

// Takes a temporary card, which lives until the cells are copied out. A failed load gives an empty
// list, which the callers must tell from a match.
QStringList LoadedCells(SurveyCard&& card)
{
    return card.Load() ? CellsOf(*card.RecordModel()) : QStringList();
}

// The standard columns are set first and the file's format is read over them.
SurveyColumnLayout SpsPointLayout(const QString& file, SurveyFileKind kind = Sources)
{
    SurveyColumnLayout layout;
    SpsFormat(file, kind).ReadPointFormat(layout.SetSpsPointDefaults());
    return layout;
}

template <SurveyFileKind FileKind>
QStringList SpsPoints(VokConsole* console, const QString& file)
{
    return LoadedCells(SpsPointCard(console, FileKind, file, SpsPointLayout(file, FileKind)));
}

QStringList SpsRelations(VokConsole* console, const QString& file)
{
    SurveyColumnLayout layout;
    SpsFormat(file, Relations).ReadRelationFormat(layout.SetSpsRelationDefaults());
    return LoadedCells(SpsObserverCard(console, file, layout));
}

template <SurveyFileKind FileKind>
QStringList VspPoints(VokConsole* console, const QString& file)
{
    SurveyColumnLayout layout;
    VspFormat(file).ReadPointFormat(layout.SetVspPointDefaults());
    return LoadedCells(VspPointCard(console, FileKind, file, layout));
}

QStringList VspRelations(VokConsole* console, const QString& file)
{
    SurveyColumnLayout layout;
    VspFormat(file).ReadRelationFormat(layout.SetVspRelationDefaults());
    return LoadedCells(VspObserverCard(console, file, layout));
}

// The model is given the range from 0 to the number of picks, which is known only after the load.
QStringList FirstBreaks(VokConsole* console, const QString& file)
{
    FirstBreakTimes card(console, file);
    card.Load();
    card.Model()->SetFunction(0, static_cast<int>(card.GetPicks().size()));
    return CellsOf(*card.Model());
}

// The fields fill columns 2 to 80 without a gap. Code is text and has no range.
std::vector<Column> SpsPointColumns(const QString& prefix)
{
    return {{prefix + "Line", 2, 17, "11", "12"},
            {prefix + "Loc", 18, 25, "1001", "1002"},
            {prefix + "Index", 26, 26, "1", "2"},
            {prefix + "Code", 27, 28, "G1", "G2", ""},
            {prefix + "Static", 29, 32, "-14", "16"},
            {prefix + "Depth", 33, 36, "7.5", "9.5"},
            {prefix + "Datum", 37, 40, "200", "210"},
            {prefix + "Uphole", 41, 42, "21", "23"},
            {prefix + "WaterDepth", 43, 46, "3.5", "4.5"},
            {prefix + "Easting", 47, 55, "512000.5", "512025.5"},
            {prefix + "Northing", 56, 65, "6543000.5", "6543010.5"},
            {prefix + "Elev", 66, 71, "231.4", "236.8"},
            {prefix + "Date", 72, 74, "117", "118"},
            {prefix + "Time", 75, 80, "93015", "141500"}};
}

// Leaves columns 26 to 46 unused and takes the depth fields, which differ between surface and
// downhole files, from the caller.
std::vector<Column> VspPointColumns(const QString& prefix, const std::vector<Column>& depths)
{
    std::vector<Column> columns{{prefix + "Line", 2, 17, "11", "12"},
                                {prefix + "Loc", 18, 25, "1001", "1002"},
                                {prefix + "Easting", 47, 55, "512000.5", "512025.5"},
                                {prefix + "Northing", 56, 65, "6543000.5", "6543010.5"},
                                {"SurfaceElev", 66, 71, "231.4", "236.8"}};
    columns.insert(columns.end(), depths.begin(), depths.end());
    return columns;
}

// The caller's own fields stay in front, so they decide which field is first and second in the
// tests. The channel increment shows its range under a shorter name than its columns.
std::vector<Column> RelationColumns(std::vector<Column> columns)
{
    columns.insert(columns.end(), {{"Record", 8, 11, "501", "502"},
                                   {"ShotLine", 14, 29, "11", "12"},
                                   {"ShotLocation", 30, 37, "1001", "1002"},
                                   {"FromChannel", 39, 42, "13", "241"},
                                   {"ToChannel", 43, 46, "240", "481"},
                                   {"ChannelIncr", 47, 47, "1", "2", "ChInc"},
                                   {"RecLine", 48, 63, "31", "32"},
                                   {"FromRec", 64, 71, "2001", "2005"},
                                   {"ToRec", 72, 79, "2228", "2245"}});
    return columns;
}

// The pick file has no record letter, so its fields start in column 1; they run on to 119, the
// widest of the kinds.
const std::vector<Kind> Kinds{
    {"SpsSource", Open<SpsSourceAnalyzer>, SpsPoints<Sources>, "Source_", 'S', SpsPointColumns("Source")},
    {"SpsReceiver", Open<SpsReceiverAnalyzer>, SpsPoints<Receivers>, "Receiver_", 'R',
     SpsPointColumns("Receiver")},
    {"SpsRelation", Open<SpsRelationAnalyzer>, SpsRelations, "", 'X',
     RelationColumns({{"Tape", 2, 7, "71", "72"},
                      {"RecordIncr", 12, 12, "3", "4", "RecordIncrement"},
                      {"InstrumentCode", 13, 13, "A", "B", ""},
                      {"ShotIndex", 38, 38, "5", "6"},
                      {"RecIndex", 80, 80, "7", "8"}})},
    {"VspSurface", Open<VspSurfaceAnalyzer>, VspPoints<Sources>, "Surface_", 'S',
     VspPointColumns("Surface",
                     {{"PointDepth", 72, 77, "7.5", "9.5"}, {"UpholeTime", 78, 83, "21.5", "23.5"}})},
    {"VspDownhole", Open<VspDownholeAnalyzer>, VspPoints<Receivers>, "Downhole_", 'R',
     VspPointColumns("Downhole", {{"MeasuredDepth", 72, 77, "1500.5", "1515.5"}})},
    {"VspRelation", Open<VspRelationAnalyzer>, VspRelations, "", 'X',
     RelationColumns({{"RecIncr", 80, 80, "7", "8"}})},
    {"FirstBreak",
     Open<FirstBreakAnalyzer>,
     FirstBreaks,
     "",
     0,
     {{"SourceLine", 1, 8, "11", "12"},
      {"SourceLoc", 9, 16, "1001", "1002"},
      {"SourceEasting", 17, 27, "512000.50", "512025.50"},
      {"SourceNorthing", 28, 38, "6543000.50", "6543010.50"},
      {"SourceElev", 39, 46, "231.40", "236.80"},
      {"SourceDepth", 47, 50, "7.50", "9.50"},
      {"SourceUphole", 51, 54, "2.00", "3.00"},
      {"ReceiverLine", 55, 62, "31", "32"},
      {"ReceiverLocation", 63, 70, "2001", "2005"},
      {"ReceiverEasting", 71, 81, "513000.50", "513100.50"},
      {"ReceiverNorthing", 82, 92, "6544000.50", "6544010.50"},
      {"ReceiverElevation", 93, 100, "241.40", "246.80"},
      {"Offset", 101, 111, "1414.20", "1468.20"},
      {"PickTime", 112, 119, "612.50", "640.50"}}},
};

// Writes two records, one of the First and one of the Last values. Numbers are set flush right:
// "11" in a field ending at 17 takes columns 16 and 17.
QByteArray Records(const std::vector<Column>& columns, char letter, int letterColumn)
{
    QByteArray records;
    for (const auto value : {&Column::First, &Column::Last}) {
        // 119 characters reach the end of the widest record, and the shorter kinds get trailing
        // blanks.
        QByteArray line(119, ' ');
        if (letter)
            line[letterColumn - 1] = letter;
        for (const Column& column : columns)
            line.replace(column.End - (column.*value).size(), (column.*value).size(), column.*value);
        // Records end in CR LF, while the headers in the tests end in LF alone, so a file can hold
        // both.
        records += line + "\r\n";
    }
    return records;
}

/// Side by side from column 1 on, in the opposite order.
std::vector<Column> Reversed(std::vector<Column> columns)
{
    std::ranges::reverse(columns);
    // In an SPS point file the time, 75 to 80, comes first and moves to 1 to 6; the date, three
    // wide, follows at 7 to 9. The width is taken before Start changes, as it depends on the old
    // value.
    int used = 0;
    for (Column& column : columns) {
        const int width = column.End - column.Start + 1;
        column.Start = used + 1;
        column.End = used += width;
    }
    return columns;
}

// Joins both labels, so two empty ones give a single space.
QString RangeShown(const Driver& user, const QString& stem)
{
    return user.Text(stem + "_Min") + ' ' + user.Text(stem + "_Max");
}

// A text field must leave its labels empty, and another must show First as minimum and Last as
// maximum.
void ExpectRanges(const Driver& user, const std::vector<Column>& columns)
{
    for (const Column& column : columns) {
        if (column.RangeStem.isEmpty())
            EXPECT_EQ(RangeShown(user, column.Stem), " ");
        else
            EXPECT_EQ(RangeShown(user, column.RangeStem), column.First + ' ' + column.Last);
    }
}

// Gives each test a project of its own and catches prompts and console output. m_kind has to stay
// the first member, since m_folder is worked out from it.
class EveryAnalyzer : public testing::TestWithParam<Kind>
{
protected:
    const Kind& m_kind = GetParam();
    const TemporaryProject m_project;
    // Survey files carry a letter and belong in Survey; picks have none and go to Auxiliary.
    const QString m_folder = m_kind.Letter ? "Survey/" : "Auxiliary/";
    ScriptedPrompts m_prompts;
    RecordingConsole m_console;
};

// The empty first argument leaves the test names without a prefix, and the kind's name ends them.
INSTANTIATE_TEST_SUITE_P(, EveryAnalyzer, testing::ValuesIn(Kinds), testing::PrintToStringParamName());

// Saves a card without picks and reads the file back, which gives the header as the program itself
// writes it.
QByteArray PickHeader()
{
    const ScratchFolder folder;
    FirstBreakTimes(VokConsole::Silent(), {}).SaveAs(folder.Path("none"));
    return folder.Read("none");
}

} // namespace

TEST_P(EveryAnalyzer, MakesTheCardReadTheSameRecordsFromOtherColumnsUnderAHeader)
{
    // Clear of the moved fields: these lie side by side from column 1, and in the kinds with a
    // letter they end at 79 or before.
    constexpr int letterColumn = 90;
    const QByteArray standardHeader = m_kind.Letter ? "" : PickHeader();
    const QByteArray header =
        m_kind.Letter ? "H00 Survey of 2019\nH26 Coordinates in metres\n" : standardHeader;
    // The reference comes from the standard columns and, for the kinds with a letter, from a file
    // without a header.
    const QStringList expected = m_kind.LoadCells(
        &m_console, m_project.Write("standard", standardHeader + Records(m_kind.Columns, m_kind.Letter, 1)));
    // Without this, two failed loads would give equal empty lists and the comparison below would
    // pass.
    ASSERT_TRUE(expected.contains("1002")) << m_console.Text();

    const std::vector<Column> moved = Reversed(m_kind.Columns);
    // The header must be skipped in both ways: by the letter, which its lines lack in column 90,
    // or by the number of the first data line. Picks have neither control and simply run twice.
    for (const bool byLetter : {false, true}) {
        const QString name = byLetter ? "by-letter" : "by-line";
        const QString file =
            m_project.Write(m_folder + name, header + Records(moved, m_kind.Letter, letterColumn));
        const auto analyzer = m_kind.Open(m_project.Get(), name);
        const Driver user(*analyzer);
        if (m_kind.Letter) {
            if (!user.IsChecked(m_kind.Prefix + "LoadId"))
                user.Click(m_kind.Prefix + "LoadId");
            user.Type(m_kind.Prefix + "ID_StartCol", QString::number(letterColumn));
            user.Type(m_kind.Prefix + "ID_EndCol", QString::number(letterColumn));
        }
        if (m_kind.Letter && !byLetter) {
            user.Click(m_kind.Prefix + "LoadId");
            user.Type(m_kind.Prefix + "FirstLine", "3");
        }
        // Start is typed before End because a start beyond the end pushes it. The SPS line field
        // moves from 2 to 17 to 64 to 79: typing 64 takes the end along to 64, and 79 then sets
        // it. Typed the other way round, an end of 6 would pull a start of 75 down first.
        for (const Column& column : moved) {
            user.Type(column.Stem + "_StartCol", QString::number(column.Start));
            user.Type(column.Stem + "_EndCol", QString::number(column.End));
        }
        user.Click("Save");

        EXPECT_EQ(analyzer->result(), QDialog::Accepted);
        // The card gets no columns from the test, so equal cells show that Save wrote a format
        // which the card finds by the file's name.
        EXPECT_EQ(m_kind.LoadCells(&m_console, file), expected);
        if (m_kind.Letter)
            ExpectRanges(Driver(*m_kind.Open(nullptr, file)), moved);
    }
    // Neither loading nor saving may have raised a message in either round.
    EXPECT_EQ(m_console.Text() + m_prompts.ShownText(), "");
}

TEST_P(EveryAnalyzer, ShowsTheRangesOfTheStandardColumns)
{
    // The 9999 stands in the source line's columns 1 to 8, yet the range must stay 11 to 12. The
    // second line holds no numbers and must not turn the minimum into 0.
    const QByteArray header = m_kind.Letter ? "" : "9999 never counts\nand text is passed over\n";
    // Twenty copies of the two records leave every range as it is.
    const QString file =
        m_project.Write("sample", header + Records(m_kind.Columns, m_kind.Letter, 1).repeated(20));
    const auto analyzer = m_kind.Open(nullptr, file);
    const Driver user(*analyzer);
    ExpectRanges(user, m_kind.Columns);

    analyzer->show();
    // A click on a range selects its field and brings up the column markers.
    QTest::mouseClick(&user.Find(m_kind.Columns[1].RangeStem + "_Max"), Qt::LeftButton);
    EXPECT_TRUE(user.IsShown("StartColumn"));
    SavePicture(*analyzer, m_kind.Name);

    // A changed column followed by Close must leave no format file behind.
    user.Type(m_kind.Columns[0].Stem + "_StartCol", "5");
    user.Click("Close");
    EXPECT_EQ(analyzer->result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(file + ".fmt"));
}

// A failed save must keep the dialog open, so that the user's columns are not lost. One case has
// no file name, the other a folder that does not exist.
TEST_P(EveryAnalyzer, StaysOpenWhenNothingCanBeWritten)
{
    const std::pair<QString, const char*> cases[] = {
        {"", "No file selected."}, {m_project.Path("gone/sample"), "cannot write format file"}};
    for (const auto& [file, complaint] : cases) {
        const auto analyzer = m_kind.Open(m_project.Get(), file);
        analyzer->show();
        Driver(*analyzer).Click("Save");
        EXPECT_TRUE(analyzer->isVisible());
        // Searched for as a part of the text, because the prompts may hold other messages besides.
        EXPECT_THAT(m_prompts.ShownText(), HasSubstr(complaint));
    }
    // The missing sample is reported as well, apart from the format file that could not be
    // written.
    EXPECT_THAT(m_prompts.ShownText(), HasSubstr("gone/sample.\nFile does not exist"));
}

// The format holds columns beyond what the controls can show. Saving must change the touched
// values alone and carry the rest over from what was read, not from what is displayed.
TEST(ColumnAnalyzer, WritesWhatTheUserDidNotTouchAsItWasRead)
{
    const ScratchFolder folder;
    const QString file = folder.Write("line.sps", "");
    // This layout is both the format written beforehand and, after two changes below, the one
    // expected back.
    SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults();
    layout.FirstLine = 24;
    *layout.Find("Point ID") = {"Point ID", 130, 130, false};
    *layout.Find("Day of year") = {"Day of year", 98, 100};
    *layout.Find("Time of day") = {"Time of day", 101, 106};
    ASSERT_TRUE(SpsFormat(file, Sources).WritePointFormat(layout));

    SpsSourceAnalyzer analyzer(nullptr, nullptr, file);
    const Driver user(analyzer);
    EXPECT_EQ(user.Text("Source_FirstLine"), "24");
    // The stored end is 106 and the control shows 99. The comparison at the end demands 106 in the
    // saved format.
    EXPECT_EQ(user.Text("SourceTime_EndCol"), "99");
    // The file is empty, so there is no range.
    EXPECT_EQ(RangeShown(user, "SourceLine"), " ");
    user.Click("SourceLoadUphole");
    // Still being typed when the format is saved.
    user.Find<SpinBox>("SourceDate_StartCol").selectAll();
    // Typed without Driver::Type, which would send a loss of focus and so commit the number before
    // Save.
    QTest::keyClicks(&user.Find("SourceDate_StartCol"), "97");
    user.Click("Save");

    // The end of the day of year stays at 100, since only its start was typed.
    layout.Find("Uphole time")->Load = false;
    layout.Find("Day of year")->StartColumn = 97;
    EXPECT_EQ(SpsPointLayout(file), layout);
}

TEST(ColumnAnalyzer, DefaultMakesItsFolderAndServesFilesWithoutAFormat)
{
    const ScratchFolder folder;
    QDir defaults = QFileInfo(SpsFormat::DefaultName(Receivers)).dir();
    // Must stand before the clean-up guard: if a folder of defaults exists already, the test ends
    // here and the guard cannot delete it.
    ASSERT_FALSE(defaults.exists());
    const auto cleanUp = qScopeGuard([&] { defaults.removeRecursively(); });

    SpsReceiverAnalyzer analyzer(nullptr, nullptr, folder.Write("one.rps", ""));
    Driver(analyzer).Type("ReceiverLine_EndCol", "11");
    Driver(analyzer).Click("Default");
    EXPECT_EQ(analyzer.result(), QDialog::Accepted);
    // Default stores the columns for the whole kind and writes no format beside the file.
    EXPECT_FALSE(QFile::exists(folder.Path("one.rps.fmt")));

    const QString other = folder.Write("other", "");
    // The same file opened as receivers takes the new default of 11, but as sources it keeps the
    // standard 17, as each kind has its own default.
    EXPECT_EQ(Driver(*Open<SpsReceiverAnalyzer>(nullptr, other)).Text("ReceiverLine_EndCol"), "11");
    EXPECT_EQ(Driver(*Open<SpsSourceAnalyzer>(nullptr, other)).Text("SourceLine_EndCol"), "17");
}

// Fields cut their numbers differently, and the lines that count depend on the letter or the first
// line. At first only the two R lines count, so the 7000 of the S line stays out.
TEST(ColumnAnalyzer, PreviewsTheCountedLinesByEachFieldsRule)
{
    const ScratchFolder folder;
    const QString file = folder.Write("line.rps", "H header\n"
                                                  "R          1234.5   -12.71G1    1.25\n"
                                                  "S            7000      50\n"
                                                  "R          1300.9       92G1    2.75\n");
    SpsReceiverAnalyzer analyzer(nullptr, nullptr, file);
    const Driver user(analyzer);
    // The line field drops the fraction: 1234.5 gives 1234 and 1300.9 gives 1300.
    EXPECT_EQ(RangeShown(user, "ReceiverLine"), "1234 1300");
    // Columns 18 to 25 end inside the numbers: "-12.71" is cut to "-12.7" and gives -12, and of
    // "92" only the 9 is left.
    EXPECT_EQ(RangeShown(user, "ReceiverLoc"), "-12 9");
    // The lines end before column 47, and a missing field counts as zero.
    EXPECT_EQ(RangeShown(user, "ReceiverEasting"), "0.0 0.0");
    // One more column on the left takes in a blank, which changes nothing.
    user.Type("ReceiverDepth_StartCol", "32");
    EXPECT_EQ(RangeShown(user, "ReceiverDepth"), "1.25 2.75");
    user.Type("ReceiverIndex_StartCol", "21");
    // Columns 21 to 26 now hold "-12.71" and "92". Unlike the line field, the index takes a number
    // with a fraction as 0.
    EXPECT_EQ(RangeShown(user, "ReceiverIndex"), "0 92") << "a fraction is no integer";

    user.Type("Receiver_ID_EndCol", "2");
    user.Click("Receiver_LoadId");
    EXPECT_EQ(RangeShown(user, "ReceiverLine"), "0 7000");
    user.Type("Receiver_FirstLine", "3");
    EXPECT_EQ(RangeShown(user, "ReceiverLine"), "1300 7000");
    user.Type("Receiver_FirstLine", "5");
    // The file has four lines, so nothing is left to count.
    EXPECT_EQ(RangeShown(user, "ReceiverLine"), " ");
    user.Click("Receiver_LoadId");
    // With the letter on again the first line of 5 has no effect.
    EXPECT_EQ(RangeShown(user, "ReceiverLine"), "1234 1300") << "the letter's columns act only once saved";
}

// The two columns of a field may not cross, and the markers must stay on the field's characters
// while the text scrolls.
TEST(ColumnAnalyzer, PushesTheOtherColumnAndKeepsTheMarkersOnTheCharacters)
{
    const ScratchFolder folder;
    // One line of 300 digits is wide enough to be scrolled by 200 pixels.
    FirstBreakAnalyzer analyzer(nullptr, nullptr, folder.Write("picks", QByteArray(300, '7') + '\n'));
    analyzer.show();
    const Driver user(analyzer);
    EXPECT_FALSE(user.IsShown("StartColumn"));
    const auto columns = [&] { return user.Text("Offset_StartCol") + '-' + user.Text("Offset_EndCol"); };

    // On the way to 105 the control holds 1 and 10, both below the start of 101. Had they counted,
    // the start would have been pulled down.
    user.Type("Offset_EndCol", "105");
    EXPECT_EQ(columns(), "101-105") << "digits on the way to a number push nothing";
    user.Type("Offset_EndCol", "60");
    // An end of 60 lies before the start of 101 and pulls it along; a start of 70 then pushes the
    // end from 60 to 70.
    EXPECT_EQ(columns(), "60-60");
    user.Type("Offset_StartCol", "70");
    EXPECT_EQ(columns(), "70-70");

    auto& view = user.Find<SampleView>("Text");
    for (const int scrolled : {0, 200}) {
        // Lets pending layout work finish before the scroll bar is set and positions are measured.
        QApplication::processEvents();
        view.horizontalScrollBar()->setValue(scrolled);
        QTextCursor cursor(view.document());
        // Gives the x position, within the visible part of the text, of the edge behind that many
        // characters; scrolling to the right makes it smaller.
        const auto edgeAfter = [&](int characters) {
            cursor.setPosition(characters);
            return view.cursorRect(cursor).x();
        };
        EXPECT_NEAR(edgeAfter(0), -scrolled, 5);
        EXPECT_NEAR(user.Find("Columns").x(), edgeAfter(0), 1);
        // The field is column 70 alone, counted from 1, so its left edge lies after 69 characters
        // and its right edge after 70. Both markers are expected one pixel left of their edge.
        EXPECT_NEAR(user.Find("StartColumn").x() + 1, edgeAfter(69), 1);
        EXPECT_NEAR(user.Find("StopColumn").x() + 1, edgeAfter(70), 1);
    }
}
