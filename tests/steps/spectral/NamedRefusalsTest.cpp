#include "steps/spectral/AnalyticTraceSteps.h"
#include "steps/spectral/BandEnhancement.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"
#include "steps/spectral/SbWaveletRecomposition.h"
#include "steps/spectral/WaveletDecompositions.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

/// A 30 Hz Ricker wavelet at 400 ms in a second of 2 ms samples, one trace a record as the decompositions
/// take it: a Nyquist frequency of 250 Hz.
template <class Step>
std::function<JobOutput()> OnWavelet(const Settings& settings)
{
    return [settings] {
        return TryStep<Step>(MakeGathers({.Traces = 1, .Samples = 500},
                                         [](auto&, double time) { return Ricker(time - 400, 30); }),
                             settings);
    };
}

} // namespace

// A mother wavelet so high that NumberOfOctaves octaves below it all lie above the Nyquist frequency is
// refused as itself, with the most it may be at the octaves given; at that most, the ladder is moved down.
TEST(WaveletSteps, AMotherWaveletAboveEveryScaleIsRefusedAsItself)
{
    constexpr const char* refused =
        "MotherWaveletFrequency must be at most 8000 Hz, the input's Nyquist frequency "
        "of 250 Hz raised by NumberOfOctaves 6 less one octave, so that a scale lies "
        "below it, not 1e+09";
    const Refusal cases[] = {
        {OnWavelet<SbBandwidthEnhancement>({{"MotherWaveletFrequency", 1e9}}), refused},
        {OnWavelet<SbWaveletTransform>({{"MotherWaveletFrequency", 1e9}}), refused},
        {OnWavelet<SbBandAid>({{"MotherWaveletFrequency", 1e9}}), refused},
        {OnWavelet<SbWaveletRecomposition>({{"MotherWaveletFrequency", 1e9}}), refused},
        {OnWavelet<SbBandAid>({{"MotherWaveletFrequency", 600}, {"NumberOfOctaves", 2}}),
         "MotherWaveletFrequency must be at most 500 Hz, the input's Nyquist frequency of 250 Hz raised by "
         "NumberOfOctaves 2 less one octave, so that a scale lies below it, not 600"},
    };
    ExpectRefused(cases);
    const Taken taken[] = {
        {OnWavelet<SbBandwidthEnhancement>({{"MotherWaveletFrequency", 8000}}), ""},
        {OnWavelet<SbWaveletTransform>(
             {{"MotherWaveletFrequency", 8000}, {"FirstOutputFrequency", 125}, {"LastOutputFrequency", 200}}),
         "Mother Frequency cannot be greater"},
        {OnWavelet<SbBandAid>({{"MotherWaveletFrequency", 500}, {"NumberOfOctaves", 2}}), ""},
        {OnWavelet<SbWaveletRecomposition>({{"MotherWaveletFrequency", 8000}}), ""},
    };
    ExpectTaken(taken);
}

// The window's end is refused before its start, naming both rows; a window beyond the traces names the rows
// and how the traces held it. Across the kinds of step that cut a processing window.
TEST(ProcessingWindow, ARefusalNamesTheRowsAndTheirValues)
{
    const Refusal cases[] = {
        {OnWavelet<SbBandAid>({{"ProcessingEndTime", -1}}),
         "Band Aid: ProcessingEndTime must be above ProcessingStartTime, at 0, and with a sample of the traces "
         "between them, not -1."},
        {OnWavelet<SbStockwell>({{"ProcessingStartTime", 800}, {"ProcessingEndTime", 700}}),
         "ProcessingEndTime must be above ProcessingStartTime, at 800,"},
        {OnWavelet<SbInstAmplitude>({{"ProcessingStartTime", 500}, {"ProcessingEndTime", 500}}),
         "ProcessingEndTime must be above ProcessingStartTime, at 500,"},
        {OnWavelet<SbWaveletTransform>({{"ProcessingStartTime", 3000}, {"ProcessingEndTime", 4000}}),
         "Wavelet Transform: ProcessingStartTime must be a time before the end of the trace, at 1000 ms, of "
         "traces from 0 to 998 ms, the input's first and last samples, not 3000."},
        {OnWavelet<SbInstPhase>({{"ProcessingStartTime", -300}, {"ProcessingEndTime", -100}}),
         "the processing window from ProcessingStartTime -300 ms to ProcessingEndTime -100 ms, before the "
         "traces' start at 0 ms, holds no samples"},
        {OnWavelet<SbWaveletRecomposition>({{"ProcessingStartTime", 1000}, {"ProcessingEndTime", 1001}}),
         "Wavelet Recomposition: ProcessingStartTime must be a time before the end of the trace, at 1000 ms,"},
    };
    ExpectRefused(cases);
    const Taken taken[] = {
        {OnWavelet<SbBandAid>({{"ProcessingStartTime", 100}, {"ProcessingEndTime", 900}}), ""},
        {OnWavelet<SbStockwell>({{"ProcessingStartTime", -100}, {"ProcessingEndTime", 5000}}), ""},
        {OnWavelet<SbInstAmplitude>({{"ProcessingStartTime", 500}, {"ProcessingEndTime", 504}}), ""},
        {OnWavelet<SbInstPhase>({{"ProcessingStartTime", -300}, {"ProcessingEndTime", 2}}), ""},
    };
    ExpectTaken(taken);
}

// Output frequencies beyond what the traces hold are read as the nearest they hold, and the job says which
// row it read so and as what.
TEST(TimeFrequencySteps, OutputFrequenciesHeldToTheTracesAreSaid)
{
    const Taken taken[] = {
        {OnWavelet<SbStockwell>({{"FirstOutputFrequency", 0}}),
         "FirstOutputFrequency is 0, and the output starts at 1 Hz."},
        {OnWavelet<SbShortTimeFourier>({{"FirstOutputFrequency", -1}}),
         "FirstOutputFrequency is -1, and the output starts at 1 Hz."},
        {OnWavelet<SbStockwell>({{"LastOutputFrequency", 1000000000}}),
         "LastOutputFrequency is 1000000000, above the input's Nyquist frequency of 250 Hz: Last output "
         "frequency exceeds Nyquist frequency.\n  The last output frequency will be set equal to 249 Hz."},
        {OnWavelet<SbWaveletTransform>({{"FirstOutputFrequency", -1}}),
         "FirstOutputFrequency is -1: First output frequency cannot be lower than the lowest wavelet frequency."},
        {OnWavelet<SbWaveletTransform>({{"LastOutputFrequency", 1000000000}}),
         "LastOutputFrequency is 1000000000: Last output frequency cannot be greater than the frequency of the "
         "mother wavelet."},
    };
    ExpectTaken(taken);
    for (const auto& run :
         {OnWavelet<SbStockwell>({{"FirstOutputFrequency", 1}, {"LastOutputFrequency", 249}}),
          OnWavelet<SbWaveletTransform>({{"FirstOutputFrequency", 2}, {"LastOutputFrequency", 128}})}) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Completed()) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr("OutputFrequency is")));
    }
}
