/*
 * Tests the steps that kill, reverse, revive and interpolate whole traces. Most tests build one
 * record in which a trace's samples tell its number, set trace types where needed, run a single
 * step and read back the types and first samples. Kill and reverse choose their traces by rows of
 * header ranges, which a helper spells out as numbered parameters; the same rows are also filled
 * in through the dialog and from a trace list on disk. Revive and interpolation work on runs of
 * dead traces, so their cases are written as lists of types.
 */
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/editing/SbInterpolateTraces.h"
#include "steps/editing/SbKillTraces.h"
#include "steps/editing/SbReverseTraces.h"
#include "steps/editing/SbRevive.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/Refusals.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/EditCard.h"

#include <QTableWidget>

#include <gmock/gmock.h>

using enum TraceHeaderKey;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// One level of a row: a header key and the range its value must lie in, both ends included. With
// the key None the range is not read.
struct Range
{
    TraceHeaderKey Key = None;
    double Start = 0, Stop = 0;
};

// Spells rows out as the parameters a flow would hold. Levels left out of a row are
// value-initialised to the key None, so a test names just the levels it needs.
Settings Rows(const std::vector<std::array<Range, 3>>& rows)
{
    Settings settings = {{"NumberOfRows", int(rows.size())}};
    for (int number = 1; const auto& row : rows) {
        for (int level = 0; const Range& range : row) {
            const auto name = [&](const char* part) {
                // Level name, part and row number from 1 make up the name: the second level of row
                // 2 gives SecondaryRangeStop2.
                return QString(HeaderRangeStep::LevelNames[level]) + part + QString::number(number);
            };
            // A level without a key is written as well, so the step finds a full set of values for
            // the number of rows announced.
            settings.insert(settings.end(), {{name("Header"), range.Key},
                                             {name("RangeStart"), range.Start},
                                             {name("RangeStop"), range.Stop}});
            ++level;
        }
        ++number;
    }
    return settings;
}

/// Field file 101, channels 1 to 8; trace k holds k + 0.1 throughout.
TestData Channels(int count = 8)
{
    std::vector<std::vector<double>> traces;
    for (int trace = 1; trace <= count; ++trace)
        traces.push_back(std::vector<double>(4, trace + 0.1));
    // The tests below rely on the channels being numbered from 1 in the order of the traces.
    TestData data = MakeTraces(traces);
    return data.Change([](SeismicTrace& trace) { trace.Header.FieldFile = 101; });
}

// Reads the first record, the one these tests build, in trace order.
std::vector<int> TraceTypes(const TestData& data)
{
    std::vector<int> types;
    for (const SeismicTrace& trace : data.Records.at(0).Traces())
        types.push_back(trace.Header.TraceType);
    return types;
}

// One sample is enough to identify a trace, as those from Channels hold the same value throughout.
std::vector<double> FirstSamples(const TestData& data)
{
    std::vector<double> samples;
    for (const SeismicTrace& trace : data.Records.at(0).Traces())
        samples.push_back(trace.Samples()[0]);
    return samples;
}

// The list sets both the number of traces and their types: {1, 2, 1} makes three traces with the
// middle one dead, holding 1.1, 2.1 and 3.1.
TestData WithTypes(const std::vector<int>& types)
{
    TestData data = Channels(static_cast<int>(types.size()));
    for (int trace = 0; trace < std::ssize(types); ++trace)
        data.Trace(0, trace).Header.TraceType = types[trace];
    return data;
}

// A decimal such as 1.1 differs between float and double, and ElementsAre compares exactly, so
// expected values must go through float first.
constexpr float Rounded(double value) { return static_cast<float>(value); }

} // namespace

