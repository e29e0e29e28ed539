/*
 * Runs the velocity-analysis steps on synthetic gathers whose true velocity or eta is known
 * beforehand and checks the panels, trace headers, dataset description and console text they
 * produce. Helpers build a TestData, RunStep or TryStep runs one step on it, and a TestJob takes
 * over where a mute or velocity card must be linked or a step is chosen by its code. In a
 * semblance or stack panel a trace is one trial value and a sample is one time; in a dispersion
 * image a trace is one frequency and a sample one velocity, the fastest first. Every test builds
 * its own input, so none depends on another having run.
 */
#include "Gathers.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/Phasor.h"
#include "steps/velocity/SbConstVelStk.h"
#include "steps/velocity/SbConstantEtaStacks.h"
#include "steps/velocity/SbEtaSemblance.h"
#include "steps/velocity/SbMasw.h"
#include "steps/velocity/SbSemblance.h"
#include "support/flow/StretchMuteEdges.h"

#include <gmock/gmock.h>

#include <bit>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <vector>

using namespace testing;
using enum TraceHeaderKey;

namespace {

// A sample index, not a time: at 2 ms a sample, 500 * 2 = 1000 ms. It holds only for traces that
// start at 0 ms with that interval.
constexpr int OneSecond = 500;
constexpr GatherShape FarOffsets{.Traces = 12, .Samples = 1000, .OffsetInterval = 180};

// The result refers into the panel, so the panel must outlive it or the caller must copy the
// trace. The panel needs at least one trace, as there is no end iterator to dereference; of equal
// values the first trace wins.
const SeismicTrace& StrongestAtOneSecond(const SeismicRecord& panel)
{
    return *std::ranges::max_element(panel, {}, [](auto& trace) { return trace.Samples()[OneSecond]; });
}

// Of each record's first trace; -1 for a record without traces.
std::vector<double> ByRecord(const TestData& data, TraceHeaderKey key)
{
    std::vector<double> values;
    for (const SeismicRecord& record : data.Records)
        values.push_back(record.IsEmpty() ? -1 : record[0].Header.Value(key));
    return values;
}

// One short trace for each CMP from 1 to 6 on lines 1 to 3.
TestData ThreeLines()
{
    TestData gathers = Ones({.Records = 18, .Samples = 20}).Change([](SeismicTrace& trace) {
        const int place = trace.Header.FieldFile - 1;
        trace.Header.SetValue(CmpLine, 1 + std::floor(place / 6.0));
        trace.Header.SetValue(CmpLocation, 1 + place % 6);
    });
    // The distance from one location to the next; the offsets expected of the stacks are multiples
    // of it, such as (5 - 1) * 25 = 100 at location 5.
    gathers.Description.GroupInterval = 25;
    return gathers;
}

} // namespace

TEST(Semblance, PeaksAtTheTrueVelocityInAPanelOfItsOwn)
{
    TestData gathers = FasterAlongTheLine(Spread, 0, 100);
    // The second gather starts with a dead trace full of huge values. If the step summed it, the
    // peak of that panel would neither lie at the true velocity nor come near 1.
    gathers.Trace(1, 0).Header.TraceType = DeadTraceType;
    std::ranges::fill(gathers.Trace(1, 0).Samples(), 1e6);
    // The last trial lies off the grid on purpose: 31 trials, 100 apart from 1500, end at 4500,
    // the last step that does not pass 4550.
    const JobOutput output = RunStep<SbSemblance>(gathers, {{"LastVelocity", 4550}}, 3);

    for (const SeismicRecord& panel : output.Records) {
        ASSERT_EQ(panel.TraceCount(), 31);
        // The true velocity rises along the line: 2000, 2200 and 2400 for records 1, 2 and 3. All
        // three are trial values, so the comparison can be exact.
        EXPECT_EQ(StrongestAtOneSecond(panel).Header.Attribute, 1800 + 200 * panel.RecordNumber);
        EXPECT_NEAR(StrongestAtOneSecond(panel).Samples()[OneSecond], 1, 0.01);
    }
    // Trace numbers run on through the whole output, 31 to a panel: 1, 1 + 31 = 32, 32 + 31 = 63.
    EXPECT_THAT(ByRecord(output, TraceNumber), ElementsAre(1, 32, 63));
    // The second panel shows channel 2, since channel 1 of its gather is the dead trace.
    EXPECT_THAT(ByRecord(output, Channel), ElementsAre(1, 2, 1));

    const DatasetDescription& panels = output.Description;
    EXPECT_EQ(panels.Kind, DatasetKind::Semblance);
    EXPECT_EQ(panels.SortKeys,
              (DataSortKeys{CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary}));
    // The axis keeps the last velocity as it was asked for, 4550, although the last trial is 4500.
    EXPECT_EQ(std::tuple(panels.PanelAxisFirst, panels.PanelAxisLast, panels.AxisCount),
              std::tuple(1500, 4550, 31));
    EXPECT_THAT(panels.HeaderKeys.AddedKeys(), Contains(Attribute));
}

