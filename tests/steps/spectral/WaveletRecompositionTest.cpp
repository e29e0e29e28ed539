/*
 * Tests SbWaveletRecomposition both through its own methods, called on a bare step, and through
 * flows that mostly rebuild a 25 Hz Ricker wavelet. The direct calls cover the gains of the
 * scales, the check of the sort keys and the parameter dialog. The flows cover the rebuilt trace,
 * the scalar model and the refused output types.
 */
#include "steps/spectral/SbWaveletRecomposition.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

namespace {

// The peak at 400 ms is sample 200 at 2 ms, which the harmonics test expects to find again.
const TestData Wavelet =
    MakeGathers({.Samples = 500}, [](auto&, double time) { return Ricker(time - 400, 25); });

} // namespace

TEST(WaveletRecomposition, EachScaleIsRaisedToTheLargestAmplitudeFound)
{
    SbWaveletRecomposition step;
    // Both peaks at the lowest scale leave no room for the spline.
    const std::vector<float> amplitudes{1, 2, 0, 4, 5};
    const std::vector<float> envelope{3, 2, 0, 8, 5};
    // Each gain is the envelope over the amplitude: 3 / 1, 2 / 2, 8 / 4 and 5 / 5. The silent
    // scale, 0 / 0, gets 1.
    EXPECT_THAT(step.ScaleGains(envelope, amplitudes, 4, 4), testing::ElementsAre(3, 1, 1, 2, 1));

    step.ApplyGainLimit = true;
    step.DecibelGainLimit = 0;
    // 0 dB is a factor of 10^(0 / 20) = 1, so the gains of 3 and 2 above have to come down.
    EXPECT_THAT(step.ScaleGains(envelope, amplitudes, 4, 4), testing::Each(testing::Le(1.0F)));
}

TEST(WaveletRecomposition, HarmonicsRaiseTheHighFrequenciesOfTheRebuiltTrace)
{
    const JobOutput plain = RunStep<SbWaveletRecomposition>(Wavelet, {{"NumberOfHarmonics", 0}});
    const JobOutput enhanced = RunStep<SbWaveletRecomposition>(Wavelet, {{"NumberOfHarmonics", 2}});
    ASSERT_EQ(enhanced.Trace().SampleCount(), 500);
    // The trace's peak stays where it was, and the rebuilt wavelet is sharper: its second differences carry
    // more of its energy.
    EXPECT_EQ(PeakIndex(enhanced.Samples()), 200);
    // Dividing by the squared RMS takes out the trace's level, so the two traces compare by shape
    // alone. A silent trace would divide by 0 here.
    const auto roughness = [](std::span<const double> samples) {
        double bends = 0;
        // Written as k + 1 < size() because size() - 1 would wrap to a huge number on an empty
        // span.
        for (std::size_t k = 1; k + 1 < samples.size(); ++k)
            bends += std::pow(samples[k + 1] - 2 * samples[k] + samples[k - 1], 2);
        return bends / std::pow(Rms(samples), 2);
    };
    EXPECT_GT(roughness(enhanced.Samples()), 1.2 * roughness(plain.Samples()));

    const JobOutput silent =
        RunStep<SbWaveletRecomposition>(MakeGathers({.Samples = 300}, [](auto&, double) { return 0.0; }));
    EXPECT_THAT(silent.Samples(), testing::Each(0.0));
}

TEST(WaveletRecomposition, TheScalarModelHasATraceForEachWholeFrequency)
{
    const JobOutput model = RunStep<SbWaveletRecomposition>(
        Wavelet, {{"OutputType", 2}, {"ApplyGainLimit", true}, {"ProcessingStartTime", 100}});
    // 2 to 128 Hz in steps of 1 Hz makes 128 - 2 + 1 = 127 traces.
    ASSERT_EQ(model.Records[0].TraceCount(), 127);
    EXPECT_EQ(model.Trace(0, 0).Header.Attribute, 2);
    EXPECT_EQ(model.Trace(0, 126).Header.Offset, 128);
    EXPECT_EQ(model.Trace(0, 0).Header.StartTime, 100);
    // Starting at 100 ms leaves out the first 50 of the 500 samples at 2 ms.
    EXPECT_EQ(model.Trace(0, 0).SampleCount(), 450);
    for (const SeismicTrace& trace : model.Records[0]) {
        for (const double gain : trace.Samples())
            ASSERT_LE(gain, 125.9);
    }
}

TEST(WaveletRecomposition, RefusesThePhaseModelAndAskesForOneTraceARecord)
{
    // Type 3 has a message of its own, while 4 is turned away by the range check, whose list
    // leaves out 3 as well.
    const JobOutput phase = TryStep<SbWaveletRecomposition>(Wavelet, {{"OutputType", 3}});
    EXPECT_TRUE(phase.Failed());
    EXPECT_THAT(phase.Console, testing::HasSubstr("Wavelet Recomposition: the phase model is not computed"));
    EXPECT_THAT(TryStep<SbWaveletRecomposition>(Wavelet, {{"OutputType", 4}}).Console,
                testing::HasSubstr("OutputType must be one of 0, 1, 2, not 4."));

    SbWaveletRecomposition step;
    QString message;
    EXPECT_TRUE(step.CheckInputSortKeys({.Flag = RecordFlag::OnEachTrace}, message));
    EXPECT_FALSE(step.CheckInputSortKeys({.Flag = RecordFlag::OnPrimary}, message));
    EXPECT_TRUE(message.startsWith("Wavelet recomposition step requires"));
}

// The lowest frequency follows the mother frequency and the octaves as they are typed, and a count of any
// size answers at once: halving stops where the frequency is 0, and a count that no Integer holds shows
// nothing new.
TEST(WaveletRecomposition, TheDialogShowsTheLowestFrequencyOfAnyCountAtOnce)
{
    SbWaveletRecomposition step;
    step.MotherWaveletFrequency = 100;
    step.NumberOfOctaves = 6;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  // 96 Hz halved 6 times gives 1.5. Below, 5 halvings give 3, and
                                  // 64 Hz halved 5 times gives 2.
                                  dialog.Type("MotherFrequency", "96");
                                  EXPECT_EQ(dialog.Text("LowestFrequencyWavelet"), "1.5");
                                  dialog.Type("NumberOfOctaves", "5");
                                  EXPECT_EQ(dialog.Text("LowestFrequencyWavelet"), "3");
                                  dialog.Type("MotherFrequency", "64");
                                  EXPECT_EQ(dialog.Text("LowestFrequencyWavelet"), "2");
                                  dialog.Type("NumberOfOctaves", "2147483647");
                                  EXPECT_EQ(dialog.Text("LowestFrequencyWavelet"), "0");
                                  dialog.Type("NumberOfOctaves", "5");
                                  dialog.Type("NumberOfOctaves", "99999999999");
                                  EXPECT_EQ(dialog.Text("LowestFrequencyWavelet"), "0");
                                  dialog.Type("NumberOfOctaves", "1");
                                  dialog.Click("Ok");
                              }));
    // The dialog's last values are in the step after Ok: 64 Hz halved once is 32.
    EXPECT_EQ(step.NumberOfOctaves, 1);
    EXPECT_FLOAT_EQ(step.LowestWaveletFrequency, 32);
}
