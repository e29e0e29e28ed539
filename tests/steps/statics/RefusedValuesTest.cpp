#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFlatDatumStatics.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "steps/statics/SbTrimStatics.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

template <class Step>
std::function<JobOutput()> TryOnGather(const Settings& settings)
{
    return ::Try<Step>(settings, GatherShape{.Traces = 4, .Samples = 1000});
}

} // namespace

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(StaticsSteps, RefuseValuesOutsideTheirRanges)
{
    const Refusal cases[] = {
        {TryOnGather<SbDatumStatics>({{"PwaveReplacementVelocity", 0}}),
         "Datum Statics: PwaveReplacementVelocity must be above 0, not 0."},
        {TryOnGather<SbFlatDatumStatics>({{"CompressionalVelocity", -1}}),
         "CompressionalVelocity must be above 0, not -1."},
        {TryOnGather<SbStackPowerOptimizationStatics>({{"MaximumIterations", 0}}),
         "MaximumIterations must be from 1 to 16777216, not 0."},
        {TryOnGather<SbStackPowerOptimizationStatics>({{"PilotStackType", 8}}),
         "PilotStackType must be one of 0, 1, 2, 3,"},
        {TryOnGather<SbFirstArrivals>({{"ApplyLowCut", true}, {"LowCutRolloff", 2}}),
         "LowCutRolloff must be at least 3, not 2."},
        {TryOnGather<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutFrequency", 0}}),
         "HighCutFrequency must be above 0, and at most the input's Nyquist frequency, not 0."},
        {TryOnGather<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutFrequency", 300}}),
         "High-cut frequency exceeds Nyquist frequency. HighCutFrequency must be at most 250 Hz, the input's "
         "Nyquist frequency, not 300."},
        {TryOnGather<SbFirstArrivals>({{"PhaseType", 103}}), "PhaseType must be one of 101, 102, not 103."},
        {TryOnGather<SbFirstArrivals>({{"ParameterOne", 1}}),
         "ParameterOne must be at least one sample interval, 2 ms, not 1."},
        {TryOnGather<SbTrimStatics>({{"WinLength", 0}}),
         "WinLength must be above 0, and a time within the trace's reach"},
    };
    ExpectRefused(cases);
}
