#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;

namespace {

TestData Gather()
{
    return MakeGathers({.Traces = 12, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 50},
                       [](auto&, double time) { return Ricker(time - 300); });
}

template <class Step>
std::function<JobOutput()> Try(const Settings& settings)
{
    return [settings] { return TryStep<Step>(Gather(), settings); };
}

} // namespace

// Each is refused before the step starts, in the common words, with the value that was given.
TEST(RadonAndTauP, RefuseValuesOutsideTheirRanges)
{
    const std::pair<std::function<JobOutput()>, const char*> cases[] = {
        {Try<SbRadonDemultiple>({{"SetNumberOfRayParameters", true}, {"NumberOfRayParameters", 1}}),
         "Radon Demultiple: NumberOfRayParameters must be at least 2, not 1."},
        {Try<SbRadonDemultiple>({{"MinMoveout", 100}, {"MaxMoveout", 100}}),
         "MaxMoveout must be above MinMoveout, at 100, not 100."},
        {Try<SbRadonDemultiple>({{"FilterHighCut", 0}}), "FilterHighCut must be above 0, not 0."},
        {Try<SbRadonDemultiple>({{"DoAGC", true}, {"AgcLength", 4}}),
         "AgcLength must be at least two sample intervals, 8 ms, not 4."},
        {Try<SbAdaptiveRadonDemultiple>({{"UseVelocity", true}, {"MaxMoveoutVelocity", 0}}),
         "MaxMoveoutVelocity must be other than 0, not 0."},
        {Try<SbAdaptiveRadonDemultiple>({{"PercentPreWhiten", -1}}),
         "PercentPreWhiten must be at least 0, not -1."},
        {Try<SbTauPTransform>({{"NumberOfRayParameters", 1}}),
         "NumberOfRayParameters must be at least 2, not 1."},
        {Try<SbTauPTransform>({{"UseVelocityRange", true}, {"MinVelocity", 0}}),
         "MinVelocity must be other than 0, not 0."},
        {Try<SbTauPTransform>({{"FilterLowPass", 100}, {"FilterHighPass", 50}}),
         "FilterHighPass must be at least FilterLowPass, at 100, not 50."},
        {Try<SbTauPTransform>({{"FilterHighPass", 120}, {"FilterHighCut", 130}}),
         "FilterHighCut must be at most 125 Hz, the input's Nyquist frequency, not 130."},
        {Try<SbTauPInverse>({{"FilterLowCut", -1}}), "FilterLowCut must be at least 0, not -1."},
        {Try<SbRadialTransformFilter>({{"MinimumVelocity", 500}, {"MaximumVelocity", 400}}),
         "MaximumVelocity must be above MinimumVelocity, at 500, not 400."},
    };
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
}
