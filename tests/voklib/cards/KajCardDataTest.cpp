// The frame of all cards, seen through the early mute.
#include "voklib/cards/KajCardData.h"

#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/SortKeyNames.h"
#include "voklib/cards/StaticCard.h"

#include <QAbstractItemModelTester>
#include <QDir>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const QByteArray Header = "4 KAJ 3.0 Early Mute File";
const QByteArray Functions = "2\n"
                             "1         100       2        1234567.8 7654321.2\n"
                             "50.00     0.00     \n"
                             "450.00    1000.00  \n"
                             "1         200       1        500.25    -20.00   \n"
                             "70.00     10.00    \n";

class CardFrame : public testing::Test
{
protected:
    // Replaces the file and loads it into the same card, so a test can load several times and also
    // see what a load leaves behind.
    bool Load(const QByteArray& contents = CardHead(Header) + Functions)
    {
        folder.Write("card", contents);
        return card.Load();
    }

    std::vector<int> RowCounts() const
    {
        std::vector<int> counts;
        for (const CardFunctionEntry& entry : card.GetFunctionIndex())
            counts.push_back(entry.RowCount);
        return counts;
    }

    // Members are built in this order, and the card needs the console and the folder's path.
    ScratchFolder folder;
    RecordingConsole console;
    EarlyMuteCard card{&console, folder.Path("card")};
};

} // namespace

TEST_F(CardFrame, AMissingFileFailsAnInputAndIsEmptyForAnEditor)
{
    EXPECT_FALSE(card.Load());
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("cannot open early mute file " + card.FileName().toStdString() + ": "));
    // Opening for an edit accepts the missing file but does not create it; the file first appears
    // with the save below, as a header and a count of 0.
    EXPECT_TRUE(card.Load(CardAccess::Edit));
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());

    EXPECT_TRUE(card.SaveWithBackup());
    EXPECT_EQ(folder.Read("card"), CardHead(Header) + "0\n");
    EXPECT_TRUE(Load(""));
    EXPECT_FALSE(card.HasData());
}

TEST_F(CardFrame, WritesWhatItReadUnderAnyKeysAndRecordFlag)
{
    for (const char* keys : {"Source", "Receiver", "CMP"}) {
        for (const char* flag :
             {"On Primary Sort Key", "On Tertiary Sort Key", "On Each Trace", "On Last Trace"}) {
            const QByteArray contents = CardHead(Header, keys, flag) + Functions;
            // The replacement works on a copy, because contents is still needed to compare with.
            // Line ends of either kind are read, and the copy is written with plain newlines.
            ASSERT_TRUE(Load(QByteArray(contents).replace("\n", "\r\n")));
            ASSERT_TRUE(card.SaveAs(folder.Path("copy")));
            EXPECT_EQ(folder.Read("copy"), contents);
        }
    }
    EXPECT_EQ(console.Text(), "");
}

TEST_F(CardFrame, GroupsByTheRecordFlag)
{
    // The same three rows are grouped anew by the flag: by line and location, one function a row,
    // no function at all, or all rows in one. The flag is read without regard to case.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"On Primary Sort Key", {2, 1}},
        {"on secondary sort key", {2, 1}},
        {"On Tertiary Sort Key", {1, 1, 1}},
        {"On Each Trace", {}},
        {"On Last Trace", {3}},
    };
    for (const auto& [flag, counts] : cases) {
        ASSERT_TRUE(Load(CardHead(Header, "Source", flag) + Functions));
        EXPECT_EQ(RowCounts(), counts) << flag;
    }
}

