#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

template <class Step>
std::function<JobOutput()> TryOnGather(const Settings& settings)
{
    return ::Try<Step>(settings,
                       GatherShape{.Traces = 12, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 50});
}

} // namespace

// Each is refused before the step starts, in the common words, with the value that was given.
TEST(RadonAndTauP, RefuseValuesOutsideTheirRanges)
{
    const Refusal cases[] = {
        {TryOnGather<SbRadonDemultiple>({{"SetNumberOfRayParameters", true}, {"NumberOfRayParameters", 1}}),
         "Radon Demultiple: NumberOfRayParameters must be from 2 to 16777216, not 1."},
        {TryOnGather<SbRadonDemultiple>({{"MinMoveout", 100}, {"MaxMoveout", 100}}),
         "MaxMoveout must be above MinMoveout, at 100, not 100."},
        {TryOnGather<SbRadonDemultiple>({{"FilterHighCut", 0}}), "FilterHighCut must be above 0, not 0."},
        {TryOnGather<SbRadonDemultiple>({{"DoAGC", true}, {"AgcLength", 4}}),
         "AgcLength must be at least two sample intervals, 8 ms, not 4."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"UseVelocity", true}, {"MaxMoveoutVelocity", 0}}),
         "MaxMoveoutVelocity must be other than 0, not 0."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentPreWhiten", -1}}),
         "PercentPreWhiten must be at least 0, not -1."},
        {TryOnGather<SbTauPTransform>({{"NumberOfRayParameters", 1}}),
         "NumberOfRayParameters must be from 2 to 16777216, not 1."},
        {TryOnGather<SbTauPTransform>({{"UseVelocityRange", true}, {"MinVelocity", 0}}),
         "MinVelocity must be other than 0, not 0."},
        {TryOnGather<SbTauPTransform>({{"FilterLowPass", 100}, {"FilterHighPass", 50}}),
         "FilterHighPass must be at least FilterLowPass, at 100, not 50."},
        {TryOnGather<SbTauPTransform>({{"FilterHighPass", 120}, {"FilterHighCut", 130}}),
         "FilterHighCut must be at most 125 Hz, the input's Nyquist frequency, not 130."},
        {TryOnGather<SbTauPInverse>({{"FilterLowCut", -1}}), "FilterLowCut must be at least 0, not -1."},
        {TryOnGather<SbRadialTransformFilter>({{"MinimumVelocity", 500}, {"MaximumVelocity", 400}}),
         "MaximumVelocity must be above MinimumVelocity, at 500, not 400."},
    };
    ExpectRefused(cases);
}