TEST(Semblance, FollowsItsFormula)
{
    // A window of 2 ms at 2 ms has three weights: 0.3, 0.4 and 0.3.
    const TestData gather =
        MakeTraces({{0, 0, 0, 3, 0, 0, 5, 5}, {0, 0, 0, 1, 0, 0, 5, 5}}).Change([](SeismicTrace& trace) {
            // At zero offset there is no moveout, so every trial velocity leaves the samples where
            // they are and the panel depends on the window's weights alone.
            trace.Header.Offset = 0;
        });
    // The squared sum of the traces is (3 + 1)^2 = 16 and their energy 9 + 1 = 10, over two
    // traces, with a floor of 1 in the denominator. The weight 0.4 gives 6.4 / (2 * 5) = 0.64, and
    // 0.3 gives 4.8 / (2 * 4) = 0.6.
    const auto of = [](double weight) { return DoubleNear(weight * 16 / (2 * (1 + weight * 10)), 1e-4); };
    EXPECT_THAT(RunStep<SbSemblance>(gather, {{"SemblanceLength", 2}}).Samples(),
                ElementsAre(0, of(0), of(0.3), of(0.4), of(0.3), of(0), 0, 0));
    // Amplitudes of 3 and 1 can reach no more than 16 / (2 * 10) = 0.8, however large the weight.
    // A semblance of 1 needs traces that count alike, which is what this amplitude type has to
    // bring about.
    EXPECT_NEAR(RunStep<SbSemblance>(gather, {{"SemblanceLength", 2}, {"AmplitudeType", 101}}).Samples()[3],
                1, 1e-4);
}

// Where the stretch mute opens, the traces live at a sample are more than those at the window's centre; each
// sample's energy counts its own live traces, so that no semblance exceeds 1. A marine CMP: 120 traces from
// 100 m every 12.5 m, the sea bottom of 80 m of water strong at 107 ms, and events at 0.6, 1.0 and 1.6 s.
TEST(Semblance, StaysWithin0And1WhereTheMuteOpens)
{
    // Channel 1 lies at 100 m and channel 120 at 100 + 12.5 * 119 = 1587.5 m. The signal computes
    // the offset here because the headers get it only afterwards, in Change; both must use the
    // same rule, or the step would correct for the wrong distances.
    const auto offsetOf = [](const TraceHeaderValues& header) { return 100 + 12.5 * (header.Channel - 1); };
    const TestData gather =
        MakeGathers({.Traces = 120, .Samples = 1000}, [&](const TraceHeaderValues& header, double time) {
            const double offset = offsetOf(header);
            return 20 * Ricker(time - Traveltime(107, offset, 1500)) +
                   Ricker(time - Traveltime(600, offset, 1800)) +
                   Ricker(time - Traveltime(1000, offset, 2000)) +
                   Ricker(time - Traveltime(1600, offset, 2200));
        }).Change([&](SeismicTrace& trace) {
            trace.Header.Offset = static_cast<float>(offsetOf(trace.Header));
        });
    const JobOutput panel = RunStep<SbSemblance>(
        gather, {{"FirstVelocity", 1400}, {"LastVelocity", 3000}, {"VelocityIncrement", 20}});
    double largest = 0;
    for (const SeismicTrace& trace : panel.Records.at(0))
        for (const double value : trace.Samples()) {
            // This check also catches a NaN, for which the comparison is false. The maximum below
            // would pass over it, as std::max keeps its first argument when the comparison with
            // the second fails.
            ASSERT_GE(value, 0);
            largest = std::max(largest, value);
        }
    EXPECT_LE(largest, 1);
    for (const auto& [time, velocity] :
         {std::pair(600, 1800), std::pair(1000, 2000), std::pair(1600, 2200)}) {
        const SeismicTrace& strongest = *std::ranges::max_element(
            panel.Records[0], {}, [time](auto& trace) { return trace.Samples()[time / 2]; });
        // With trials 20 apart, one per cent of 1800 is 18, so only the exact trial passes there;
        // at 2000 and 2200 the neighbouring trial is accepted too.
        EXPECT_NEAR(strongest.Header.Attribute, velocity, 0.01 * velocity) << time;
        EXPECT_LE(strongest.Samples()[time / 2], 1) << time;
    }
}

TEST(Scans, TheCardMuteWinsInASemblanceAndGivesWayInAStack)
{
    // Runs one step, found by its code in the registry, on a gather of ones with a card mute
    // linked, and tells whether the mute took effect.
    const auto mutes = [](int code, const Settings& settings) {
        TestJob job;
        job.Flow.Registry.Add<SbSemblance, SbEtaSemblance, SbConstVelStk, SbConstantEtaStacks>();
        job.Input(Ones({})).Then(code, settings);
        LinkMute(job, 400);
        // Sample 100 is 200 ms, well before the mute's 400 ms. As the input is all ones, a zero
        // there can be told from data that passed unmuted.
        const bool isMuted = RequireCompleted(job.Run()).Samples()[100] == 0;
        // The bool stands for the number of warnings: one when the card mute was ignored, none
        // when it was applied. A mute must not be dropped silently, nor a warning given for one
        // that works.
        EXPECT_EQ(job.Console.Warnings().filter("no effect").size(), !isMuted);
        return isMuted;
    };
    EXPECT_TRUE(mutes(2011, {{"ApplyFileMute", true}}));
    EXPECT_TRUE(mutes(2016, {{"ApplyMuteFromFile", true}}));
    // FirstLocation moves the window grid down from its default of 1000, which the refusals in the
    // next test show.
    EXPECT_FALSE(mutes(2005, {{"ApplyFileMute", true}, {"FirstLocation", 1}}));
    EXPECT_FALSE(mutes(2008, {{"ApplyStretchMuteDataFile", true}}));
    // The same step as in the case before, but with its own stretch mute switched off: the card
    // then has nothing to give way to and is applied.
    EXPECT_TRUE(mutes(2008, {{"ApplyStretchMuteDataFile", true}, {"ApplyStretchMute", false}}));
}

