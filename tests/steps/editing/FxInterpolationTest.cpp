#include "steps/editing/SbFXTraceInterp.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;

namespace {

constexpr double DipPerTrace = 4; // ms

/// A Ricker that dips by DipPerTrace from trace to trace; position `place` may lie between traces.
double Plane(double place, double time) { return Ricker(time - 200 - DipPerTrace * place, 20); }

TestData Dipping(int traces)
{
    return MakeGathers(
        {.Traces = traces, .Samples = 256, .SampleInterval = 2},
        [](const TraceHeaderValues& header, double time) { return Plane(header.Channel - 1, time); });
}

} // namespace

TEST(FxTraceInterpolation, InsertsTheTraceBetweenEveryTwo)
{
    const JobOutput output = RunStep<SbFXTraceInterp>(Dipping(10), {{"FilterOrder", 2}});
    ASSERT_EQ(output.Records[0].TraceCount(), 19);
    double peak = 0, error = 0;
    for (int trace = 3; trace < 16; ++trace) {
        const std::vector<double> samples = output.Samples(0, trace);
        for (int sample = 0; sample < 256; ++sample) {
            const double expected = Plane(trace / 2.0, sample * 2);
            peak = std::max(peak, std::abs(expected));
            error = std::max(error, std::abs(samples[sample] - expected));
        }
    }
    EXPECT_LT(error, 0.05 * peak);
    EXPECT_EQ(output.Trace(0, 4).Header.Channel, 3);
    EXPECT_EQ(output.Trace(0, 5).Header.Offset,
              (Dipping(10).Trace(0, 2).Header.Offset + Dipping(10).Trace(0, 3).Header.Offset) / 2);
}

// The time windows stand on the traces' own axis: the same events recorded from -100 ms, with zeros before
// them, come out as from 0 ms at the same times, here where they cross the edge of two windows at 500 ms.
TEST(FxTraceInterpolation, WindowsTheSameTimesWhereverTheTracesStart)
{
    const auto recorded = [](int samples, float start) {
        TestData data = MakeGathers({.Traces = 10, .Samples = samples, .SampleInterval = 2},
                                    [](auto&, double) { return 0.0; });
        return data.Change([start](SeismicTrace& trace) {
            trace.Header.StartTime = start;
            for (int index = 0; double& sample : trace.Samples())
                sample = Plane(trace.Header.Channel - 1, start + 2 * index++ - 280);
        });
    };
    const JobOutput fromZero = RunStep<SbFXTraceInterp>(recorded(400, 0), {{"FilterOrder", 2}});
    const JobOutput early = RunStep<SbFXTraceInterp>(recorded(450, -100), {{"FilterOrder", 2}});
    ASSERT_EQ(early.Records[0].TraceCount(), 19);
    for (int trace = 0; trace < 19; ++trace) {
        const std::vector<double> samples = early.Samples(0, trace);
        EXPECT_LT(LargestDifference(std::vector<double>(samples.begin() + 50, samples.end()),
                                    fromZero.Samples(0, trace)),
                  1e-4)
            << trace;
    }
}

TEST(FxTraceInterpolation, IdenticalTracesGiveTheirCommonValue)
{
    TestData input = MakeGathers({.Traces = 4, .Samples = 64, .SampleInterval = 4},
                                 [](auto&, double time) { return Ricker(time - 100); });
    const JobOutput output = RunStep<SbFXTraceInterp>(input, {{"FilterOrder", 1}});
    for (int trace = 1; trace < 7; trace += 2)
        EXPECT_LT(LargestDifference(output.Samples(0, trace), input.Samples()), 1e-4) << trace;
}

TEST(FxTraceInterpolation, ADeadTraceMovesItsGapToTheInsertedTraceAfterIt)
{
    TestData input = MakeGathers({.Traces = 4, .Samples = 64, .SampleInterval = 4},
                                 [](auto&, double time) { return Ricker(time - 100); });
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    input.Change([](SeismicTrace& trace) { trace.Header.TraceNumber = 10 * trace.Header.Channel; });
    const JobOutput output = RunStep<SbFXTraceInterp>(input, {{"FilterOrder", 1}});
    ASSERT_EQ(output.Records[0].TraceCount(), 7);
    EXPECT_LT(LargestDifference(output.Samples(0, 1), input.Samples()), 1e-4);
    EXPECT_THAT(output.Samples(0, 3), Each(0));
    EXPECT_THAT(output.Samples(0, 4), Each(0));
    EXPECT_LT(LargestDifference(output.Samples(0, 5), input.Samples()), 1e-4);
    std::vector<int> numbers;
    for (const SeismicTrace& trace : output.Records[0].Traces())
        numbers.push_back(trace.Header.TraceNumber);
    EXPECT_THAT(numbers, ElementsAre(20, 21, 40, 41, 60, 61, 80));

    EXPECT_EQ(
        RunStep<SbFXTraceInterp>(MakeTraces({{1, 2, 3}}), {{"WindowLength", 2}}).Records[0].TraceCount(), 1);
}

namespace {

/// Three clean events of 25 Hz of peak 1, each with its own dip; `place` counts traces of the finer
/// spacing. Over 71 places the first crosses from the first window of 500 ms into the second.
double ThreeEvents(double place, double time)
{
    return Ricker(time - 100 - 6 * place, 25) + Ricker(time - 950 + 6 * place, 25) +
           Ricker(time - 1100 - 5 * place, 25);
}

} // namespace

// With the standard windows of 500 ms, whose solves are near singular where an event crosses a window's
// edge: no inserted trace grows, and where no event crosses, every one is right.
TEST(FxTraceInterpolation, EveryInsertedTraceStaysBoundedAndIsRightAwayFromCutEvents)
{
    constexpr int known = 36, samples = 1000, interval = 2;
    const TestData input = MakeGathers({.Traces = known, .Samples = samples, .SampleInterval = interval},
                                       [](const TraceHeaderValues& header, double time) {
                                           return ThreeEvents(2.0 * (header.Channel - 1), time);
                                       });
    const JobOutput output = RunStep<SbFXTraceInterp>(input);
    ASSERT_EQ(output.Records[0].TraceCount(), 2 * known - 1);
    for (int trace = 1; trace < 2 * known - 1; trace += 2) {
        const std::vector<double> inserted = output.Samples(0, trace);
        double peak = 0, error = 0;
        for (int sample = 0; sample < samples; ++sample) {
            peak = std::max(peak, std::abs(inserted[sample]));
            if (sample * interval >= 1000)
                error = std::max(error, std::abs(inserted[sample] - ThreeEvents(trace, interval * sample)));
        }
        EXPECT_LT(peak, 1.5) << trace;
        EXPECT_LT(error, 0.01) << trace;
    }
}
