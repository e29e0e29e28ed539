/*
 * Exercises the pick-time cards for first breaks, VSP first arrivals and horizons, mostly by
 * writing a card into a scratch folder, altering its bytes and loading it again. Two fixtures fill
 * a card with picks made through the library's own trace and pick types, while the horizon tests
 * start from literal file text. Messages gather in a recording console until it is cleared, so
 * tests clear it where an older message could satisfy a later check. Expected times follow from
 * simple arithmetic on shot and offset, so a pick taken from the wrong trace usually shows as a
 * wrong number.
 */
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/HorizonCard.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/seismic/SeismicData.h"

#include <gmock/gmock.h>

using enum TraceHeaderKey;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Keeps the order and number of the picks, so a matcher on the result checks sorting and
// completeness as well as the times.
std::vector<double> TimesOf(const std::vector<SeismicPick>& picks)
{
    std::vector<double> times;
    for (const SeismicPick& pick : picks)
        times.push_back(pick.Time);
    return times;
}

// Shot 10 has the times 20, 30 and 40 at offsets 100, 200 and 300, shot 20 has 30, 40 and 50, and
// shot 30 has 40, 50 and 60. Neighbouring shots share times, so a time identifies a pick only
// together with its shot or offset.
class FirstBreaks : public testing::Test
{
protected:
    /// Shots 10, 20 and 30, each with times of a tenth of the offset, plus its number.
    FirstBreaks()
    {
        // Records seek their picks under the keys of their dataset, so both sides start with the
        // same keys; a test can then change one without the other.
        data.SortKeys = card.SortKeys();
        data.GroupInterval = 100;
        std::vector<SeismicPick> picks;
        // Offsets and shots are added out of order, so the ascending order the tests expect has to
        // come from the card, not from the order of adding.
        for (const int offset : {300, 100, 200}) {
            for (const int shot : {20, 30, 10})
                picks.push_back(Pick(shot, offset, offset / 10 + shot));
        }
        card.AddPicks(picks);
    }

    static SeismicTrace Trace(int shot, float offset)
    {
        SeismicTrace trace = TraceAt(1, static_cast<float>(shot), offset);
        trace.Header.FieldFile = shot;
        // The integer division gives offsets 100 and 101 the same channel 1, and offsets 200 and
        // 250 the same channel 2. The test of replaced picks depends on such pairs.
        trace.Header.TraceNumber = trace.Header.Channel = static_cast<int>(offset) / 100;
        // Shots 10, 20 and 30 with channels 1 to 3 reach the locations 20, 30, 40, 50 and 60: five
        // different ones, the count that a test expects in the written header.
        trace.Header.ReceiverLocation = static_cast<float>(shot + 10 * trace.Header.Channel);
        // The easting equals the shot number, so shot 25 lies midway between shots 20 and 30 when
        // times are estimated between records.
        trace.Header.SourceEasting = trace.Header.ReceiverEasting = shot;
        return trace;
    }

    SeismicPick Pick(int shot, int offset, double time) const
    {
        SeismicPick pick(Trace(shot, static_cast<float>(offset)), card.SortKeys(), card.CardType());
        pick.Time = time;
        return pick;
    }

    SeismicRecord Shot(int shot, const std::vector<float>& offsets = {100})
    {
        SeismicRecord record;
        // The record points at the fixture's dataset instead of holding its own, so a change to
        // the keys or dimension there also reaches records made earlier.
        record.Dataset = &data;
        for (const float offset : offsets)
            record.AddTrace(Trace(shot, offset));
        return record;
    }

    // The folder and the console must be declared before the card, whose initializer uses both;
    // they are then also destroyed after it.
    ScratchFolder folder;
    RecordingConsole console;
    SeismicData data;
    FirstBreakTimes card{&console, folder.Path("card")};
};

class VspArrivals : public testing::Test
{
protected:
    static SeismicTrace Trace(float shot, float depth)
    {
        SeismicTrace trace = TraceAt(1, shot);
        trace.Header.VspMeasuredDepth = trace.Header.ReceiverDepth = depth;
        return trace;
    }