TEST(KillTraces, KillsWhereSomeRowHolds)
{
    // Returns the channels of the killed traces in trace order, which shows both what was hit and
    // what was spared.
    const auto killed = [](const Settings& rows) {
        std::vector<int> channels;
        const JobOutput output = RunStep<SbKillTraces>(Channels(), rows);
        for (const SeismicTrace& trace : output.Records[0].Traces())
            if (trace.Header.TraceType == KilledTraceType)
                channels.push_back(trace.Header.Channel);
        return channels;
    };
    EXPECT_THAT(killed(Rows({})), ElementsAre());
    // The levels of a row must hold together: field file 101 fits all eight traces, and channel 5
    // narrows them to one.
    EXPECT_THAT(killed(Rows({{{{FieldFile, 101, 101}, {Channel, 5, 5}}}})), ElementsAre(5));
    // A row whose first level has no key selects nothing, even though its second level would fit
    // all the channels.
    EXPECT_THAT(killed(Rows({{{{None}, {Channel, 1, 8}}}})), ElementsAre());
    EXPECT_THAT(killed(Rows({{{{Channel, 5, 5}}}})), ElementsAre(5));
    // Rows add up: the first takes 2 and 3, the second 3 and 4. The unused level in the middle of
    // the second row does not stop its third level from being read.
    EXPECT_THAT(killed(Rows({{{{Channel, 2, 3}}}, {{{Channel, 3, 4}, {None, 9, 9}, {FieldFile, 100, 101}}}})),
                ElementsAre(2, 3, 4));
    // Announcing a row without giving its values is refused rather than filled with defaults.
    EXPECT_THAT(TryStep<SbKillTraces>(Channels(), {{"NumberOfRows", 1}}).Console,
                HasSubstr("the flow gives fewer"));
}

// A crossed range at a level with a key would kill nothing; one at a level of no key is not read.
TEST(KillTraces, RefusesACrossedRangeOfAKey)
{
    const Refusal refused[] = {
        {[] {
             return TryStep<SbKillTraces>(Channels(), Rows({{{{Channel, 20, 10}}}}));
         },
         "Kill Traces: PrimaryRangeStop1 must be at least PrimaryRangeStart1, at 20, not 10: the range holds "
         "no value."},
        {[] {
             // The first row is in order, so the message has to name the level and the row number
             // of the crossed range, not just the first range it finds.
             return TryStep<SbKillTraces>(
                 Channels(), Rows({{{{Channel, 1, 2}}}, {{{Channel, 1, 8}, {FieldFile, 102, 101}}}}));
         },
         "SecondaryRangeStop2 must be at least SecondaryRangeStart2, at 102, not 101"},
    };
    ExpectRefused(refused);
    const Taken taken[] = {
        {[] {
             // Equal ends hold one value and are in order. That no trace has channel 10 does not
             // matter: the check looks at the range, not the data.
             return TryStep<SbKillTraces>(Channels(), Rows({{{{Channel, 10, 10}}}}));
         },
         ""},
        {[] {
             return TryStep<SbKillTraces>(Channels(), Rows({{{{Channel, 1, 8}, {None, 102, 101}}}}));
         },
         ""},
        {[] {
             // Without a first key the row selects nothing, and its crossed range is still no
             // reason to refuse.
             return TryStep<SbKillTraces>(Channels(), Rows({{{{None, 20, 10}}}}));
         },
         ""},
    };
    ExpectTaken(taken);
}

TEST(KillTraces, MarksTheTraceAndZeroesItOnRequest)
{
    const Settings row = Rows({{{{Channel, 2, 2}}}});
    TestData input = Channels(3);
    // The third trace arrives already killed and lies outside the row, to tell the step's own
    // kills from earlier ones.
    input.Trace(0, 2).Header.TraceType = KilledTraceType;

    for (const bool zero : {true, false}) {
        Settings settings = row;
        settings.push_back({"SetToZero", zero});
        const JobOutput output = RunStep<SbKillTraces>(input, settings);
        EXPECT_THAT(TraceTypes(output), ElementsAre(1, KilledTraceType, KilledTraceType));
        // A kill leaves 34 in UserDefined6 besides changing the trace type.
        EXPECT_EQ(output.Trace(0, 1).Header.UserDefined6, 34);
        EXPECT_EQ(output.Trace(0, 2).Header.UserDefined6, 0) << "only marked by the step when it kills";
        // Zeroing is tied to the step's own kills as well: the third trace keeps its 3.1 even when
        // SetToZero is on.
        EXPECT_THAT(FirstSamples(output), ElementsAre(Rounded(1.1), zero ? 0 : Rounded(2.1), Rounded(3.1)));
    }
}

