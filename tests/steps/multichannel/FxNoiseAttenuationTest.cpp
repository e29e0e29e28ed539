#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

// A dipping plane wave of 20 Hz, 1 ms per trace, with Gaussian noise.
TestData NoisyPlaneWave(double noise, int traces = 24)
{
    return MakeGathers({.Traces = traces, .Samples = 500, .SampleInterval = 2},
                       [=](auto& header, double time) {
                           return Sine(time - header.Channel, 20) + noise * Noise(1, header.Channel, time);
                       });
}

TestData CleanPlaneWave(int traces = 24) { return NoisyPlaneWave(0, traces); }

double ErrorRms(const TestData& result, const TestData& clean, int trace)
{
    std::vector<double> error = result.Samples(0, trace);
    const std::vector<double> expected = clean.Samples(0, trace);
    for (std::size_t i = 0; i < error.size(); ++i)
        error[i] -= expected[i];
    return Rms(std::span(error).subspan(20, error.size() - 40));
}

} // namespace

TEST(FxNoiseAttenuation, AdaptationBlendsInputAndPrediction)
{
    const TestData noisy = NoisyPlaneWave(0.5);
    const Settings window{{"WindowLength", 1000}, {"FilterOrder", 3}};

    // No adaptation leaves the input, to float rounding.
    Settings none = window;
    none.push_back({"FilterAdaptation", 0});
    const JobOutput unchanged = RunStep<SbFXNoiseAttenuation>(noisy, none);
    for (int trace = 0; trace < 24; ++trace)
        EXPECT_LT(LargestDifference(unchanged.Samples(0, trace), noisy.Samples(0, trace)), 1e-5) << trace;

    // Full adaptation takes the prediction, which lies much closer to the clean wave than the input does.
    Settings full = window;
    full.push_back({"FilterAdaptation", 100});
    const JobOutput predicted = RunStep<SbFXNoiseAttenuation>(noisy, full);
    const TestData clean = CleanPlaneWave();
    for (int trace = 4; trace < 20; ++trace)
        EXPECT_LT(ErrorRms(predicted, clean, trace), 0.6 * ErrorRms(noisy, clean, trace)) << trace;

    // Half adaptation lies halfway.
    Settings half = window;
    half.push_back({"FilterAdaptation", 50});
    const JobOutput blended = RunStep<SbFXNoiseAttenuation>(noisy, half);
    std::vector<double> mean = noisy.Samples(0, 10);
    const std::vector<double> prediction = predicted.Samples(0, 10);
    for (std::size_t i = 0; i < mean.size(); ++i)
        mean[i] = (mean[i] + prediction[i]) / 2;
    EXPECT_LT(LargestDifference(blended.Samples(0, 10), mean), 1e-4);
}

TEST(FxNoiseAttenuation, InnerTracesOfAPredictableEventStay)
{
    // A 20 Hz wave of 1 ms per trace is one phasor per bin, predicted exactly from either side.
    const TestData clean = CleanPlaneWave();
    const JobOutput output = RunStep<SbFXNoiseAttenuation>(
        clean, {{"WindowLength", 1000}, {"FilterOrder", 2}, {"FilterAdaptation", 100}});
    // The equations that reach the zero traces beyond the sides weigh the filter a little towards zero, here
    // by 4 %, as on the record padded with zero traces.
    for (int trace = 2; trace < 22; ++trace)
        EXPECT_LT(ErrorRms(output, clean, trace), 0.035) << trace;
    // The edge traces have one side only, and are still halved.
    EXPECT_NEAR(Rms(output.Samples(0, 0)), Rms(clean.Samples(0, 0)) / 2, 0.05);
}

TEST(FxNoiseAttenuation, PassesDeadTracesThroughInTheirPlacesAndKeepsEachHeader)
{
    TestData data = NoisyPlaneWave(0.2, 10);
    data.Trace(0, 2).Header.TraceType = DeadTraceType;
    data.Trace(0, 7).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbFXNoiseAttenuation>(data, {{"WindowLength", 200}, {"FilterOrder", 2}});
    ASSERT_EQ(output.Records.at(0).TraceCount(), 10);
    for (int trace = 0; trace < 10; ++trace)
        EXPECT_EQ(output.Trace(0, trace).Header.Channel, data.Trace(0, trace).Header.Channel);
    for (const int dead : {2, 7}) {
        EXPECT_TRUE(output.Trace(0, dead).IsDead());
        EXPECT_EQ(output.Samples(0, dead), data.Samples(0, dead));
    }
}