    // A failed ASSERT_TRUE in here returns from this helper alone: the test is marked as failed
    // but runs on.
    void Add(float shot, float depth, double time, RecordFlag flag = RecordFlag::OnSecondary)
    {
        SeismicPick pick(Trace(shot, depth), {SourceLine, SourceLocation, VspMeasuredDepth, None, flag},
                         card.CardType());
        pick.VspDepth = depth;
        pick.Time = time;
        // A time of 0 makes a pick that is present but not valid, which the tests use to follow
        // the flag through the file.
        pick.Valid = time > 0;
        ASSERT_TRUE(card.AddPick(pick));
    }

    ScratchFolder folder;
    RecordingConsole console;
    VspFirstArrivalTimes card{&console, folder.Path("card")};
};

} // namespace

// Two lines that pick one trace say two times at once: the card loads, with a warning that names both.
TEST_F(FirstBreaks, ATracePickedTwiceIsWarnedOfNamingBothLines)
{
    ASSERT_TRUE(card.Write());
    const QByteArray sound = folder.Read("card");
    ASSERT_TRUE(FirstBreakTimes(&console, folder.Path("card")).Load());
    EXPECT_EQ(console.WarningText(), "");

    // The file ends with a line break, so a list of n entries stands for n - 1 lines. The line
    // copied below is line n - 1, and its copy becomes line n, which is why the warning is sought
    // with these two numbers.
    const QList<QByteArray> lines = sound.split('\n'); // The last is empty.
    const QByteArray last = lines.at(lines.size() - 2);
    folder.Write("card", sound + last + "\n");
    ASSERT_TRUE(FirstBreakTimes(&console, folder.Path("card")).Load()) << console.Text();
    EXPECT_THAT(console.WarningText(),
                HasSubstr(QString("card, line %1: field file ").arg(lines.size()).toStdString()));
    EXPECT_THAT(console.WarningText(), HasSubstr(QString(" is picked a second time, as line %1 picked it.  "
                                                         "The pick of line %1 is used.")
                                                     .arg(lines.size() - 1)
                                                     .toStdString()));
}

TEST_F(FirstBreaks, ARecordGetsItsPicksUnderTheKeysOfItsDataset)
{
    EXPECT_THAT(TimesOf(card.PicksForGather(Shot(20))), ElementsAre(30, 40, 50));
    EXPECT_THAT(card.PicksForGather(Shot(21)), IsEmpty());
    // A record without traces has no header to take keys from and gets an empty result.
    EXPECT_THAT(card.PicksForGather(Shot(20, {})), IsEmpty());
    EXPECT_TRUE(card.PicksForGather(Shot(20)).front().Valid);

    // The card keeps its own sort keys here; only the dataset changes, and the picks are still
    // found under the new keys.
    data.SortKeys = {FieldFile, None, Offset, None, RecordFlag::OnSecondary};
    EXPECT_THAT(TimesOf(card.PicksForGather(Shot(30))), ElementsAre(40, 50, 60));
    // With the offset as primary key the record is a common-offset gather: offset 200 has the
    // times 30, 40 and 50 from shots 10, 20 and 30. The trace offset of 200.4 still finds the
    // picks at 200.
    data.SortKeys = {Offset, SourceLocation, None, None, RecordFlag::OnPrimary};
    EXPECT_THAT(TimesOf(card.PicksForGather(Shot(10, {200.4F}))), ElementsAre(30, 40, 50));
    // A pick added after a lookup must appear in the next one. It comes first because shot 5 sorts
    // before shot 10, and it gives the card, still sorted by shot, a fourth function.
    card.AddPick(Pick(5, 200, 1));
    EXPECT_THAT(TimesOf(card.PicksForGather(Shot(10, {200}))), ElementsAre(1, 30, 40, 50));
    EXPECT_EQ(card.FunctionCount(), 4);

    // Sorted by offset, the ten picks fall into three functions, 100, 200 and 300. The first pick
    // belongs to offset 100, whose times are 10 + shot: 20, 30 and 40.
    card.ChangeSortKeys(data.SortKeys);
    EXPECT_EQ(card.FunctionCount(), 3);
    EXPECT_THAT(TimesOf(card.RowsOfRecord(card.GetPicks().front())), ElementsAre(20, 30, 40));
    // Under this flag the record's own keys do not narrow the search: shot 77 has no picks, yet it
    // gets the nine of the fixture and the one added.
    data.SortKeys.Flag = RecordFlag::OnLastTrace;
    EXPECT_EQ(card.PicksForGather(Shot(77)).size(), 10U);
}