TEST(Scans, RefuseEmptyAndEndlessRanges)
{
    // Each case changes a single setting, so the other numbers in a message are the step's
    // defaults. From 1500 to 4500 in steps of 1e-6 would be 3e9 trials, which the limit of 100000
    // stops before a panel of that size is made. The eta scan refuses a first value equal to the
    // last, as 1 and 1 here, whereas the velocity messages ask only for a last value that is at
    // least the first.
    const std::tuple<int, Setting, const char*> cases[] = {
        {2011,
         {"VelocityIncrement", 0},
         "VelocityIncrement must be above 0, and with the other two, no more than 100000 trial values, not 0."},
        {2011,
         {"VelocityIncrement", 1e-6},
         "the velocity range from FirstVelocity 1500 to LastVelocity 4500 in steps of VelocityIncrement 1e-06 "
         "has more than 100000 values"},
        {2011,
         {"LastVelocity", 1499},
         "LastVelocity must be at least FirstVelocity, at 1500, and with the other two, no more than 100000 trial values, not 1499."},
        {2011, {"SemblanceLength", 0}, "SemblanceLength must be above 0"},
        {2005, {"LineIncrement", 0}, "LineIncrement must be above 0, not 0."},
        {2005,
         {"LastLocation", 999},
         "LastLocation must be at least FirstLocation, at 1000, and with the other two, no more than 1000000 analysis windows on a line, not 999."},
        {2005, {"LocationIncrement", 1e-6}, "too many analysis windows: FirstLocation 1000 to LastLocation"},
        {2016,
         {"FirstEtaValue", 1},
         "Eta Semblance: The first eta must be smaller than the last eta value: FirstEtaValue is 1 and "
         "LastEtaValue 1.  Correct and resubmit."},
        {2016,
         {"MuteTaperLengthValue", 0},
         "Eta Semblance: Taper length value must be greater than zero: MuteTaperLengthValue is 0."},
        {2016,
         {"EtaIncrement", -0.5},
         "Eta increment value must be greater than zero: EtaIncrement is -0.5."},
        {2016,
         {"ConstantVelocityValue", 0},
         "Eta Semblance: Constant velocity value must be greater than zero: ConstantVelocityValue is 0."},
        {2016,
         {"ConstantVelocityValue", -1500},
         "Eta Semblance: Constant velocity value must be greater than zero: ConstantVelocityValue is -1500."},
        {2008,
         {"LastCMPLocValue", 0},
         "Constant eta stacks: The first CMP Location must be smaller than the last CMP Location: "
         "FirstCMPLocValue is 1 and LastCMPLocValue 0."},
        {2008,
         {"ConstantVelocityValue", 0},
         "Constant eta stacks: Constant velocity value must be greater than zero: ConstantVelocityValue is 0."},
        {2008,
         {"CMPLineIncrementValue", 0},
         "CMP Line increment value must be greater than zero: CMPLineIncrementValue is 0."},
        {2014, {"MinFrequency", 200}, "MaxFrequency must be at least MinFrequency, at 200"},
        {2014, {"Coherencyfactor", 2'000'000'000}, "Coherencyfactor must be from 1 to 16777216"},
        {2014, {"Coherencyfactor", 200'000}, "Coherencyfactor pads"},
        // FirstVelocity 0 counts as 1.
        {2014,
         {"LastVelocity", 0},
         "LastVelocity must be at least 1, and at least FirstVelocity, at 0, not 0."},
        {2014,
         {"LastVelocity", -1},
         "LastVelocity must be at least 1, and at least FirstVelocity, at 0, not -1."},
        {2014,
         {"VelocityIncrement", 1e-6},
         "the velocity range from FirstVelocity 1 to LastVelocity 1500 in steps of VelocityIncrement 1e-06 has "
         "more than 100000 values"},
    };
    for (const auto& [code, setting, says] : cases) {
        TestJob job;
        // All five steps are registered for every case, because Then finds a step by the code in
        // the table.
        job.Flow.Registry.Add<SbSemblance, SbEtaSemblance, SbConstVelStk, SbConstantEtaStacks, SbMasw>();
        job.Input(Ones({})).Then(code, {setting});
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Failed());
        // Only a part of the text is compared, so a case may quote just the beginning or the
        // middle of a message.
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
}

// The eta semblance applies no scalar, and with a card it reads no constant velocity.
TEST(EtaScans, TheSemblanceTakesWhatItDoesNotRead)
{
    EXPECT_TRUE(TryStep<SbEtaSemblance>(Ones({}), {{"VelocityScalarValue", 0}}).Completed());

    TestJob job;
    job.Input(FasterAlongTheLine(FarOffsets, 0.2, 100));
    // RefuseEmptyAndEndlessRanges has the same constant velocity of 0 refused; here it must pass,
    // since the linked card supplies the velocities.
    job.Flow.Then<SbEtaSemblance>({{"UseCardVelocity", true}, {"ConstantVelocityValue", 0}});
    LinkVelocities(job, TwoFunctions(2000, 2400));
    EXPECT_TRUE(job.Run().Completed());
}

TEST(Scans, AskForCmpGathers)
{
    QString message;
    EXPECT_TRUE(SbSemblance().CheckInputSortKeys({CmpLine, Cmp}, message));
    // The message is filled in by the refusal and read in the next check, so this call has to come
    // before it.
    EXPECT_FALSE(SbConstVelStk().CheckInputSortKeys({CmpLine, Offset}, message));
    EXPECT_TRUE(message.startsWith("Constant Velocity Stack step requires that the\nsort keys"));
}

TEST(EtaScans, PeakAtTheTrueEtaWithTheCardsVelocityAtEachGather)
{
    // The velocity must be picked from the card for the gather at hand in both 2D and 3D data.
    // With the velocity of another gather the events would not line up at the true eta, and the
    // peak would move.
    for (const int dimension : {2, 3}) {
        for (const bool isSemblance : {true, false}) {
            TestJob job;
            job.Input(FasterAlongTheLine(FarOffsets, 0.2, 100));
            job.InputData.Description.Dimension = dimension;
            isSemblance ? job.Flow.Then<SbEtaSemblance>({{"UseCardVelocity", true}})
                        : job.Flow.Then<SbConstantEtaStacks>({{"UseCardVelocity", true}});
            LinkVelocities(job, TwoFunctions(2000, 2400));

            for (const SeismicRecord& panel : RequireCompleted(job.Run()).Records) {
                EXPECT_EQ(panel.TraceCount(), isSemblance ? 11 : 21);
                // The trial eta is reached in fractional steps, so it is compared within 1e-6 and
                // not exactly.
                EXPECT_NEAR(StrongestAtOneSecond(panel).Header.Attribute, 0.2, 1e-6);
                // Aligned traces give a semblance of 1. The stack adds its 12 traces and divides
                // by its 21 trial values, which makes 100 * 12 / 21, about 57.1.
                const double expected = isSemblance ? 1 : 100.0 * 12 / 21;
                // Dividing by the expected value turns the tolerance into two per cent of either,
                // though one is 1 and the other about 57.
                EXPECT_NEAR(StrongestAtOneSecond(panel).Samples()[OneSecond] / expected, 1, 0.02);
            }
            // One warning for the whole job, however many gathers it goes through.
            EXPECT_EQ(job.Console.Warnings().filter("whole number").size(), 1);
        }
    }
}

TEST(ConstantEtaStacks, NumberTheWindowsThatHaveDataAndRampUpToTheMute)
{
    const JobOutput output = RunStep<SbConstantEtaStacks>(ThreeLines(), {{"FirstCMPLineValue", 0},
                                                                         {"LastCMPLineValue", 2},
                                                                         {"CMPLineIncrementValue", 2},
                                                                         {"FirstCMPLocValue", 1},
                                                                         {"LastCMPLocValue", 9},
                                                                         {"CMPLocIncrementValue", 4},
                                                                         {"LocationsPerAnalysisValue", 2}});
    const auto onLine2 = [&](TraceHeaderKey key) {
        const std::vector<double> all = ByRecord(output, key);
        return std::vector(all.begin() + 5, all.begin() + 13);
    };
    // A window reaches one location to either side of its centre: locations 1 and 2 go to window
    // 1, location 3 lies between the windows and is dropped, and 4 to 6 go to window 2.
    EXPECT_THAT(onLine2(GatherIndex), ElementsAre(-1, 1, 1, -1, 2, 2, 2, -1));
    // The offset counts from location 1 at 25 a location, so the dropped location 3 leaves a gap
    // between 25 and 75.
    EXPECT_THAT(onLine2(Offset), ElementsAre(-1, 0, 25, -1, 75, 100, 125, -1));
    // Each gather that is kept yields 21 traces, and a dropped one uses no trace numbers.
    EXPECT_THAT(onLine2(TraceNumber), ElementsAre(-1, 1, 22, -1, 43, 64, 85, -1));

    TestJob job;
    job.Input(Ones({})).Then<SbConstantEtaStacks>(
        {{"ApplyStretchMuteDataFile", true}, {"ApplyStretchMute", false}});
    LinkMute(job, 400);
    const std::vector<double> stack = RequireCompleted(job.Run()).Samples();
    // Samples 186, 193 and 200 are 372, 386 and 400 ms: the mute rises linearly over 28 ms and is
    // fully open at its own time. The factor of 21 undoes the division by the number of trial
    // etas.
    EXPECT_THAT((std::vector{stack[186] * 21, stack[193] * 21, stack[200] * 21}),
                Pointwise(DoubleNear(1e-6), {0.0, 0.5, 1.0}));
}

TEST(ConstantVelocityStacks, AreStrongestAtTheTrueVelocityAndDividedByTheirNumber)
{
    const auto strongest = [](int amplitudes) {
        const Settings settings{{"FirstLocation", 1}, {"AmplitudeType", amplitudes}};
        // The job's output is a temporary that ends with this statement. The lambda returns by
        // value, so the trace is copied before the reference into the panel goes stale; a return
        // type of auto& would leave it dangling.
        return StrongestAtOneSecond(RunStep<SbConstVelStk>(Reflection(Spread, 2000), settings).Records[0]);
    };
    EXPECT_EQ(strongest(102).Header.Attribute, 2000);
    // Twelve aligned traces are summed and divided by the 31 trial velocities, about 0.387.
    // Amplitude type 101 gives the same stack 32768 times as large.
    EXPECT_NEAR(strongest(102).Samples()[OneSecond], 12.0 / 31, 1e-3);
    EXPECT_NEAR(strongest(101).Samples()[OneSecond], 32768 * 12.0 / 31, 0.1);
}

TEST(ConstantVelocityStacks, GoToTheFirstWindowThatHoldsTheGather)
{
    // Windows from 1 to 3 and from 3 to 5, on lines 1 and 3.
    const Settings grid{{"LastLine", 3},     {"LineIncrement", 2},     {"FirstLocation", 2},
                        {"LastLocation", 5}, {"LocationIncrement", 2}, {"LocationsPerAnalysis", 3}};
    TestData gathers = ThreeLines();
    JobOutput output = RunStep<SbConstVelStk>(gathers, grid, 4);
    EXPECT_THAT(ByRecord(output, GatherIndex),
                ElementsAre(1, 1, 1, 2, 2, -1, -1, -1, -1, -1, -1, -1, 3, 3, 3, 4, 4, -1));
    EXPECT_EQ(output.Trace(4, 30).Header.UserDefined1, 4);
    EXPECT_EQ(output.Trace(4, 30).Header.Offset, 100);
    EXPECT_EQ(output.Description.SortKeys,
              (DataSortKeys{GatherIndex, Attribute, CmpLine, CmpLocation, RecordFlag::OnPrimary}));
    EXPECT_THAT(output.Description.HeaderKeys.AddedKeys(),
                ElementsAre(GatherIndex, Fold, Attribute, UserDefined1));

    gathers.Description.Dimension = 3;
    // In 3D the distance is counted in steps of the grid: location 5 is (5 - 1) / 4 = 1 step from
    // location 1. With no group interval given, 50 takes its place, so the offset is 1 * 50.
    gathers.Description.Grid.LocationIncrement = 4;
    gathers.Description.GroupInterval = 0;
    output = RunStep<SbConstVelStk>(gathers, grid);
    EXPECT_EQ(output.Trace(4).Header.Offset, 50);
    EXPECT_THAT(output.Console, HasSubstr("substituting 50."));
}

TEST(ConstantVelocityStacks, MustLieWithinTheLimitsThatAreOnAndCutTheData)
{
    const std::tuple<int, RangeLimit, const char*> cases[] = {
        {0, {true, 2, 3}, "input data lines input is insufficient"},
        {1, {true, 1, 5}, "input data locations input is insufficient"},
        {0, {false, 2, 3}, "Processing complete"},
        {1, {true, 1, 6}, "Processing complete"},
    };
    for (const auto& [level, limit, says] : cases) {
        TestData gathers = ThreeLines();
        gathers.Description.RangeLimits[level] = limit;
        EXPECT_THAT(TryStep<SbConstVelStk>(gathers).Console, HasSubstr(says));
    }
}

TEST(Dispersion, APlaneWavePeaksAtItsVelocityAtEveryFrequency)
{
    TestData shot =
        MakeGathers({.Records = 2, .Traces = 24, .OffsetInterval = -3}, [](auto& header, double time) {
            // The offsets are negative, so adding them over 0.4 m/ms delays the arrival with
            // distance, at 400 m/s. Channel 5 is silent and the others grow with the channel
            // number, which must not show in the image, where a trace counts by its phase alone.
            return header.Channel == 5 ? 0 : Ricker(time - 100 + header.Offset / 0.4) * header.Channel;
        });
    shot.Change([](SeismicTrace& trace) { trace.Header.SetValue(ReceiverLocation, trace.Header.Channel); });
    const JobOutput output = RunStep<SbMasw>(shot, {{"MinFrequency", 10},
                                                    {"MaxFrequency", 50},
                                                    {"FirstVelocity", 200},
                                                    {"LastVelocity", 900},
                                                    {"VelocityIncrement", 5},
                                                    {"Coherencyfactor", 1}});
    const SeismicRecord& image = output.Records[1];
    // The samples run down from 900 in steps of 5, so 400 m/s is at index 100. The 41 traces are
    // the frequency bins 10 to 50.
    EXPECT_THAT(Peaks(image), AllOf(SizeIs(41), Each((900 - 400) / 5)));
    // All live traces are in phase at the true velocity and add 1 each: 24 less the silent one.
    EXPECT_NEAR(image[20].Samples()[100], 23, 1e-3);
    // A spectrum over 1.008 s, which is 504 samples of 2 ms, has bins 1 / 1.008 Hz apart; the
    // first one kept is bin 10.
    EXPECT_NEAR(image[0].Header.Attribute, 10 / 1.008 + 1, 1e-4);
    // The mean of the receiver locations 1 to 24, the silent trace included.
    EXPECT_EQ(image[0].Header.ReceiverLocation, 12.5);
    EXPECT_EQ(image[0].Header.GatherIndex, 2);
    // The velocity takes the place of time: (900 - 200) / 5 + 1 = 141 samples, with the velocity
    // step as the sample interval.
    EXPECT_EQ(output.Description.SamplesPerTrace, 141);
    EXPECT_EQ(output.Description.SampleInterval, 5);
    EXPECT_THAT(output.Console, HasSubstr("whole number"));
}

// The velocities are summed eight at a time on wide registers, but each lane takes the steps of one velocity
// summed alone, so every sample of the image has the bits of its velocity computed by itself.
namespace {

// The image summed directly, one velocity and one trace at a time: each trace's phases from its padded
// spectrum, a phasor for each velocity turned from bin to bin, the terms added in the order of the traces.
std::vector<std::vector<double>> DirectImage(const SeismicRecord& shot, int coherencyFactor, int lowest,
                                             int highest, float lastVelocity, float increment, int velocities)
{
    const int length = numerics::pfa_valid_length_even(coherencyFactor * shot.SamplesPerTrace());
    // Which steps are done in float and which in double is part of the expected result. The test
    // compares bits, so a cast moved or dropped here can change the last digit of the image.
    const auto angularStep =
        static_cast<float>(2 * std::numbers::pi / length / (shot.SampleInterval() / 1000.0));
    const auto binAt = [&](double hertz) {
        return numerics::round_to(hertz * 2 * std::numbers::pi / angularStep);
    };
    // The end bin is exclusive and taken one hertz above the highest frequency, so that the bins
    // up to that frequency are included.
    const int firstBin = binAt(lowest), endBin = binAt(highest + 1.0);

    std::vector<std::vector<numerics::complex>> phases;
    for (const SeismicTrace& trace : shot) {
        // The vector starts out as zeros and only its front is filled, so the rest is the padding
        // that makes the bins finer.
        std::vector<float> padded(length);
        trace.GetSamples(std::span(padded).first(shot.SamplesPerTrace()));
        std::vector<numerics::complex> spectrum(length / 2 + 1);
        numerics::pfa_r2c(1, padded, spectrum);
        std::vector<numerics::complex>& phase = phases.emplace_back();
        for (int bin = firstBin; bin < endBin; ++bin) {
            const numerics::dcomplex value(spectrum[bin]);
            // Dividing by the magnitude leaves only the phase, so strong and weak traces weigh the
            // same. Every bin in the range must hold some energy: a silent trace would give 0 / 0
            // here.
            phase.push_back(numerics::complex(value / std::abs(value)));
        }
    }
    std::vector<std::vector<double>> image(endBin - firstBin, std::vector<double>(velocities));
    for (int sample = 0; sample < velocities; ++sample) {
        const float velocity = lastVelocity - static_cast<float>(sample) * increment;
        std::vector<numerics::dcomplex> sums(endBin - firstBin);
        for (int trace = 0; trace < shot.TraceCount(); ++trace) {
            const double turn = -std::abs(shot[trace].Header.Offset) / velocity * angularStep;
            // The phasor starts at the angle of the first bin and turns by one bin's angle at each
            // call of next(), so it must be called exactly once a bin, in rising order.
            numerics::Phasor phasor(numerics::from_polar(1, turn * firstBin), turn);
            for (std::size_t bin = 0; bin < sums.size(); ++bin)
                sums[bin] += numerics::product(numerics::dcomplex(phases[trace][bin]), phasor.next());
        }
        for (std::size_t bin = 0; bin < sums.size(); ++bin)
            image[bin][sample] = std::sqrt(numerics::squared_magnitude(sums[bin]));
    }
    return image;
}

} // namespace

TEST(Dispersion, EveryVelocityHasTheBitsOfItsOwnSum)
{
    // Trace counts that leave none, two and three over from the fours that go together, and velocity counts
    // that leave one and none over from the eights.
    for (const auto& [traces, velocities] : {std::pair(1, 41), std::pair(6, 40), std::pair(11, 41)}) {
        const TestData shot =
            MakeGathers({.Traces = traces, .OffsetInterval = 7}, [](auto& header, double time) {
                return Ricker(time - 80 + header.Offset / 0.3) + 0.1 * std::sin(time * header.Channel);
            });
        // Chosen so that the scan has exactly the wanted number of trials: 41 velocities end at
        // 100 + 20 * 40 = 900, and 40 end at 880.
        const int lastVelocity = 100 + 20 * (velocities - 1);
        const Settings settings = {{"MinFrequency", 5},       {"MaxFrequency", 60},
                                   {"FirstVelocity", 100},    {"LastVelocity", lastVelocity},
                                   {"VelocityIncrement", 20}, {"Coherencyfactor", 2}};
        const JobOutput image = RunStep<SbMasw>(shot, settings);
        ASSERT_EQ(image.Description.SamplesPerTrace, velocities);
        // The coherency factor, frequencies and increment repeat the settings above and have to be
        // changed together with them.
        const std::vector<std::vector<double>> direct =
            DirectImage(shot.Records[0], 2, 5, 60, static_cast<float>(lastVelocity), 20, velocities);
        ASSERT_EQ(image.Records[0].TraceCount(), std::ssize(direct));
        for (int trace = 0; trace < image.Records[0].TraceCount(); ++trace) {
            // Comparing the bits is stricter than comparing the numbers, as 0.0 and -0.0 would
            // count as equal. The sizes are asserted first, so that no index here runs past either
            // image.
            for (int sample = 0; sample < velocities; ++sample)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(image.Records[0][trace].Samples()[sample]),
                          std::bit_cast<std::uint64_t>(direct[trace][sample]))
                    << traces << " traces, bin " << trace << ", velocity " << sample;
        }
    }
}

TEST(Dispersion, RefusesAShotWhoseTracesStartAtDifferentTimes)
{
    TestData shot = MakeGathers({.Traces = 12, .OffsetInterval = 7},
                                [](auto&, double time) { return Ricker(time - 80); });
    // One trace in twelve starts 4 ms early. That alone must stop the job, and the message has to
    // give the earliest and the latest start.
    shot.Trace(0, 7).Header.StartTime = -4;
    TestJob job;
    job.Input(shot).Then<SbMasw>({{"MinFrequency", 5}, {"MaxFrequency", 60}});
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(),
                HasSubstr("record 1 holds traces that start at different times, from -4 to 0 ms"));
}

TEST(Dispersion, TheImageEndsWithTheSpectrum)
{
    // At 2 ms a sample the spectrum ends at 250 Hz. Asking for exactly that passes without a word;
    // 300 is lowered to it with a message.
    for (const int highest : {250, 300}) {
        const JobOutput output =
            RunStep<SbMasw>(Ones({.Samples = 1000}), {{"MaxFrequency", highest}, {"LastVelocity", 3}});
        // A padded length of 6006 samples has 6006 / 2 + 1 = 3004 bins, of which the 12 below the
        // lowest frequency are left out. One hertz above 250 would be near bin 3015, so the image
        // has to stop at the end of the spectrum.
        EXPECT_EQ(output.Records[0].TraceCount(), 3004 - 12);
        // The trial velocities are 3, 2 and 1, as a first velocity of 0 counts as 1.
        EXPECT_EQ(output.Samples().size(), 3);
        EXPECT_EQ(output.Console.find("it will be set equal to 250 Hz.") != std::string::npos,
                  highest == 300);
    }
}

TEST(Semblance, PeaksAtTheTrueVelocityAtTheTracesOwnTimesAndRefusesAGatherOfMixedDelays)
{
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        const TestData gathers = Delayed(Ones(Spread), delay, TwoReflections);
        const JobOutput panel =
            RunStep<SbSemblance>(gathers, {{"FirstVelocity", 1600}, {"LastVelocity", 2800}});
        for (const auto& [time, velocity] : {std::pair(700, 2000), std::pair(1000, 2400)}) {
            // Turns a time into an index on the trace's own axis: 700 ms is sample 350 from 0 ms,
            // 100 from 500 ms and 400 from -100 ms.
            const int sample = static_cast<int>(std::lround((time - delay) / 2));
            const SeismicTrace& strongest = *std::ranges::max_element(
                panel.Records[0], {}, [sample](auto& trace) { return trace.Samples()[sample]; });
            EXPECT_EQ(strongest.Header.Attribute, velocity) << time << " ms on data from " << delay << " ms";
            EXPECT_EQ(strongest.Header.StartTime, delay);
        }
    }

    TestData mixed = Delayed(Ones(Spread), 0, TwoReflections);
    // A single trace with another start makes the gather mixed, and the step has to refuse it
    // instead of scanning it on one common axis.
    mixed.Trace(0, 3).Header.StartTime = -100;
    TestJob job;
    job.Input(mixed).Then<SbSemblance>();
    const JobOutput refused = job.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("record 1 holds traces that start at different times, from -100 to 0 ms"));
}

