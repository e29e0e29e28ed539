#include "steps/quality/SbSignal2NoiseAttribute.h"
#include "steps/quality/SbSignalNoise.h"
#include "steps/quality/SbSpectralCompare.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;
using testing::Not;

namespace {

template <class Step>
std::function<JobOutput()> Try(const Settings& settings)
{
    return [settings] {
        return TryStep<Step>(
            MakeGathers({.Traces = 4}, [](auto&, double time) { return Ricker(time - 300); }), settings);
    };
}

} // namespace

// Each is an error that names the step, the parameter, its value and what it takes, and ends once.
TEST(QualitySteps, RefuseValuesOutsideTheirRanges)
{
    const std::pair<std::function<JobOutput()>, const char*> cases[] = {
        {Try<SbSignalNoise>({{"LengthInSamples", 0}}),
         "Signal to Noise: LengthInSamples must be from 1 to 16777216, not 0."},
        {Try<SbSignal2NoiseAttribute>({{"TopMute", -1}}), "S/N Attribute: TopMute must be at least 0,"},
        {Try<SbSignal2NoiseAttribute>({{"BottomMute", 5000}, {"ReportFileName", "sn.txt"}}),
         "S/N Attribute: Incorrect Top or Bottom mute definition: BottomMute must be at most the record length, "
         "1000 ms, not 5000.  Correct and resubmit."},
        {Try<SbSignal2NoiseAttribute>(
             {{"UseSpectrum", true}, {"FreqNoiseStartTime", 500}, {"FreqNoiseEndTime", 100}}),
         "Incorrect window definition for spectral comparison: FreqNoiseEndTime must be at least "
         "FreqNoiseStartTime, 500, not 100."},
        {Try<SbSpectralCompare>({{"SignatureType", 103}, {"NumberOfPriorTracesInWindow", 0}}),
         "Spectral Comparison: Number of traces in moving window mus be greater than zero: "
         "NumberOfPriorTracesInWindow must be at least 1, not 0."},
    };
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr("Error: "));
        EXPECT_THAT(output.Console, HasSubstr(words));
        EXPECT_THAT(output.Console, Not(HasSubstr("re-submit.")));
    }
}
