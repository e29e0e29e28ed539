/*
 * Checks the spectral attribute steps on small hand-made spectra, in which each trace stands for
 * one frequency, held in Header.Attribute, and its samples are the amplitudes there over time.
 * Spectrum builds such a record, and AttributeOf runs one step on it and picks a single output
 * sample, so that the expected values can be worked out by hand. Further tests cover the band and
 * the time window, the refusals with their console texts, and a flow in which SbStockwell supplies
 * the spectrum.
 */
#include "steps/spectral/SbStockwell.h"
#include "steps/spectral/SpectralAttributes.h"
#include "support/flow/TestJob.h"
#include "voklib/seismic/SeismicData.h"

#include <gmock/gmock.h>

namespace {

/// One record of constant traces at the given frequencies.
TestData Spectrum(const std::vector<std::pair<float, double>>& traces, int samples = 10)
{
    std::vector<std::vector<double>> values;
    for (const auto& [frequency, value] : traces)
        values.emplace_back(samples, value);
    TestData data = MakeTraces(values);
    for (int trace = 0; trace < std::ssize(traces); ++trace)
        data.Trace(0, trace).Header.Attribute = traces[trace].first;
    data.UpdateDescription();
    return data;
}

// The band of 0 to 500 Hz takes in every frequency used with this helper, so no trace drops out.
// `sample` indexes the first output trace unchecked and must stay below its sample count, 10 by
// default.
template <class Step>
double AttributeOf(const TestData& spectrum, int sample = 0)
{
    return RunStep<Step>(spectrum, {{"StartFrequency", 0}, {"EndFrequency", 500}}).Samples()[sample];
}

} // namespace

TEST(SpectralAttributes, AmplitudesOverTheBand)
{
    const TestData spectrum = Spectrum({{10, -3}, {20, 2}});
    // Amplitudes count by their absolute value: -3 and 2 enter as 3 and 2, with a mean of 2.5 and
    // a peak 3 - 2.5 = 0.5 above it. Signed values would give a maximum of 2.
    EXPECT_EQ(AttributeOf<SbMaxValue>(spectrum), 3);
    EXPECT_EQ(AttributeOf<SbMinValue>(spectrum), 2);
    EXPECT_EQ(AttributeOf<SbMeanValue>(spectrum), 2.5);
    EXPECT_EQ(AttributeOf<SbPeakAboveMean>(spectrum), 0.5);
}

TEST(SpectralAttributes, FrequenciesOfTheSpectrum)
{
    // Weights 1, 2, 1 at 10, 20 and 30 Hz: mean 20, mean square 500, variance of the frequencies 50.
    const TestData spectrum = Spectrum({{10, 1}, {20, 2}, {30, 1}});
    EXPECT_FLOAT_EQ(AttributeOf<SbCenterFrequency>(spectrum), 20);
    // (1 * 100 + 2 * 400 + 1 * 900) / 4 = 450. The weights are the amplitudes themselves; their
    // squares 1, 4 and 1 would give about 433.
    EXPECT_FLOAT_EQ(AttributeOf<SbRmsFrequency>(spectrum), std::sqrt(450.0F));
    // The mean square 450 less the squared mean 400 leaves 50.
    EXPECT_NEAR(AttributeOf<SbBandwidth>(spectrum), std::sqrt(50.0), 1e-3);
    EXPECT_EQ(AttributeOf<SbDominantFrequency>(spectrum, 9), 20);
    // Equal amplitudes tie, and the earlier trace, at 10 Hz, wins.
    EXPECT_EQ(AttributeOf<SbPeakPhase>(Spectrum({{10, 2}, {20, 2}})), 10);
    // Every sample is measured, the first one too.
    EXPECT_THAT(
        RunStep<SbCenterFrequency>(spectrum, {{"StartFrequency", 0}, {"EndFrequency", 500}}).Samples(),
        testing::Each(testing::DoubleNear(20, 1e-5)));
}

TEST(SpectralAttributes, ASilentTimeOrAnEmptyBandGivesZeroNotNoNumber)
{
    const TestData silent = Spectrum({{10, 0}, {20, 0}});
    // A mean weighted by amplitudes that sum to 0 is 0 / 0. A NaN would fail here, as it compares
    // unequal to 0.
    for (const double value : {AttributeOf<SbCenterFrequency>(silent), AttributeOf<SbBandwidth>(silent),
                               AttributeOf<SbKurtosis>(silent), AttributeOf<SbSkewness>(silent),
                               AttributeOf<SbSpectralVariance>(silent), AttributeOf<SbRmsFrequency>(silent)})
        EXPECT_EQ(value, 0);
}