TEST_F(FirstBreaks, APickReplacesOnlyThatOfItsOwnTrace)
{
    EXPECT_EQ(card.GetPicks().size(), 9U);
    // Offset 250 gives the same channel and receiver location as 200, so this pick takes the place
    // of the one at 200. That is why deleting at offset 200 fails below and the shot ends with the
    // times 8 and 7.
    ASSERT_TRUE(card.AddPick(Pick(20, 250, 7)));
    // The two calls differ only in the offset of the new pick: 101 is refused for a pick at 100,
    // though both lie on channel 1. The time of the old pick, given as 0 instead of 30, plays no
    // part in finding it.
    EXPECT_FALSE(card.ReplacePick(Pick(20, 100, 0), Pick(20, 101, 8)));
    ASSERT_TRUE(card.ReplacePick(Pick(20, 100, 0), Pick(20, 100, 8)));
    EXPECT_FALSE(card.DeletePick(Pick(20, 200, 0)));
    ASSERT_TRUE(card.DeletePick(Pick(20, 300, 0)));
    EXPECT_THAT(TimesOf(card.PicksForGather(Shot(20))), ElementsAre(8, 7));
    // Eight picks are held at this point, so a false HasData does not mean that the card has no
    // picks.
    EXPECT_FALSE(card.HasData());

    // Row 1 lies within the function of shot 10, so its three picks become four rows, and a card
    // with such an inserted row can still be written.
    card.InsertRecord(1);
    EXPECT_EQ(card.FunctionRows(0).size(), 4U);
    EXPECT_TRUE(card.Write());
}

TEST_F(FirstBreaks, EstimatesTimesWithinAndBetweenRecords)
{
    // In shot 10, offset 250 lies midway between 30 at 200 and 40 at 300. Just past the last pick,
    // at 301, its time is held; at 350 there is no time.
    EXPECT_EQ(card.PickTimeInFunction(0, 250), 35);
    EXPECT_EQ(card.PickTimeInFunction(0, 301), 40);
    EXPECT_FALSE(card.PickTimeInFunction(0, 350));
    // Function 2 is shot 30, with 40 at offset 100 and 50 at 200, hence 45 at 150. The trace at
    // offset 50 lies too far before the first pick and is left out instead of getting a default
    // time.
    EXPECT_THAT(TimesOf(card.PicksFromFunction(Shot(99, {50, 150}), 2)), ElementsAre(45));

    data.Dimension = 2;
    // At offset 150 shot 20 gives 35 and shot 30 gives 45, so shot 25 between them gets 40. Offset
    // 400 is beyond the picks and yields nothing.
    EXPECT_THAT(TimesOf(card.EstimatePicksForGather(Shot(25, {150, 400}))), ElementsAre(40));
    data.Dimension = 3;
    EXPECT_THAT(TimesOf(card.EstimatePicksForGather(Shot(25, {150, 400}))), ElementsAre(40));
    // A shot that has picks of its own uses them: 25 lies between 20 and 30 of shot 10.
    EXPECT_THAT(TimesOf(card.EstimatePicksForGather(Shot(10, {150}))), ElementsAre(25));
    EXPECT_THAT(card.EstimatePicksForGather(Shot(15, {150})), IsEmpty());

    const auto neighbours = [&](int shot, NeighbourMode mode) {
        return TimesOf(card.NeighbourPicksAtTrace(Shot(shot, {110, 290, 310}), mode));
    };
    // Three traces yield two times, those of shot 10 at offsets 100 and 300. They are taken as
    // picked, since interpolating to offset 110 would give 21.
    EXPECT_THAT(neighbours(20, NeighbourMode::Previous), ElementsAre(20, 40));
    EXPECT_THAT(neighbours(15, NeighbourMode::Next), ElementsAre(30, 50));
    // Shots 10 and 20 are averaged at the same offsets: 20 and 30 give 25, 40 and 50 give 45.
    EXPECT_THAT(neighbours(15, NeighbourMode::Interpolated), ElementsAre(25, 45));
    // Shot 10 has no shot before it and shot 30 none after it. Interpolation needs both sides and
    // does not fall back on the one that exists.
    EXPECT_THAT(neighbours(10, NeighbourMode::Previous), IsEmpty());
    EXPECT_THAT(neighbours(30, NeighbourMode::Interpolated), IsEmpty());
}