TEST_F(CardFrame, SortsFunctionsButNotTheirRows)
{
    // The two functions with keys 2 and 5 become one of three rows, in file order, so the offsets
    // stay 90, 10, 50. The function at 7.5 is cut to 7 with a warning and moves to the front,
    // since its line is 1.
    ASSERT_TRUE(
        Load(CardHead(Header) +
             NumberLines({{3}, {2, 5, 2}, {1, 90}, {2, 10}, {1, 7.5, 1}, {3, 0}, {2, 5, 1}, {4, 50}})));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Time), ElementsAre(3, 1, 2, 4));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::SourceLocation), ElementsAre(7, 5, 5, 5));
    EXPECT_THAT(RowCounts(), ElementsAre(1, 3));
    EXPECT_THAT(console.WarningText(), HasSubstr("7.5 is not a whole number"));
}

TEST_F(CardFrame, AnOldHeaderGetsTheDefaultKeys)
{
    // A single title line stands in for the whole head. The card takes default keys with one
    // warning and writes the full head on the next save.
    ASSERT_TRUE(Load("early mutes\n" + Functions));
    EXPECT_EQ(console.Warnings().size(), 1);
    ASSERT_TRUE(card.Write());
    EXPECT_EQ(folder.Read("card"), CardHead(Header) + Functions);
}

TEST_F(CardFrame, RefusesABadFileAndDoesNotWriteOverIt)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {CardHead("5 KAJ 3.0 Tail Mute File") + Functions,
         "is not an early mute file.  The file will not be loaded."},
        {Header + "\nPrimary data sort key: Offset\n", "fewer lines"},
        {CardHead(Header), "fewer lines"},
        {CardHead(Header) + Functions.left(Functions.indexOf("70.00")) + "\n\n", "fewer lines"},
        // The count that the file falls short of is named by its line.
        {CardHead(Header) + NumberLines({{999999999}, {1, 1, 999999999}, {0, 0}}),
         "fewer lines than its counts say.  Line 8 gives the count 999999999, and fewer lines follow it."},
        {CardHead(Header) + NumberLines({{1}, {1, 1, -1}, {0, 0}}),
         "fewer lines than its counts say.  Line 8 gives the count -1, which is no count."},
        {CardHead(Header) + NumberLines({{3}, {1, 1, 1}, {0, 0}}),
         "fewer lines than its counts say.  Line 7 gives the count 3, and fewer lines follow it."},
    };
    for (const auto& [contents, message] : cases) {
        console.Clear();
        EXPECT_FALSE(Load(contents));
        EXPECT_THAT(console.ErrorText(), HasSubstr(message));
        // A refused file leaves the card empty and not loaded, and that state has to block the
        // save, or the user's file would be replaced by an empty one.
        EXPECT_TRUE(card.GetPicks().empty() && !card.Loaded());
        EXPECT_FALSE(card.SaveWithBackup());
        EXPECT_EQ(folder.Read("card"), contents);
    }

    EXPECT_TRUE(Load(CardHead(Header) + "1" + Functions.mid(1)));
    EXPECT_THAT(console.WarningText(), HasSubstr("Line 11 and what follows are not read"));
}

