#include "steps/noise/SbRemoveDCBias.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using enum SbRemoveDCBias::Estimator;

/// Record r (from 0) has the level `level(r, channel)` on every sample of each of its traces.
TestData Levels(int records, int traces, const std::function<double(int record, int channel)>& level)
{
    return MakeGathers({.Records = records, .Traces = traces, .Samples = 50},
                       [&](const TraceHeaderValues& header, double) {
                           return level(header.FieldFile - 1, header.Channel - 1);
                       });
}

} // namespace

TEST(RemoveDCBias, EachEstimatorTakesItsLevelFromTheWholeTrace)
{
    const struct
    {
        SbRemoveDCBias::Estimator Estimator;
        std::vector<double> Samples;
        std::vector<double> Expected;
    } cases[] = {
        {Median, {1, 2, 10, 11}, {-5, -4, 4, 5}},   {Median, {3, 1, 2}, {1, -1, 0}},
        {Mean, {1, 2, 10, 11}, {-5, -4, 4, 5}},     {Mean, {1, 2, 3, 10}, {-3, -2, -1, 6}},
        {MidRange, {1, 2, 10, 13}, {-6, -5, 3, 6}},
    };
    for (const auto& next : cases) {
        const JobOutput output =
            RunStep<SbRemoveDCBias>(MakeTraces({next.Samples}), {{"BiasType", next.Estimator}});
        EXPECT_THAT(output.Samples(), testing::Pointwise(testing::DoubleEq(), next.Expected))
            << static_cast<int>(next.Estimator);
    }
    for (const auto estimator : {Median, Mean, MidRange})
        EXPECT_THAT(
            RunStep<SbRemoveDCBias>(Levels(1, 3, [](int, int) { return 7.5; }), {{"BiasType", estimator}})
                .Samples(0, 2),
            Each(0));
}

TEST(RemoveDCBias, AWindowChoosesTheSamplesButTheWholeTraceIsShifted)
{
    // 4 in the first 40 ms, a ramp after.
    const TestData input =
        MakeGathers({.Samples = 50}, [](auto&, double time) { return time < 40 ? 4.0 : time; });
    const JobOutput output = RunStep<SbRemoveDCBias>(
        input, {{"CalcDCWindow", 1}, {"MinTime", -10}, {"MaxTime", 30}, {"BiasType", Mean}});
    for (int sample = 0; sample < 50; ++sample)
        EXPECT_DOUBLE_EQ(output.Samples()[sample], input.Samples()[sample] - 4) << sample;

    // On traces from -100 ms the window's times are those of their axis, before 0 ms too.
    TestData delayed = MakeGathers({.Samples = 100}, [](auto&, double fromFirst) {
        const double time = fromFirst - 100;
        return time < 0 ? 4.0 : time;
    });
    delayed.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    delayed.Description.StartValue = -100;
    const JobOutput fromBefore = RunStep<SbRemoveDCBias>(
        delayed, {{"CalcDCWindow", 1}, {"MinTime", -100}, {"MaxTime", 0}, {"BiasType", Mean}});
    EXPECT_EQ(fromBefore.Samples()[0], 0);
    EXPECT_EQ(fromBefore.Samples()[49], 0);
    EXPECT_EQ(fromBefore.Samples()[99], 98 - 4);

    EXPECT_THAT(
        TryStep<SbRemoveDCBias>(input, {{"CalcDCWindow", 1}, {"MinTime", 60}, {"MaxTime", 20}}).Console,
        HasSubstr("the DC calculation window from MinTime 60 ms to MaxTime 20 ms holds no sample"));
    EXPECT_THAT(
        TryStep<SbRemoveDCBias>(input, {{"CalcDCWindow", 1}, {"MinTime", 500}, {"MaxTime", 900}}).Console,
        HasSubstr("MinTime must be a time before the end of the trace, at 100 ms"));
    EXPECT_THAT(
        TryStep<SbRemoveDCBias>(input, {{"CalcDCWindow", 1}, {"MinTime", -900}, {"MaxTime", -500}}).Console,
        HasSubstr("holds no sample"));
    EXPECT_TRUE(TryStep<SbRemoveDCBias>(input, {{"MinTime", 500}, {"MaxTime", 900}}).Completed());
}