TEST_F(FirstBreaks, LosesNoPickWithItsCountLinesAndSaysWhenItIsCut)
{
    ASSERT_TRUE(card.Write());
    QByteArrayList lines = folder.Read("card").split('\n');
    EXPECT_EQ(lines[7], "Number of receiver locations: 5 ");

    folder.Write("card", (lines.mid(0, 6) + lines.mid(9)).join('\n') + "\n\n");
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(card.GetPicks().size(), 9U);
    EXPECT_EQ(console.Text(), "");

    // Here the counts stay but most pick lines are gone, so the number read falls short of the
    // nine announced. The load still succeeds, with a warning.
    folder.Write("card", lines.mid(0, 12).join('\n'));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(console.WarningText(), HasSubstr("fewer picks"));
}

// A pick line cut short, or with its time blank, would be a pick at 0 ms: a step that reads the card refuses
// it by its line, and one that picks the card anew reads it so with a warning.
TEST_F(FirstBreaks, APickWithoutItsTimeIsRefusedByItsLineOrReadAs0WithAWarningWhereTheCardIsPickedAnew)
{
    ASSERT_TRUE(card.Write());
    const QByteArrayList lines = folder.Read("card").split('\n');
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(console.Text(), "");
    QByteArray blankTime = lines[10];
    blankTime.replace(111, 8, QByteArray(8, ' '));
    for (const QByteArray& line : {lines[10].left(lines[10].size() / 2), blankTime}) {
        QByteArrayList spoilt = lines;
        spoilt[10] = line;
        folder.Write("card", spoilt.join('\n'));
        console.Clear();
        EXPECT_FALSE(card.Load()) << line.toStdString();
        EXPECT_THAT(console.ErrorText(), HasSubstr("card, line 11: it holds no time in columns 112 to 119"));
        console.Clear();
        ASSERT_TRUE(card.Load(CardAccess::Edit));
        EXPECT_THAT(console.WarningText(),
                    HasSubstr("card, line 11: it holds no time in columns 112 to 119"));
        EXPECT_THAT(console.WarningText(), HasSubstr("which is read as 0 ms."));
        EXPECT_EQ(card.GetPicks().size(), 9U);
    }
}

TEST_F(FirstBreaks, ADescriptionMovesTheColumns)
{
    ASSERT_TRUE(card.Write());
    // A description that cannot be read costs one warning and the default columns apply: the last
    // pick, shot 30 at offset 300, still reads 60.
    folder.Write("card.fmt", "<FirstBreakTimeFormat><broken");
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(console.Warnings().size(), 1);
    EXPECT_EQ(card.GetPicks().back().Time, 60);

    CardColumnLayout layout = card.Layout();
    // Pointing the time at the offset's columns makes the last pick read 300 instead of 60, which
    // proves that the description is used on loading.
    layout.Set(CardField::Time, layout[CardField::Offset]);
    ASSERT_TRUE(FirstBreakTimeFormat(card.FileName()).Write(layout));
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(card.GetPicks().back().Time, 300);
}