// A flow that gives the layout is told which of its rows read the file that way, where it is refused or a
// count is read from blank columns.
TEST_F(CardFrame, WhatALayoutMisreadsIsSaidWithTheRowsThatGaveIt)
{
    folder.Write("card", CardHead(Header) + Functions);
    // Builds a new card for the layout and returns only the errors of that load, since the console
    // is cleared first.
    const auto refusal = [&](CardColumnLayout layout) {
        console.Clear();
        EarlyMuteCard given{&console, folder.Path("card"), layout};
        EXPECT_FALSE(given.Load());
        return console.ErrorText();
    };
    CardColumnLayout layout = CardColumnLayout().SetMuteDefaults();
    layout.CommentLines = 0;
    EXPECT_THAT(refusal(layout), HasSubstr("is not an early mute file.  The file will not be loaded.  "
                                           "NumberOfCommentLines 0 leaves it no title that names its kind."));
    layout.CommentLines = 3;
    EXPECT_THAT(refusal(layout), HasSubstr("NumberOfCommentLines 3 takes its line 3 as the title"));
    // Starting again from the defaults takes back the changed number of comment lines, so that
    // only the time column is wrong.
    layout = CardColumnLayout().SetMuteDefaults();
    layout.Set(CardField::Time, {200, 9});
    EXPECT_THAT(refusal(layout),
                HasSubstr("line 9: the offset 0.00 has no time in columns 200 to 208, by "
                          "Time_Start_Column 200 and Time_Column_Width 9.  The file will not be "
                          "loaded."));
    // The same file loads with the default layout, so the refusals above come from the layouts and
    // not from the file.
    EXPECT_TRUE(EarlyMuteCard(&console, folder.Path("card"), CardColumnLayout().SetMuteDefaults()).Load());

    // A count read from blank columns is none, and said so with its rows.
    for (const auto& [role, says] :
         {std::pair{CardField::Count,
                    "line 7: it holds no number of functions in columns 300 to 308, by "
                    "Number_Of_Functions_Start_Column 300 and Number_Of_Functions_Column_Width 9, "
                    "which is read as 0."},
          std::pair{CardField::ValueCount, "line 9: it holds no number of values in columns 300 to 308, by "
                                           "Number_Of_Picks_Start_Column 300"}}) {
        console.Clear();
        layout = CardColumnLayout().SetMuteDefaults();
        layout.Set(role, {300, 9});
        EarlyMuteCard counted{&console, folder.Path("card"), layout};
        // The result is left unchecked, as this part is about the message and not about whether
        // the load succeeds.
        counted.Load();
        EXPECT_THAT(console.Text(), HasSubstr(says));
    }
    console.Clear();
    EXPECT_TRUE(EarlyMuteCard(&console, folder.Path("card"), CardColumnLayout().SetMuteDefaults()).Load());
    EXPECT_TRUE(console.Warnings().isEmpty());
}

TEST_F(CardFrame, SurvivesDamagedFiles)
{
    for (unsigned seed = 0; seed < 400; ++seed) {
        console.Clear();
        // The seed picks the damage and is printed on failure, so a bad case can be repeated.
        const bool loaded = Load(Mutated(CardHead(Header) + Functions, seed));
        // A load fails exactly when it reports an error. The mute time is asked for in both cases,
        // so it has to be finite for an empty card too.
        ASSERT_EQ(loaded, console.Errors().isEmpty()) << seed;
        for (const int dimension : {2, 3})
            EXPECT_TRUE(std::isfinite(card.MuteTimeAtTrace(TraceAt(1, 150, 400), dimension))) << seed;
    }
}

TEST_F(CardFrame, KeepsABackupAndLeavesBothFilesWhenSavingFails)
{
    ASSERT_TRUE(Load());
    const QByteArray first = folder.Read("card");
    card.DeleteCurrentRow();
    // This copy records what the changed card looks like on disk before the save under test. The
    // backup must then hold the bytes from before the change.
    ASSERT_TRUE(card.SaveAs(folder.Path("other")));
    ASSERT_TRUE(card.SaveWithBackup());
    const QByteArray second = folder.Read("other");
    EXPECT_NE(second, first);

    const auto expectUntouched = [&](const char* reason) {
        EXPECT_THAT(console.ErrorText(), HasSubstr(reason));
        EXPECT_EQ(folder.Read("card"), second);
        EXPECT_EQ(folder.Read("card.bak"), first);
    };
    {
        // The full disk lasts only to the end of this block, so the files are compared after it is
        // gone. Neither way of saving may have cut the card short or replaced the older backup.
        const FullDisk full(10);
        EXPECT_FALSE(card.SaveWithBackup());
        EXPECT_FALSE(card.Write());
    }
    expectUntouched("no backup could be made");

    card.CurrentColumn = CardColumn::Time;
    // A value of 1e12 does not fit the time column. The save is refused before it touches the card
    // or its backup.
    card.FillColumn(1e12, 0, 0);
    EXPECT_FALSE(card.SaveWithBackup());
    expectUntouched("is too wide");
}