namespace {

/// Reflections at 560 ms, moving out at 2000 m/s, and at 800 ms, at 2400 m/s: nothing after 1 s.
double EarlyReflections(const TraceHeaderValues& header, double time)
{
    return Ricker(time - Traveltime(560, header.Offset, 2000)) +
           Ricker(time - Traveltime(800, header.Offset, 2400));
}

/// The largest difference of the panels at the times that `part` holds, where `whole` holds them too.
double LargestDifferenceAtTraceTimes(const SeismicRecord& whole, const SeismicRecord& part)
{
    double largest = 0;
    for (int trace = 0; trace < part.TraceCount(); ++trace) {
        const SeismicTrace& partTrace = part[trace];
        const SeismicTrace& wholeTrace = whole[trace];
        // The shift from one axis to the other, in samples: a part from 500 ms against a whole
        // from 0 ms at 2 ms gives 250, so its sample 0 meets sample 250. From -100 ms the shift is
        // -50, and the first 50 samples have no partner and are skipped. Both panels must hold the
        // same trials in the same order.
        const double shift = (partTrace.Header.StartTime - wholeTrace.Header.StartTime) /
                             double{partTrace.Header.SampleInterval};
        for (int sample = 0; sample < partTrace.SampleCount(); ++sample) {
            const auto at = static_cast<int>(std::lround(sample + shift));
            if (at >= 0 && at < wholeTrace.SampleCount())
                largest = std::max(largest, std::abs(partTrace.Samples()[sample] - wholeTrace.Samples()[at]));
        }
    }
    return largest;
}

// Gives the steps one common signature, so that the table of cases can hold them as plain function
// pointers. With no record in the output, at() throws and the test fails there.
template <class Step>
SeismicRecord PanelOf(const TestData& gather, const Settings& settings)
{
    return RunStep<Step>(gather, settings).Records.at(0);
}

} // namespace

