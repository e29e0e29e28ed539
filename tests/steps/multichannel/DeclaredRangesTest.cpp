#include "steps/multichannel/Sb2DMedianFilter.h"
#include "steps/multichannel/SbFXDeconvolution.h"
#include "steps/multichannel/SbFXMedianFilter.h"
#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "steps/multichannel/SbFootprintFilter.h"
#include "steps/multichannel/SbHorizontalMedianFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// 11 traces of 1 s at 4 ms.
TestData Panel()
{
    return MakeGathers({.Traces = 11, .Samples = 250, .SampleInterval = 4},
                       [](auto& header, double time) { return Sine(time + header.Channel, 30); });
}

template <class Step>
std::string Refusal(const Settings& settings)
{
    const JobOutput output = TryStep<Step>(Panel(), settings);
    EXPECT_TRUE(output.Failed());
    return output.Console;
}

} // namespace

// Each refusal names the step, the parameter, its value and what it takes.
TEST(MultichannelRanges, AreRefusedWithWhatTheyTake)
{
    const std::pair<std::string, const char*> cases[] = {
        {Refusal<SbFXMedianFilter>({{"FilterWidth", 0}}),
         "F-X Median Filter: FilterWidth must be from 1 to 16777216, not 0."},
        // A pane of the whole trace is no pane: the traces, and what a pane may be, are given in ms.
        {Refusal<SbFXMedianFilter>({{"PanesHeight", 1000}}),
         "PanesHeight must be at least one sample interval and shorter than the traces: from 2 to less than "
         "998 ms at the input's 4 ms and 250 samples, not 1000."},
        {Refusal<SbFXDeconvolution>({{"FilterWidth", 0}}), "FilterWidth must be from 1 to 16777216, not 0."},
        {Refusal<SbFXDeconvolution>({{"SpecifyWidth", true}, {"WindowWidth", 0}}),
         "WindowWidth must be from 1 to 16777216, not 0."},
        {Refusal<SbFXNoiseAttenuation>({{"WindowLength", 2}}),
         "WindowLength must be from one sample interval to the length of the traces, 4 to 1000 ms, not 2."},
        {Refusal<SbFXNoiseAttenuation>({{"FilterOrder", 0}}),
         "FilterOrder must be from 1 to 16777216, not 0."},
        {Refusal<Sb2DMedianFilter>({{"WindowSamples", 0}}),
         "WindowSamples must be from -16777216 to 16777216, and other than 0, not 0."},
        {Refusal<SbHorizontalMedianFilter>({{"WindowSamples", -1}}),
         "WindowSamples must be from 0 to 16777216, not -1."},
        {Refusal<SbFootprintFilter>(
             {{"ApplyHighCut", true}, {"HighPassFrequencyPercent", 60}, {"HighCutFrequencyPercent", 50}}),
         "HighPassFrequencyPercent must be above 0, and below HighCutFrequencyPercent, at 50, not 60."},
        {Refusal<SbFootprintFilter>({{"NoiseRemoval", true}, {"PatchWidth", 1}}),
         "PatchWidth must be from 2 to 16777216, not 1."},
    };
    for (const auto& [console, says] : cases)
        EXPECT_THAT(console, HasSubstr(says));
}

// Where the mode that reads a value is off, the value is not checked.
TEST(MultichannelRanges, AreCheckedOnlyWhereTheModeReadsThem)
{
    EXPECT_TRUE(
        TryStep<SbFXDeconvolution>(Panel(), {{"SpecifyWidth", false}, {"WindowWidth", 0}}).Completed());
    EXPECT_TRUE(TryStep<SbFXMedianFilter>(Panel(), {{"PanesHeight", 996}}).Completed());
}