// The window ends where its times end on each trace's own axis: a trace that starts inside the window holds
// only its last samples, and none of what follows the window.
TEST(RemoveDCBias, AWindowOnATraceThatStartsInsideItEndsAtTheWindowsEnd)
{
    // Level 4 up to 40 ms on each trace's own axis, 100 after; the second trace starts at 20 ms, inside
    // the window, and the third at 40 ms, after it.
    TestData input = MakeGathers({.Traces = 3, .Samples = 50}, [](auto&, double) { return 0.0; });
    input.Change([](SeismicTrace& trace) {
        trace.Header.StartTime = 20.0F * static_cast<float>(trace.Header.Channel - 1);
        for (int sample = 0; double& value : trace.Samples())
            value = trace.Header.StartTime + 2.0 * sample++ < 40 ? 4 : 100;
    });
    const JobOutput output = RunStep<SbRemoveDCBias>(
        input, {{"CalcDCWindow", 1}, {"MinTime", 0}, {"MaxTime", 30}, {"BiasType", Mean}});
    for (const int trace : {0, 1})
        for (int sample = 0; sample < 50; ++sample)
            EXPECT_DOUBLE_EQ(output.Samples(0, trace)[sample], input.Samples(0, trace)[sample] - 4)
                << trace << " " << sample;
    EXPECT_EQ(output.Samples(0, 2), input.Samples(0, 2));
    EXPECT_THAT(output.Console, HasSubstr("the trace of channel 3 in record 1, from 40 to 138 ms, holds no "
                                          "sample of the DC window from MinTime 0 ms to MaxTime 30 ms: its "
                                          "level is taken as 0"));
}

TEST(RemoveDCBias, TheChannelAverageIsCentredAndTheFirstChannelsShareOne)
{
    // Channel c has the level c squared, and 1 more, so that no trace is of zeros, which would be dead.
    // Five channels give h = 2.
    const JobOutput output =
        RunStep<SbRemoveDCBias>(Levels(1, 7, [](int, int channel) { return channel * channel + 1; }),
                                {{"UseRunningAverage", 1}, {"ChannelsToAverage", 5}});
    const double levels[] = {0, 1, 4, 9, 16, 25, 36}; // and 1 more, as the smoothed ones below
    const double smoothed[] = {(0 + 1) / 2.0,
                               (0 + 1) / 2.0,
                               (0 + 1 + 4 + 9 + 16) / 5.0,
                               (1 + 4 + 9 + 16 + 25) / 5.0,
                               (4 + 9 + 16 + 25 + 36) / 5.0,
                               (9 + 16 + 25 + 36) / 4.0,
                               (16 + 25 + 36) / 3.0};
    for (int channel = 0; channel < 7; ++channel)
        EXPECT_THAT(output.Samples(0, channel), Each(testing::DoubleEq(levels[channel] - smoothed[channel])))
            << channel;

    // More channels than the record has are as many as it has.
    const JobOutput wide = RunStep<SbRemoveDCBias>(Levels(1, 3, [](int, int channel) { return channel; }),
                                                   {{"UseRunningAverage", 1}, {"ChannelsToAverage", 40}});
    EXPECT_THAT(wide.Samples(0, 2), Each(testing::DoubleEq(2 - (1 + 2) / 2.0)));
}