// A window is laid on the trace's own axis, to its ends: the same events recorded from 0 ms for 1.4 s, from
// 500 ms (the first event 60 ms after the first sample, where slow trials carry it before the trace) and from
// -100 ms to 1.2 s give the same semblance at the same times. Before the first sample a window takes what
// the record from 0 ms holds there, and before 0 ms nothing, as no moveout reaches there; after the last it
// takes the zeros of the record padded by hand, here of one that ends 50 ms after an event at 830 ms.
TEST(Semblance, MeasuresItsWindowsOnTheTracesOwnAxisToTheirEnds)
{
    using Scan = SeismicRecord (*)(const TestData&, const Settings&);
    const struct
    {
        const char* Step;
        Scan Panel;
        Settings Parameters;
    } cases[] = {
        {"velocity", PanelOf<SbSemblance>, {{"FirstVelocity", 300}, {"LastVelocity", 2800}}},
        {"velocity, no stretch mute, a window of 80 ms",
         PanelOf<SbSemblance>,
         {{"FirstVelocity", 300},
          {"LastVelocity", 2800},
          {"ApplyStretchMute", false},
          {"SemblanceLength", 80}}},
        {"velocity, relative amplitudes, a window of 80 ms",
         PanelOf<SbSemblance>,
         {{"FirstVelocity", 300}, {"LastVelocity", 2800}, {"AmplitudeType", 101}, {"SemblanceLength", 80}}},
        {"eta", PanelOf<SbEtaSemblance>, {{"ConstantVelocityValue", 600}}},
        {"eta, no stretch mute, a window of 80 ms",
         PanelOf<SbEtaSemblance>,
         {{"ConstantVelocityValue", 600}, {"ApplyStretchMute", false}, {"SemblanceLength", 80}}},
    };
    // Of the panel's peak: within the rounding of the moved times, by which the stretch mute of the same
    // trace may open a sample or two apart on axes from other starts.
    constexpr double tolerance = 0.02;
    const GatherShape shape{.Traces = 12, .Samples = 700, .OffsetInterval = 100};
    const auto cut = [&](int samples) {
        return GatherShape{
            .Traces = shape.Traces, .Samples = samples, .OffsetInterval = shape.OffsetInterval};
    };
    const Signal withLateEvent = [](const TraceHeaderValues& header, double time) {
        return EarlyReflections(header, time) + Ricker(time - Traveltime(830, header.Offset, 2400));
    };
    // At a tenth of the amplitude, where the denominator's floor weighs most.
    const TestData ending = Scaled(MakeDelayedGathers(cut(440), 0, withLateEvent), 0.1);
    TestData padded = Scaled(MakeDelayedGathers(shape, 0, withLateEvent), 0.1);
    padded.Change([](SeismicTrace& trace) { std::ranges::fill(trace.Samples().subspan(440), 0); });

    const auto peakOf = [](const SeismicRecord& panel) {
        double peak = 0;
        for (const SeismicTrace& trace : panel)
            peak = std::max(peak, std::ranges::max(trace.Samples()));
        return peak;
    };
    for (const auto& [name, panel, parameters] : cases) {
        SCOPED_TRACE(name);
        const SeismicRecord whole = panel(MakeDelayedGathers(shape, 0, EarlyReflections), parameters);
        const double peak = peakOf(whole);
        // Makes sure that the panel holds a real peak, since the tolerances below are fractions of
        // it.
        EXPECT_GT(peak, 0.05);
        // 450 samples from 500 ms end at 1400 ms, and 650 from -100 ms end at 1200 ms, so neither
        // record cuts off the events, which are over by 1 s.
        for (const auto& [delay, samples] : {std::pair(500.0F, 450), std::pair(-100.0F, 650)}) {
            const SeismicRecord delayed =
                panel(MakeDelayedGathers(cut(samples), delay, EarlyReflections), parameters);
            EXPECT_EQ(delayed[0].Header.StartTime, delay);
            // Checked before the panels are compared, because LargestDifferenceAtTraceTimes would
            // pass over a NaN.
            for (const SeismicTrace& trace : delayed)
                for (const double value : trace.Samples())
                    ASSERT_TRUE(value >= 0 && value <= 1) << value << " from " << delay << " ms";
            const double off = LargestDifferenceAtTraceTimes(whole, delayed);
            EXPECT_LT(off, tolerance * peak) << "from " << delay << " ms";
        }
        const SeismicRecord paddedPanel = panel(padded, parameters);
        const double off = LargestDifferenceAtTraceTimes(paddedPanel, panel(ending, parameters));
        EXPECT_LT(off, tolerance * peakOf(paddedPanel)) << "padded after";
    }
}