TEST_F(VspArrivals, ATraceFindsItsDepthAsTheFileRoundedIt)
{
    for (const RecordFlag flag : {RecordFlag::OnPrimary, RecordFlag::OnEachTrace, RecordFlag::OnLastTrace}) {
        // The card outlives the loop body, so picks of the previous flag must go before the next
        // round.
        card.ClearRows();
        // Depth 304.8 is added twice, and the later time 1 replaces the 9.
        for (const auto& [depth, time] : {std::pair(609.64F, 3), {304.8F, 9}, {304.9F, 2}, {304.8F, 1}})
            Add(7.5, depth, time, flag);
        Add(2, 304.8F, 0, flag);
        ASSERT_TRUE(card.Write() && card.Load());

        EXPECT_EQ(card.PickTimeAtTrace(Trace(7.5, 304.8F)), 1);
        // 304.855 lies nearer to 304.9 than to 304.8, so the nearer depth wins, not the first one
        // within reach. Depth 305 is a tenth from 304.9 and finds nothing.
        EXPECT_EQ(card.PickTimeAtTrace(Trace(7.5, 304.855F)), 2);
        EXPECT_EQ(card.PickTimeAtTrace(Trace(7.5, 609.64F)), 3);
        EXPECT_FALSE(card.PickTimeAtTrace(Trace(7.5, 305)));
        EXPECT_FALSE(card.PickTimeAtTrace(Trace(7.6F, 304.8F)));
        EXPECT_THAT(TimesOf(card.PicksAtTrace(RecordAt(1, 7.5, {0}))), ElementsAre(1, 2, 3));
        // The pick with time 0 survives writing and loading as a row that is not valid.
        EXPECT_FALSE(card.PicksAtTrace(RecordAt(1, 2, {0})).front().Valid);
    }
    // The times stay below 10, so this axis spans the depths, with 609.64 rounded up to 700.
    EXPECT_EQ(card.YAxisLimits(), (ValueRange{0, 700}));
}

TEST_F(VspArrivals, WithoutAFlagAtTheEndOfTheLineTheLayoutsHolds)
{
    Add(1, 100, 0);
    ASSERT_TRUE(card.Write());
    // Only the length of the literal matters: it cuts the end of the line, flag included. The pick
    // was written as not valid, so a valid one after loading shows that a missing flag falls back
    // on the layout.
    QByteArray contents = folder.Read("card").chopped(QByteArray("100.000       0 \n").size());
    folder.Write("card", contents + "1\n");
    ASSERT_TRUE(card.Load());
    EXPECT_TRUE(card.GetPicks().front().Valid);
}

TEST(HorizonCard, KeepsThePicksOfEachHorizon)
{
    const ScratchFolder folder;
    const QByteArray contents = "8 KAJ 3.0 Horizon Picks File\n2\n"
                                "7         2         Top\n"
                                "          3         101                 812.50\n"
                                "          3         102                 816.25\n"
                                "9         1         Base\n"
                                "          4         7                   1200.00\n";
    // The card is given no console, so a load without trouble must get by without one.
    HorizonCard card(nullptr, folder.Write("card", contents));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(card.PicksOf(0),
                ElementsAre(testing::FieldsAre(3, 101, 812.5), testing::FieldsAre(3, 102, 816.25)));
    EXPECT_THAT(card.PicksOf(1), ElementsAre(testing::FieldsAre(4, 7, 1200)));
    // An index past the two horizons gives an empty list.
    EXPECT_TRUE(card.PicksOf(2).empty());
}

TEST(HorizonCard, ListsItsHorizonsAndSavesElsewhereWithoutTouchingItsFile)
{
    const ScratchFolder folder;
    // The word "pick" stands where numbers belong, so loading and saving must carry pick lines
    // along without reading them.
    const QByteArray contents =
        "horizon picks\n2\n7         2         Top\npick\npick\n9         1         Base\npick\n";
    HorizonCard card(nullptr, folder.Write("card", contents));
    // The second load must replace the horizons of the first, or each would be listed twice below.
    ASSERT_TRUE(card.Load() && card.Load() && card.SaveAs(folder.Path("copy")));
    EXPECT_THAT(card.Horizons(),
                ElementsAre(testing::FieldsAre(7, "Top", 2), testing::FieldsAre(9, "Base", 1)));
    EXPECT_EQ(folder.Read("card"), contents);
    EXPECT_EQ(folder.Read("copy"), contents);
}