TEST(KillTraces, AValueGoesToTheNextRowOfItsColumnWhateverItsNumber)
{
    SbKillTraces step;
    // Starts are appended in the order they arrive: Start3 comes first and fills row 1 with 30,
    // then Start1 fills row 2 with 10. Settings must therefore be given in row order, as the
    // helper Rows does.
    step.SetParameters(
        {{"NumberOfRows", 2}, {"PrimaryRangeStart3", 30}, {"PrimaryRangeStart1", 10}, {"SetToZero", false}});
    EXPECT_THAT(step.Levels[0].Starts, ElementsAre(30, 10));
    EXPECT_FALSE(step.SetToZero);

    StepParameterList parameters;
    // On the way out the rows are numbered afresh from 1, so the value read as PrimaryRangeStart3
    // is now listed as PrimaryRangeStart1.
    step.GetParameters(parameters);
    EXPECT_EQ(parameters[0].Name, "SetToZero");
    EXPECT_EQ(parameters[0].Type, ParameterType::Boolean);
    EXPECT_EQ(parameters[2].Name, "PrimaryRangeStart1");
    EXPECT_EQ(parameters[2].Type, ParameterType::Integer);
}

TEST(ReverseTraces, ReversesMatchingTracesOnceAndTwiceRestores)
{
    // Channel 3 fits both rows. Reversing it once per row would give back +3.1, so a trace must be
    // reversed once however many rows hold.
    const Settings rows = Rows({{{{Channel, 2, 3}}}, {{{Channel, 3, 3}}}});
    const JobOutput once = RunStep<SbReverseTraces>(Channels(4), rows);
    EXPECT_THAT(FirstSamples(once), ElementsAre(Rounded(1.1), -Rounded(2.1), -Rounded(3.1), Rounded(4.1)));
    // The header keeps no trace of the reversal, so a second run selects the same traces and turns
    // them back.
    EXPECT_EQ(once.Trace(0, 1).Header, Channels(4).Trace(0, 1).Header);
    EXPECT_THAT(FirstSamples(RunStep<SbReverseTraces>(once, rows)),
                ElementsAre(Rounded(1.1), Rounded(2.1), Rounded(3.1), Rounded(4.1)));
}