// A stack's stretch mute is a rule on the gather's times: a gather of ones from another start, or padded
// before by hand, stacks to the same panel where both hold it, and at each time the stack counts the traces
// whose mute, within two samples of where the hyperbola's stretch crosses the limit, has ended by then.
TEST(ConstantVelocityStacks, TheStretchMuteLiesAtTheSameTimesWhereverTheGatherStarts)
{
    constexpr double spacing = 25;
    constexpr GatherShape shape{.Traces = 61, .Samples = 1000, .SampleInterval = 2, .OffsetInterval = 25};
    int compared = 0;
    for (const double velocity : {1800.0, 2000.0, 2300.0, 2700.0}) {
        // With the first velocity equal to the last there is a single trial, so the stack is
        // divided by 1. Together with a taper of 0, which lets a trace in all at once, this makes
        // a stack of ones a plain count of the open traces.
        const Settings settings{{"FirstVelocity", velocity}, {"LastVelocity", velocity},
                                {"FirstLocation", 1},        {"AmplitudeType", 102},
                                {"ApplyStretchMute", true},  {"PercentStretch", 30},
                                {"TaperLength", 0}};
        // The quadratic interpolation at the first sample reads the padded gather's zeros before it.
        compared += ExpectStackedStretchMuteWhereverTheGatherStarts(
            shape, 0.7, [&](TestData gather) { return RunStep<SbConstVelStk>(std::move(gather), settings); },
            [&](double time, int trace) { return std::hypot(time, 1000 * spacing * trace / velocity); },
            {.First = 1, .EndSamples = 4, .Slack = 2});
    }
    // Guards against a test that passes because hardly any samples were compared.
    EXPECT_GT(compared, 8000);
}
