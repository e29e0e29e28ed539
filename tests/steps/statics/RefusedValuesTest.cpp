#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFlatDatumStatics.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "steps/statics/SbTrimStatics.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;

namespace {

template <class Step>
std::function<JobOutput()> Try(const Settings& settings)
{
    return [settings] {
        return TryStep<Step>(MakeGathers({.Traces = 4, .Samples = 1000},
                                         [](auto&, double time) { return Ricker(time - 300); }),
                             settings);
    };
}

} // namespace

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(StaticsSteps, RefuseValuesOutsideTheirRanges)
{
    const std::pair<std::function<JobOutput()>, const char*> cases[] = {
        {Try<SbDatumStatics>({{"PwaveReplacementVelocity", 0}}),
         "Datum Statics: PwaveReplacementVelocity must be above 0, not 0."},
        {Try<SbFlatDatumStatics>({{"CompressionalVelocity", -1}}),
         "CompressionalVelocity must be above 0, not -1."},
        {Try<SbStackPowerOptimizationStatics>({{"MaximumIterations", 0}}),
         "MaximumIterations must be at least 1, not 0."},
        {Try<SbStackPowerOptimizationStatics>({{"PilotStackType", 8}}),
         "PilotStackType must be one of 0, 1, 2, 3,"},
        {Try<SbFirstArrivals>({{"ApplyLowCut", true}, {"LowCutRolloff", 2}}),
         "LowCutRolloff must be at least 3, not 2."},
        {Try<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutFrequency", 0}}),
         "HighCutFrequency must be above 0, and at most the input's Nyquist frequency, not 0."},
        {Try<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutFrequency", 300}}),
         "High-cut frequency exceeds Nyquist frequency. HighCutFrequency must be at most 250 Hz, the input's "
         "Nyquist frequency, not 300."},
        {Try<SbFirstArrivals>({{"PhaseType", 103}}), "PhaseType must be one of 101, 102, not 103."},
        {Try<SbFirstArrivals>({{"ParameterOne", 1}}),
         "ParameterOne must be at least one sample interval, 2 ms, not 1."},
        {Try<SbTrimStatics>({{"WinLength", 0}}),
         "WinLength must be above 0, and a time within the trace's reach"},
    };
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
}