TEST(TraceTable, TheDialogFillsColumnsAndImportsTraceLists)
{
    TestJob job;
    // Prepares the trace list to be imported: field file 101 with channels 5 and 6, saved to disk
    // before the dialog opens.
    TraceKillCard card(&job.Console, job.Project.Path("Auxiliary/kill.txt"));
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    for (const int channel : {5, 6}) {
        SeismicPick pick;
        pick.TraceIndex = pick.Channel = channel;
        pick.FieldFile = 101;
        card.AddPick(pick);
    }
    ASSERT_TRUE(card.SaveWithBackup());

    ScriptedPrompts prompts;
    // The prompts hand out these paths in order, so the first Load meets the absent file and the
    // second the saved list.
    prompts.Paths =
        QStringList{job.Project.Path("Auxiliary/absent.txt"), job.Project.Path("Auxiliary/kill.txt")};
    SbKillTraces step;
    step.SetDefaults(&job.Console, {});
    // The first function opens the dialog and blocks until it closes; the second works its
    // controls in the meantime and has to end with Ok.
    InModalDialog([&] { step.EditParameters(); },
                  [&](const Driver& dialog) {
                      for (int row = 0; row < 5; ++row)
                          dialog.Click("AddRow");
                      // FillColumn works on the column of the current cell, so the cell must be
                      // set before the click. Column 1 holds the first level's range starts.
                      dialog.Find<QTableWidget>("Table").setCurrentCell(0, 1);
                      InModalDialog([&] { dialog.Click("FillColumn"); },
                                    [](const Driver& fill) {
                                        fill.Click("PatternFill");
                                        // Starting at 100 in steps of 10 with a pattern of 3 gives
                                        // 100, 110, 120.
                                        fill.Type("Value", "100");
                                        fill.Type("Increment", "10");
                                        fill.Type("Pattern", "3");
                                        fill.Click("Apply");
                                    });
                      // Column 3 holds the second level's header key.
                      dialog.Find<QTableWidget>("Table").setCurrentCell(0, 3);
                      InModalDialog([&] { dialog.Click("FillColumn"); },
                                    [](const Driver& fill) {
                                        fill.Choose("Header", "Channel");
                                        fill.Click("Apply");
                                    });
                      dialog.Click("DeleteRow");
                      dialog.Type("Table_3_1", "0");
                      // The failed import may leave an error in the console but must not disturb
                      // the table or keep the next one from working.
                      dialog.Click("Load");
                      dialog.Click("Load");
                      // The box is on when the dialog opens, so one click turns it off, as checked
                      // below.
                      dialog.Click("SetToZero");
                      SavePicture(dialog.Window(), "kill-traces");
                      dialog.Click("Ok");
                  });
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("absent.txt does not exist at the specified location"));
    EXPECT_FALSE(step.SetToZero);
    EXPECT_EQ(step.NumberOfRows, 5);
    // The three filled rows come first, without a first key since that column was not filled; the
    // two imported rows follow with FieldFile.
    EXPECT_THAT(step.Levels[0].Keys, ElementsAre(None, None, None, FieldFile, FieldFile));
    EXPECT_THAT(step.Levels[0].Starts, ElementsAre(100, 110, 120, 101, 101));
    EXPECT_THAT(step.Levels[1].Keys, ElementsAre(Channel, Channel, Channel, Channel, Channel));
    // An imported row carries its pick's channel at the second level: 5 and 6. The filled rows
    // were given a key there but no range, which leaves 0.
    EXPECT_THAT(step.Levels[1].Stops, ElementsAre(0, 0, 0, 5, 6));
    EXPECT_THAT(step.Levels[2].Keys, Each(None));
}

