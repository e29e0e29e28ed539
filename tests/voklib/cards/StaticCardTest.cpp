/*
 * Tests the cards that hold static corrections by line and station, by field file or by trace.
 * Cards are filled from file text, from records or through the table an editor shows, then written
 * and compared byte for byte or loaded and asked for single statics. A static holds only at its
 * own station: a lookup that finds none gives 0 and does not interpolate. Saving can be checked
 * ahead without touching the file, and a load that is refused names the line at fault.
 */
#include "voklib/cards/StaticCard.h"

#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/AuxiliaryModel.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class Statics : public testing::Test
{
protected:
    ScratchFolder folder;
    RecordingConsole console;
};

} // namespace

TEST_F(Statics, HoldOnlyAtTheirStations)
{
    ReceiverStaticCard card(
        &console,
        folder.Write("card",
                     "receiver\n" +
                         NumberLines({{3}, {12, 1}, {102, 7}, {4, 1}, {100, 3}, {12, 1}, {99.005, -23}})));
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(card.FunctionCount(), 2);
    for (const auto& [line, location, time] :
         {std::tuple(12, 102, 7), {12, 99, -23}, {12, 100, 0}, {5, 100, 0}})
        EXPECT_EQ(card.StaticForKeys(line, location), time);
    // With statics from -23 to 7 the axis is symmetric about 0. Where no static is positive, as in
    // the next test, it ends at 0.
    EXPECT_EQ(card.YAxisLimits(), (ValueRange{-30, 30}));
}

TEST_F(Statics, AJobsRecordsAreWrittenOnceEachAndInTheDefaultColumns)
{
    CardColumnLayout layout = CardColumnLayout().SetStaticsDefaults();
    // The card is given other columns for the static, yet the file below has it in the default
    // place: this layout does not govern writing.
    layout.Set(CardField::Value, {51, 9});
    CmpStaticCard card(&console, folder.Path("card"), layout);
    card.AddStaticRecords(
        {{{.Line = 2, .Location = 7, .Static = 1}, {.Line = 1, .Location = 8, .Static = -3}}});
    card.AddStaticRecord({.Line = 2, .Location = 7, .Easting = 10, .Northing = 20, .Static = -47});
    ASSERT_TRUE(card.Write());
    EXPECT_EQ(folder.Read("card"), "2 KAJ 3.0 CMP Statics File\n2\n"
                                   "1         1        \n8         -3.00     0.00      0.00     \n"
                                   "2         1        \n7         -47.00    10.00     20.00    \n");
    EXPECT_EQ(card.YAxisLimits(), (ValueRange{-50, 0}));
}

// What a solution leaves of a static of 0, a float's rounding of about 1e-6 ms, is 0.00 to the card; a static
// that its columns cannot hold is refused before the file is touched, and says so without writing.
TEST_F(Statics, TheRoundingOfASolutionIsWrittenAsZeroAndWhatCannotBeWrittenIsRefusedAhead)
{
    const QString path = folder.Write("card", "old");
    ReceiverStaticCard card(&console, path);
    // Both signs are tried because a tiny negative number, plainly formatted, would come out as
    // -0.00.
    card.AddStaticRecords({{{.Line = 1, .Location = 4, .Static = -0.000000953674},
                            {.Line = 1, .Location = 5, .Static = 0.000000953674}}});
    ASSERT_TRUE(card.CanSaveWithBackup()) << console.ErrorText();
    EXPECT_EQ(folder.Read("card"), "old");
    ASSERT_TRUE(card.SaveWithBackup()) << console.ErrorText();
    EXPECT_EQ(folder.Read("card"), "2 KAJ 3.0 Receiver Statics File\n1\n1         2        \n"
                                   "4         0.00      0.00      0.00     \n"
                                   "5         0.00      0.00      0.00     \n");

    const QByteArray saved = folder.Read("card");
    // This easting needs ten digits before any decimals, more than its columns hold.
    card.AddStaticRecord({.Line = 1, .Location = 6, .Easting = 5e9, .Static = 1});
    EXPECT_FALSE(card.CanSaveWithBackup());
    EXPECT_THAT(console.ErrorText(), testing::HasSubstr("\"5000000000\" is too wide"));
    EXPECT_EQ(folder.Read("card"), saved);
    // The backup still holds the text from before the first save, so the refused check did not
    // replace it with the newer card.
    EXPECT_EQ(folder.Read("card.bak"), "old");
}

