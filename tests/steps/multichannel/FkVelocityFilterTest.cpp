#include "steps/multichannel/SbFKVelocityFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

// 20 Hz across 48 traces of 25 m: 6.25 ms per trace is 4000 m/s, 12.5 ms per trace 2000 m/s.
TestData PlaneWave(double msPerTrace)
{
    return MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 2}, [=](auto& header, double time) {
        return Sine(time - msPerTrace * header.Channel, 20);
    });
}

double MiddleError(const TestData& result, const TestData* expected)
{
    std::vector<double> error = result.Samples(0, 24);
    if (expected) {
        const std::vector<double> wanted = expected->Samples(0, 24);
        for (std::size_t i = 0; i < error.size(); ++i)
            error[i] -= wanted[i];
    }
    return Rms(std::span(error).subspan(100, 300));
}

Settings Fan(int velocityType, int filterType)
{
    return {{"SpecifyTraceSpacing", 1}, {"UserTraceSpacing", 25},       {"MinimumVelocity", 3000},
            {"MaximumVelocity", 6000},  {"VelocityType", velocityType}, {"FilterType", filterType}};
}

} // namespace

TEST(FkVelocityFilter, RejectsOrPassesTheFanOnBothSides)
{
    for (const double dip : {6.25, -6.25}) {
        const TestData fast = PlaneWave(dip);
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(fast, Fan(0, 0)), nullptr), 0.1) << dip;
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(fast, Fan(0, 1)), &fast), 0.05) << dip;
    }
    for (const double dip : {0.0, 12.5}) {
        const TestData outside = PlaneWave(dip);
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(outside, Fan(0, 0)), &outside), 0.05) << dip;
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(outside, Fan(0, 1)), nullptr), 0.1) << dip;
    }
}

TEST(FkVelocityFilter, ASingleSideTakesOneDirection)
{
    const TestData down = PlaneWave(6.25);
    const TestData up = PlaneWave(-6.25);
    const double downPositive = MiddleError(RunStep<SbFKVelocityFilter>(down, Fan(1, 0)), nullptr);
    const TestData& taken = downPositive < 0.1 ? down : up;
    const TestData& left = downPositive < 0.1 ? up : down;
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(taken, Fan(1, 0)), nullptr), 0.1);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(left, Fan(1, 0)), &left), 0.05);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(left, Fan(2, 0)), nullptr), 0.1);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(taken, Fan(2, 0)), &taken), 0.05);

    // With AGC, a flat event outside the fan passes.
    Settings agc = Fan(0, 0);
    agc.push_back({"DoAGC", true});
    const TestData flat = PlaneWave(0);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(flat, agc), &flat), 0.05);
}