TEST_F(CardFrame, TheEditorAddsMovesAndDeletesFunctions)
{
    ASSERT_TRUE(Load());
    const AuxiliaryModel* model = card.ShowCurrentFunction();
    // The tester aborts the run as soon as the model breaks the rules of Qt's item models, so it
    // watches the edits that follow without further checks.
    const QAbstractItemModelTester tester(card.Model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);

    card.EditKey1 = 1;
    card.EditKey2 = 150;
    // Row 7 lies outside the functions of this card. Adding a function must cope with it, and the
    // new one still lands between locations 100 and 200 and becomes the current one.
    card.CurrentRow = 7;
    card.AddFunction(3);
    EXPECT_THAT(RowCounts(), ElementsAre(2, 3, 1));
    EXPECT_EQ(card.CurrentFunction, 1);
    EXPECT_EQ(model->rowCount(), 3);

    // The key is cut to 12, which moves the function ahead of location 100. The current function
    // follows it from 1 to 0.
    card.EditKey2 = 12.7;
    card.SetFunctionKeys();
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Key2), ElementsAre(12, 12, 12, 100, 100, 200));
    EXPECT_EQ(card.CurrentFunction, 0);

    // The counts are the same before and after: with the current row set to 7, there is no row to
    // delete.
    card.DeleteCurrentRow();
    EXPECT_THAT(RowCounts(), ElementsAre(3, 2, 1));
    card.CurrentFunction = 2;
    card.DeleteCurrentFunction();
    EXPECT_EQ(card.CurrentFunction, 1);
    // Two functions are left, so the third call meets an empty card and must do nothing. Inserting
    // a row then fails too, as there is no function to put it in.
    for (int again = 0; again < 3; ++again)
        card.DeleteCurrentFunction();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(card.Model()->insertRows(0, 1));
}

TEST_F(CardFrame, ARowInsertedFirstKeepsItsFunctionsCoordinates)
{
    // Three ways to put a new row ahead of the old ones: through the model, by adding a function
    // under keys that exist, and by a pick at offset -5, below the first offset of 0. The
    // coordinates must not be taken from the blank first row when the function is written.
    const std::function<void()> insertions[] = {
        [&] { card.ShowCurrentFunction()->insertRows(0, 1); },
        [&] { card.AddFunction(); },
        [&] { card.AddPick(PickAt(card, 1, 100, -5, 0)); },
    };
    card.EditKey1 = 1;
    card.EditKey2 = 100;
    for (const auto& insert : insertions) {
        // Loading again undoes the previous insertion, so the count of rows is 3 in all three
        // cases.
        ASSERT_TRUE(Load(CardHead(Header, "CMP") + Functions));
        insert();
        ASSERT_TRUE(card.Write());
        EXPECT_THAT(folder.Read("card").toStdString(),
                    HasSubstr("\n1         100       3        1234567.8 7654321.2\n0.00"));
    }
}

TEST_F(CardFrame, TheModelEditsTheRowsOfTheShownFunction)
{
    ASSERT_TRUE(Load());
    card.CurrentFunction = 1;
    AuxiliaryModel& model = *card.ShowCurrentFunction();
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 34);
    EXPECT_EQ(model.headerData(21, Qt::Horizontal), "Time (ms)");
    EXPECT_EQ(model.index(0, CardColumn::SourceEasting).data(), "500.25");

    // The shown function has one row, at 70 ms. The new rows become 1 and 2, and removing row 0
    // then leaves just these two.
    ASSERT_TRUE(model.insertRows(1, 2));
    model.setData(model.index(2, CardColumn::Time), "3370.125");
    model.setData(model.index(2, CardColumn::SourceLocation), "101.5");
    // This column is not one the card can edit, so the value stays 0.
    model.setData(model.index(2, CardColumn::ExtraInt1), "5");
    ASSERT_TRUE(model.removeRows(0, 1));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Time), ElementsAre(50, 450, 0, 3370.125));
    // Giving one row the location 101.5 does not split the function; it still counts two rows.
    EXPECT_THAT(RowCounts(), ElementsAre(2, 2));
    EXPECT_EQ(card.GetPicks().back().SourceLocation, 101.5);
    EXPECT_EQ(card.GetPicks().back().ExtraInt1, 0);
    EXPECT_EQ(card.YAxisLimits(), (ValueRange{0, 4000}));
    EXPECT_EQ(card.FieldRange(RangeField::Location), (ValueRange{100, 200}));
    // The row that came with the northing -20 was removed, so the inserted rows must have taken
    // the function's coordinates.
    EXPECT_EQ(card.FieldRange(RangeField::Northing), (ValueRange{-20, 7654321.2}));
}