// A dead trace, flagged dead or of zeros, stays as it is, and its neighbours' levels are theirs alone: on
// records whose live traces all hold one level, every live trace comes out as zeros, at each average.
TEST(RemoveDCBias, ADeadTraceStaysDeadAndGivesNoLevelToItsNeighbours)
{
    constexpr double level = 5;
    const Settings averages[] = {
        {{"UseRunningAverage", 1}, {"ChannelsToAverage", 5}},
        {{"UseGatherAverage", 1}, {"GathersToAverage", 3}},
        {{"UseRunningAverage", 1},
         {"ChannelsToAverage", 3},
         {"UseGatherAverage", 1},
         {"GathersToAverage", 2}},
    };
    for (const bool flagged : {true, false}) {
        // Trace 3 of record 1 is dead: flagged, holding samples of its own, or of zeros; so is the first
        // trace of every record.
        TestData input = Levels(3, 7, [](int, int) { return level; });
        input.Change([&](SeismicTrace& trace) {
            const bool dead =
                trace.Header.Channel == 1 || (trace.Header.FieldFile == 2 && trace.Header.Channel == 4);
            if (!dead)
                return;
            if (flagged) {
                trace.Header.Kill();
                std::ranges::fill(trace.Samples(), 2.0);
            } else {
                std::ranges::fill(trace.Samples(), 0.0);
            }
        });
        for (const Settings& settings : averages) {
            const JobOutput output = RequireCompleted(RunStep<SbRemoveDCBias>(input, settings));
            for (int record = 0; record < 3; ++record)
                for (int trace = 0; trace < 7; ++trace) {
                    const SeismicTrace& given = input.Records[record][trace];
                    const bool dead = given.IsDead() || given.Samples()[0] == 0;
                    EXPECT_THAT(output.Samples(record, trace),
                                Each(testing::DoubleEq(dead ? given.Samples()[0] : 0.0)))
                        << "record " << record << ", trace " << trace
                        << (flagged ? ", flagged" : ", of zeros") << (dead ? ", dead" : "");
                    EXPECT_EQ(output.Trace(record, trace).IsDead(), given.IsDead());
                }
        }
    }
}

TEST(RemoveDCBias, TheGatherAverageTakesTheLatestRecordsInTheirOrder)
{
    // Record r has the level r squared on channel 0 and 10 r on channel 1, each 1 more, so that no trace
    // is of zeros, which would be dead.
    const TestData input = Levels(
        8, 2, [](int record, int channel) { return 1 + (channel == 0 ? record * record : 10.0 * record); });
    const Settings settings{{"UseGatherAverage", 1}, {"GathersToAverage", 3}};
    for (const int threads : {1, 8}) {
        const JobOutput output = RunStep<SbRemoveDCBias>(input, settings, threads);
        for (int record = 0; record < 8; ++record) {
            double squares = 0, tens = 0;
            const int first = std::max(record - 2, 0);
            for (int prior = first; prior <= record; ++prior) {
                squares += prior * prior;
                tens += 10.0 * prior;
            }
            const int count = record - first + 1;
            EXPECT_THAT(output.Samples(record, 0), Each(testing::DoubleEq(record * record - squares / count)))
                << record << " at " << threads;
            EXPECT_THAT(output.Samples(record, 1), Each(testing::DoubleEq(10.0 * record - tens / count)))
                << record << " at " << threads;
        }
    }

    // No gathers to average switches the average off, and says so; so do no channels.
    for (const int none : {0, -3}) {
        const JobOutput off =
            RunStep<SbRemoveDCBias>(input, {{"UseGatherAverage", 1}, {"GathersToAverage", none}});
        EXPECT_THAT(off.Samples(5, 0), Each(0));
        EXPECT_THAT(off.Console,
                    testing::HasSubstr(QString("GathersToAverage of %1 is read as 1: the estimates are not "
                                               "averaged over prior records")
                                           .arg(none)
                                           .toStdString()));
        const JobOutput alone =
            RunStep<SbRemoveDCBias>(input, {{"UseRunningAverage", 1}, {"ChannelsToAverage", none}});
        EXPECT_EQ(alone.Samples(), RunStep<SbRemoveDCBias>(input).Samples());
        EXPECT_THAT(alone.Console,
                    testing::HasSubstr(QString("ChannelsToAverage of %1 is read as 1: the estimates are not "
                                               "averaged across channels")
                                           .arg(none)
                                           .toStdString()));
    }
    EXPECT_THAT(RunStep<SbRemoveDCBias>(input, settings).Console,
                testing::Not(testing::HasSubstr("read as 1")));
}