TEST(Revive, RunsLongerThanTheCountStayDead)
{
    // Gives the trace types after the step; the samples play no part here.
    const auto revived = [](const std::vector<int>& types, int minimum) {
        return TraceTypes(RunStep<SbRevive>(WithTypes(types), {{"MinimumDeadTraces", minimum}}));
    };
    EXPECT_THAT(revived({1, 1, 1, 34, 1, 1, 1, 2, 1, 1}, 2), ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    // Neighbouring dead traces of different types count as one run: 3 and 34 make two, which is
    // not above the count of 2.
    EXPECT_THAT(revived({1, 1, 1, 3, 34, 1}, 2), ElementsAre(1, 1, 1, 1, 1, 1));
    // The run of three stays dead, while the single dead trace at the end of the record is revived
    // without a live one after it.
    EXPECT_THAT(revived({1, 1, 1, 2, 2, 2, 1, 1, 1, 2}, 2), ElementsAre(1, 1, 1, 2, 2, 2, 1, 1, 1, 1));
    // A count of 0 still revives dead traces that stand alone; the next case shows that two in a
    // row stay dead.
    EXPECT_THAT(revived({1, 1, 1, 2, 1, 2}, 0), ElementsAre(1, 1, 1, 1, 1, 1));
    EXPECT_THAT(revived({1, 1, 1, 2, 2, 1}, 0), ElementsAre(1, 1, 1, 2, 2, 1));
    // Types 0 and 5 are not taken for dead: as runs of one they would otherwise have become 1.
    EXPECT_THAT(revived({0, 1, 5}, 2), ElementsAre(0, 1, 5));
}

TEST(InterpolateTraces, FillsGapsOfOneAndTwoFromTheirLiveNeighbours)
{
    enum { L = 1, D = 2 };
    // Returns samples and types together, since a filled trace must also be marked live and an
    // unfilled one must stay dead.
    const auto interpolated = [](const std::vector<int>& types) {
        const JobOutput output = RunStep<SbInterpolateTraces>(WithTypes(types));
        return std::pair(FirstSamples(output), TraceTypes(output));
    };
    // Weights by distance in a gap of two: the nearer live trace counts twice. From 2.1 and 5.1
    // this gives (4.2 + 5.1) / 3 = 3.1.
    const auto third = [](double near, double far) {
        return Rounded((2 * Rounded(near) + Rounded(far)) / 3);
    };

    // A gap of one takes the mean of its two neighbours: (1.1 + 3.1) / 2 = 2.1.
    EXPECT_EQ(interpolated({L, D, L}),
              std::pair(std::vector<double>{Rounded(1.1), 2.1F, Rounded(3.1)}, std::vector<int>{L, L, L}));
    auto [samples, types] = interpolated({L, L, D, D, L, L});
    EXPECT_THAT(samples, ElementsAre(Rounded(1.1), Rounded(2.1), third(2.1, 5.1), third(5.1, 2.1),
                                     Rounded(5.1), Rounded(6.1)));
    EXPECT_THAT(types, Each(L));
    // With a single live trace before the gap and three after it, the dead trace next to the three
    // is filled, (2 x 4.1 + 1.1) / 3 = 3.1; the other stays dead and comes out as zeros.
    std::tie(samples, types) = interpolated({L, D, D, L, L, L});
    EXPECT_THAT(samples,
                ElementsAre(Rounded(1.1), 0, third(4.1, 1.1), Rounded(4.1), Rounded(5.1), Rounded(6.1)));
    EXPECT_THAT(types, ElementsAre(L, D, L, L, L, L));
    // The mirror image: now the left side has the live traces, and the first of the two dead ones
    // is filled.
    std::tie(samples, types) = interpolated({L, L, L, D, D, L});
    EXPECT_THAT(samples,
                ElementsAre(Rounded(1.1), Rounded(2.1), Rounded(3.1), third(3.1, 6.1), 0, Rounded(6.1)));
    // Three dead traces in a row are too many: all stay unfilled and are zero in the output.
    EXPECT_THAT(interpolated({L, D, D, D, L}).first, ElementsAre(Rounded(1.1), 0, 0, 0, Rounded(5.1)));
    // At either end of the record a dead trace has a live neighbour on one side alone, and is not
    // filled.
    EXPECT_THAT(interpolated({D, L, L}).second, ElementsAre(D, L, L));
    EXPECT_THAT(interpolated({L, D}).first, ElementsAre(Rounded(1.1), 0));
}

// Both build traces out of their neighbours sample by sample.
TEST(TraceInterpolations, RefuseARecordWhoseTracesStartAtDifferentTimes)
{
    TestData input =
        MakeGathers({.Traces = 4, .Samples = 64}, [](auto&, double time) { return Sine(time, 20); });
    // Gives the interpolation of gaps a trace to rebuild, between neighbours whose start times
    // differ.
    input.Trace(0, 1).Header.TraceType = DeadTraceType;
    // One trace 8 ms late is enough: the same sample index would then stand for different times in
    // the traces being combined.
    input.Trace(0, 2).Header.StartTime = 8;
    for (const JobOutput& output : {TryStep<SbInterpolateTraces>(input), TryStep<SbFXTraceInterp>(input)}) {
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console,
                    HasSubstr("record 1 holds traces that start at different times, from 0 to 8 ms"));
    }
}