TEST_F(Statics, AFieldFileIsSoughtOnAllLinesInOrder)
{
    FieldFileStaticCard card(
        &console,
        folder.Write("card",
                     "field file\n" +
                         NumberLines({{2}, {9, 2}, {30, 1, 5, 5}, {10, 2}, {4, 2}, {20, 3}, {30, 4}})));
    ASSERT_TRUE(card.Load());
    for (const auto& [fieldFile, time] : {std::pair(10, 2), {20, 3}, {30, 4}, {25, 0}, {40, 0}})
        EXPECT_EQ(card.StaticForSecondKey(fieldFile), time);
    ASSERT_TRUE(card.Write());
    // The two extra numbers on the row of field file 30 are not written back.
    EXPECT_FALSE(folder.Read("card").contains("5.00"));
}

TEST_F(Statics, ATraceTypedIntoTheTableIsSaved)
{
    UniqueTraceIdStaticCard card(&console, folder.Path("card"));
    card.AddTraceStatic(9, -12.3456);
    // The table edits the card's own rows, so what is typed into it is written without a further
    // call.
    AuxiliaryModel& table = *card.ShowCurrentFunction();
    // The new row goes after trace 9 though its key will be 5. Loading sorts them, so the static 2
    // of trace 5 comes first below.
    ASSERT_TRUE(table.insertRows(1, 1));
    table.setData(table.index(1, card.XColumn()), "5");
    table.setData(table.index(1, card.YColumn()), "2");

    ASSERT_TRUE(card.Write());
    // The per-trace card keeps three decimals.
    EXPECT_THAT(folder.Read("card").toStdString(), testing::HasSubstr("\n9         -12.346  \n"));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Static), ElementsAre(2, testing::DoubleNear(-12.346, 1e-9)));
    EXPECT_EQ(card.StaticForKey(5), 2);
    EXPECT_EQ(card.StaticForKey(6), 0);
}

// Each line of a card of one line of two stations, typed as it stands, with one field spoilt: what the
// refusal says of the line it names. A blank, a station that no survey reaches, and a station given twice,
// whose second static would be lost, are refused there; the same card as written loads without a word.
TEST_F(Statics, ABlankFieldAFarStationOrAStationGivenTwiceRefusesTheFileWithItsLine)
{
    const auto card = [](const char* count, const char* line, const char* first, const char* second) {
        return QByteArray("2 KAJ 3.0 Receiver Statics File\n") + count + "\n" + line + "\n" + first + "\n" +
               second + "\n";
    };
    // The blanks matter, as fields are read by column: the station starts in column 1 and the
    // static in column 11.
    const char* const first = "100       -3.00     10.00     20.00    ";
    const char* const second = "101       4.00      11.00     20.00    ";
    ASSERT_TRUE(
        ReceiverStaticCard(&console, folder.Write("card", card("1", "7         2", first, second))).Load());
    EXPECT_EQ(console.Text(), "");

    // In the first case the line after the blank count is tried as the count, so the message names
    // both lines. In the second the line number is blank though its count is there. The fourth
    // line ends after the station, before the static's columns begin.
    const struct
    {
        QByteArray File;
        const char* Says;
    } spoilt[] = {
        {card(" ", "7         2", first, second),
         "card, line 2: it is blank where the number of functions belongs, and line 3, read in its "
         "place, holds more than a count."},
        {card("1", "          2", first, second), "card, line 3: it holds no line number in columns 1 to 9"},
        {card("1", "7         2", "          -3.00", second),
         "card, line 4: the static -3.00 has no station in columns 1 to 9"},
        {card("1", "7         2", "100", second),
         "card, line 4: the station 100 has no static in columns 11 to 19"},
        {card("1", "7         2", first, "1e30      4.00"),
         "card, line 5: the function of line 7 holds the station 1e+30, but a station must "
         "lie between -1e+09 and 1e+09."},
        {card("1", "7         2", first, "100       4.00"),
         "card, line 5: the function of line 7 gives the station 100 a second time, as line 4 did; a function "
         "gives each station once."},
    };
    for (const auto& [file, says] : spoilt) {
        console.Clear();
        EXPECT_FALSE(ReceiverStaticCard(&console, folder.Write("card", file)).Load()) << file.toStdString();
        EXPECT_THAT(console.ErrorText(), testing::HasSubstr(says)) << file.toStdString();
    }
}
