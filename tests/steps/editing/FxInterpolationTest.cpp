#include "steps/kit/FxInterpolation.h"

#include "steps/editing/SbFXTraceInterp.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using numerics::dcomplex;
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

TEST(FxPrediction, TwoTracesAndOrderOneHaveTheirClosedForm)
{
    const dcomplex first(1, 2), second(-0.5, 3);
    const std::vector<dcomplex> filter = fx::DesignFilter(std::vector{first, second}, 1);
    const dcomplex expected = 2.0 * second * std::conj(first) / (std::norm(first) + std::norm(second));
    EXPECT_NEAR(std::abs(filter.at(0) - expected), 0, 1e-12);

    const dcomplex left(2, 1), right(1, -1);
    const std::vector<dcomplex> between = fx::FillBetween(std::vector{left, right}, filter);
    const dcomplex value = (filter[0] * left + std::conj(filter[0]) * right) / (1 + std::norm(filter[0]));
    EXPECT_NEAR(std::abs(between.at(0) - value), 0, 1e-12);
    EXPECT_THAT(fx::DesignFilter(std::vector<dcomplex>(4), 2), Each(dcomplex()));
}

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