// A dead trace of zeros among the live ones, on a record from -100 ms: the live traces come out as on the
// record padded by hand, and the dead trace as it came.
TEST(FxNoiseAttenuation, GivesARecordWithADeadTraceWhatThePaddedRecordGives)
{
    const PanelRecordShape shape{.Traces = 17, .Samples = 2000, .Interval = 1, .Start = -100};
    const RecordPadding padding = PaddingOf(shape, 8, 0, 0);
    const auto withADeadTrace = [&](TestData data, int trace) {
        data.Trace(0, trace).Header.TraceType = DeadTraceType;
        data.Trace(0, trace).SetSamples(std::vector<float>(shape.Samples, 0.0F));
        return data;
    };
    const TestData own = withADeadTrace(PanelRecord(shape), 8);
    const TestData padded = withADeadTrace(PanelRecord(shape, padding), 8 + padding.Traces);
    const JobOutput ownOutput = RunStep<SbFXNoiseAttenuation>(own);
    ExpectAsPadded(ownOutput, RunStep<SbFXNoiseAttenuation>(padded), shape, padding);
    ASSERT_EQ(ownOutput.Records.at(0).TraceCount(), shape.Traces);
    EXPECT_TRUE(ownOutput.Trace(0, 8).IsDead());
}

TEST(FxNoiseAttenuation, WindowWidthChangesNothingAndOrderMustFitTheRecord)
{
    const TestData noisy = NoisyPlaneWave(0.3, 12);
    const JobOutput narrow =
        RunStep<SbFXNoiseAttenuation>(noisy, {{"WindowLength", 300}, {"FilterOrder", 2}, {"WindowWidth", 3}});
    const JobOutput wide = RunStep<SbFXNoiseAttenuation>(
        noisy, {{"WindowLength", 300}, {"FilterOrder", 2}, {"WindowWidth", 99}});
    for (int trace = 0; trace < 12; ++trace)
        EXPECT_EQ(narrow.Samples(0, trace), wide.Samples(0, trace));

    // A record too small for the filter passes unfiltered, with a warning.
    const JobOutput small = RunStep<SbFXNoiseAttenuation>(noisy, {{"FilterOrder", 12}});
    EXPECT_LT(LargestDifference(small.Samples(0, 5), noisy.Samples(0, 5)), 1e-6);
    EXPECT_THAT(small.Console, testing::HasSubstr("pass unfiltered"));

    for (const double length : {1.0, 1200.0})
        EXPECT_TRUE(TryStep<SbFXNoiseAttenuation>(noisy, {{"WindowLength", length}}).Failed()) << length;
}

// The record of 96 traces 25 m apart with flat events at 8, 40 and 1990 ms and, with `dip`, an event of 4 ms
// a trace from 200 ms through the first and the last trace.
TestData EdgeEvents(bool dip)
{
    return MakeGathers({.Traces = 96, .Samples = 1000, .SampleInterval = 2}, [=](auto& header, double time) {
        const double flat = Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
        return flat + (dip ? Ricker(time - 200 - 4.0 * (header.Channel - 1)) : 0.0);
    });
}

double Peak(const JobOutput& output, int trace)
{
    double peak = 0;
    for (const double sample : output.Samples(0, trace))
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// The filter is designed as on the record padded with zero traces. Before, the edge traces of a dip came out
// at up to 9.1 times the input's peak; now the largest is 1.06. A flat event, which the filter predicts,
// keeps about half on the first and the last trace, where one side's prediction is missing, and all of it
// from the second trace in.
TEST(FxNoiseAttenuation, NoTraceGrowsAndOnlyTheEdgeTracesLoseHalfOfAPredictedEvent)
{
    const JobOutput dipping = RunStep<SbFXNoiseAttenuation>(EdgeEvents(true));
    for (int trace = 0; trace < 96; ++trace)
        EXPECT_LT(Peak(dipping, trace), 1.1) << trace;

    const JobOutput flat = RunStep<SbFXNoiseAttenuation>(EdgeEvents(false));
    for (const int edge : {0, 95})
        EXPECT_NEAR(Peak(flat, edge), 0.52, 0.005) << edge;
    for (int trace = 1; trace < 95; ++trace)
        EXPECT_NEAR(Peak(flat, trace), 0.99, 0.01) << trace;
}