// A first-break file has the header line of a VSP first-arrival file, but other columns.
TEST_F(FirstBreaks, IsRefusedWhereAVspFirstArrivalFileBelongs)
{
    ASSERT_TRUE(card.Write());
    VspFirstArrivalTimes arrivals(&console, folder.Path("card"));
    EXPECT_FALSE(arrivals.Load());
    EXPECT_THAT(
        console.ErrorText(),
        testing::AllOf(HasSubstr(folder.Path("card").toStdString() + ", line 10: the "),
                       HasSubstr("does not fit the columns of a VSP first-arrival file, which the VSP "
                                 "First Arrival Times step names"),
                       HasSubstr("The file will not be loaded.")));

    // With its description, the file says what it is.
    ASSERT_TRUE(FirstBreakTimeFormat(folder.Path("card")).Write(CardColumnLayout().SetFirstBreakDefaults()));
    console.Clear();
    EXPECT_FALSE(arrivals.Load());
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("card.fmt as a first-break file of the First Break Times step, not a file of VSP "
                          "first arrivals."));
}

// A count that is no number would leave the progress without a total and hide a damaged header.
TEST_F(VspArrivals, ACountOfPicksThatIsNoCountIsRefusedByItsLine)
{
    Add(1, 100, 250);
    ASSERT_TRUE(card.Write());
    QByteArray contents = folder.Read("card");
    const qsizetype count = contents.indexOf("Number of first break picks:");
    const qsizetype end = contents.indexOf('\n', count);
    contents.replace(count, end - count, "Number of first break picks:  sixty");
    folder.Write("card", contents);
    EXPECT_FALSE(card.Load());
    EXPECT_THAT(
        console.ErrorText(),
        HasSubstr(", line 9: the number of first break picks reads \"sixty\", which is no count.  The "
                  "file will not be loaded."));
}

TEST_F(VspArrivals, ALineThatDoesNotFitTheColumnsIsRefusedByItsNumber)
{
    Add(1, 100, 250);
    Add(1, 200, 300);
    ASSERT_TRUE(card.Write());
    QByteArray contents = folder.Read("card");
    // The search starts before the final line break and so finds the one that precedes the last
    // line; the next byte is the start of the second pick.
    const qsizetype second = contents.lastIndexOf('\n', contents.size() - 2) + 1;
    contents.replace(second + 117, 8, "25O.00  "); // the pick time, with a letter O
    folder.Write("card", contents);
    EXPECT_FALSE(card.Load());
    EXPECT_THAT(
        console.ErrorText(),
        HasSubstr(", line 11: the pick time in columns 118-125 reads \"25O.00\", which is no number"));
}

// A pick without its time would be an arrival at 0 ms, and one before the shot is none: a job refuses both
// by their line, where an editor reads them as they stand.
TEST_F(VspArrivals, APickWithoutATimeOrBeforeTheShotIsRefusedByItsLine)
{
    Add(1, 100, 250);
    Add(1, 200, 300);
    ASSERT_TRUE(card.Write());
    const QByteArray written = folder.Read("card");
    const qsizetype second = written.lastIndexOf('\n', written.size() - 2) + 1;
    for (const auto& [time, refusal] :
         {std::pair("        ", ", line 11: it holds no pick time in columns 118-125"),
          {"-1.00   ", ", line 11: the pick time -1 ms in columns 118-125 lies before "
                       "the shot"}}) {
        console.Clear();
        // Both times are padded to eight characters, so the other columns stay put, and the change
        // is made to a copy so that each case starts from the unspoilt card.
        folder.Write("card", QByteArray(written).replace(second + 117, 8, time));
        EXPECT_FALSE(card.Load());
        EXPECT_THAT(console.ErrorText(), HasSubstr(refusal));
        EXPECT_TRUE(card.Load(CardAccess::Edit));
    }
}