TEST(SpectralAttributes, TheBandIsHeldToTheDataAndTheWindowToTheTraces)
{
    TestData spectrum = Spectrum({{5, 1}, {40, 3}, {80, 1}}, 50);
    // The 40 Hz trace is silent up to sample 19 and the largest from sample 20 on, so a window
    // that began too early would show another frequency than 40.
    for (int sample = 0; sample < 50; ++sample)
        spectrum.Trace(0, 1).Samples()[sample] = sample < 20 ? 0 : 3;
    spectrum.Change([](SeismicTrace& trace) { trace.Header.StartTime = 100; });
    spectrum.Description.StartValue = 100;
    // The window's times are those of the traces' axis.
    const JobOutput output = RunStep<SbDominantFrequency>(spectrum, {{"StartFrequency", 0},
                                                                     {"EndFrequency", 200},
                                                                     {"ProcessingStartTime", 140},
                                                                     {"ProcessingEndTime", 160}});
    EXPECT_THAT(output.Console, testing::HasSubstr("the analysis start frequency has been set equal to"));
    EXPECT_THAT(output.Console, testing::HasSubstr("the end frequency has been set equal to"));
    // The window's samples 20 to 29 of the frequency traces, which start at 100 ms.
    EXPECT_EQ(output.Trace().SampleCount(), 10);
    // The output starts where the window does. At 2 ms a sample, 140 ms is sample (140 - 100) / 2
    // = 20 and 160 ms is sample 30, which is left out.
    EXPECT_EQ(output.Trace().Header.StartTime, 140);
    EXPECT_THAT(output.Samples(), testing::Each(40.0));
}

TEST(SpectralAttributes, BandwidthRefusesDataOfOneFrequency)
{
    const JobOutput output = TryStep<SbBandwidth>(Spectrum({{30, 1}, {30, 2}}));
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console,
                testing::HasSubstr("The Bandwidth process requires spectrally decomposed input data."));
    // The same two traces do have a centre, (30 * 1 + 30 * 2) / 3 = 30, so the refusal is
    // SbBandwidth's own.
    EXPECT_EQ(AttributeOf<SbCenterFrequency>(Spectrum({{30, 1}, {30, 2}})), 30);
}

TEST(SpectralAttributes, AfterADecompositionTheyFindTheTone)
{
    const TestData tone =
        MakeGathers({.Records = 2, .Samples = 500}, [](auto&, double time) { return Sine(time, 30); });
    TestJob job;
    job.Input(tone)
        .Then<SbStockwell>({{"FirstOutputFrequency", 10}, {"LastOutputFrequency", 60}})
        .Then<SbDominantFrequency>({{"StartFrequency", 10}, {"EndFrequency", 60}});
    const JobOutput output = RequireCompleted(job.Run(2));
    ASSERT_EQ(output.Records.size(), 2U);
    ASSERT_EQ(output.Records[1].TraceCount(), 1);
    // The samples near both ends are left out, where the decomposition sees the tone cut off.
    for (int sample = 50; sample < 450; sample += 50)
        EXPECT_EQ(output.Samples(1)[sample], 30) << sample;
    EXPECT_EQ(output.Description.SortKeys.Secondary, TraceHeaderKey::Cmp);
}

TEST(SpectralAttributes, OnTimeTracesTheyNameTheDecompositionThatTheyTake)
{
    const TestData traces =
        MakeGathers({.Records = 2, .Samples = 200}, [](auto&, double time) { return Sine(time, 30); });
    const JobOutput output = TryStep<SbDominantFrequency>(traces);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("Peak Frequency: "));
    EXPECT_THAT(output.Console, testing::HasSubstr("takes the frequency traces of a time-frequency "
                                                   "decomposition"));
    EXPECT_THAT(output.Console, testing::HasSubstr("Short-Time Fourier Transform"));
    // A band that lies beyond a decomposition's frequencies is refused without it.
    const JobOutput beyond =
        TryStep<SbDominantFrequency>(Spectrum({{10, 1}, {20, 2}}), {{"StartFrequency", 30}});
    // These data are frequency traces already and only the band starts above their last 20 Hz, so
    // advice to decompose them first would mislead.
    EXPECT_TRUE(beyond.Failed());
    EXPECT_THAT(beyond.Console, testing::Not(testing::HasSubstr("time-frequency")));
    for (const StepInfo* info : {&SbKurtosis::Info, &SbDominantFrequency::Info, &SbBandwidth::Info})
        EXPECT_THAT(info->Details, testing::HasSubstr("frequency traces of a time-frequency decomposition"))
            << info->Title;
}