TEST_F(CardFrame, APickOnAPlotJoinsTheCurrentFunction)
{
    ASSERT_TRUE(Load(CardHead(Header, "Receiver") + Functions));
    card.CurrentFunction = 1;
    // The pick takes its keys and reference point from the current function, which is why it joins
    // that one and makes its count 2.
    const SeismicPick pick = SeismicPick::FromCard(card, card.CardType());
    EXPECT_EQ(QPointF(pick.ReferenceX, pick.ReferenceY), QPointF(500.25, -20));
    ASSERT_TRUE(card.AddPick(pick));
    EXPECT_THAT(RowCounts(), ElementsAre(2, 2));
}

TEST_F(CardFrame, AStationListIsSortedAndFilledByItsKeys)
{
    ReceiverStaticCard stations(&console, folder.Write("stations", "33 KAJ 3.0 Receiver Gains File\n0\n"));
    EXPECT_FALSE(stations.Load());

    folder.Write("stations", "receiver\n" + NumberLines({{2}, {9, 2}, {20, 1}, {10, 2}, {4, 1}, {10, 3}}));
    ASSERT_TRUE(stations.Load());
    const auto station = [&](int line, int location, double value) {
        return SeismicPick::FromStation(line, location, value, stations.SortKeys(), stations.CardType());
    };
    stations.AddPicks({station(9, 15, 4), station(9, 10, 5), station(9, 15, 6)});
    EXPECT_TRUE(stations.AddPick(station(4, 5, 7)));
    EXPECT_THAT(ValuesOf(stations, &SeismicPick::Static), ElementsAre(7, 3, 5, 6, 1));

    stations.EditKey1 = 12;
    stations.SetFunctionKeys();
    ASSERT_TRUE(stations.Write() && stations.Load());
    EXPECT_THAT(ValuesOf(stations, &SeismicPick::ReceiverLine), ElementsAre(9, 9, 9, 12, 12));
    EXPECT_THAT(ValuesOf(stations, &SeismicPick::Key2), ElementsAre(10, 15, 20, 5, 10));
}

TEST(SortKeyNames, AreThoseOfStoredFiles)
{
    // Names and codes do not map one to one. Code 5 reads back as 3, because the name is looked up
    // without knowing its code, and Pick time has a name but reads back as 0. Reading ignores
    // case.
    const std::tuple<int, const char*, int> cases[] = {
        {0, "Undefined", 0},         {1, "Field file number", 1}, {5, "CMP location", 3},
        {9, "Receiver location", 9}, {12, "Trace index", 12},     {19, "Source depth", 19},
        {32, "Undefined", 0},        {53, "Undefined", 0},        {68, "Weathering depth", 68},
        {71, "Pick time", 0},        {74, "Gather index", 74},    {75, "Undefined", 0},
    };
    for (const auto& [code, name, readBack] : cases) {
        EXPECT_EQ(CardText::HeaderKeyName(TraceHeaderKey{code}), name);
        EXPECT_EQ(KeyCode(CardText::HeaderKeyCode(QString(name).toUpper())), readBack);
    }
}
