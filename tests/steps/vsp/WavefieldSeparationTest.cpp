/*
 * Checks the separation of downgoing and upgoing waves on synthetic gathers whose parts are known
 * exactly. The window filters estimate the wave that is flat across the traces, and the upgoing
 * output is the trace less that estimate. Median, moving average, quantile, adaptive subtraction
 * and f-k filtering are each compared with values worked out by hand or with a reference run. The
 * last cases drive the parameter dialog and send the output through a seismic file to see that its
 * order survives.
 */
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/sps/VspSurvey.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::Each;

namespace {

// Enough levels for a window of five to fit whole around levels 2 to 8, the ones that InnerError
// compares.
constexpr int Levels = 11;

/// A flat downgoing wavelet at 100 ms, and an upgoing one of half its height that comes 40 ms later at
/// each level down: one trace of a window of five at most carries it.
double Downgoing(double time) { return Ricker(time - 100); }
double Upgoing(int level, double time) { return 0.5 * Ricker(time - 150 - 40.0 * level); }

TestData Wavefields()
{
    // Channels count from 1 and levels from 0. At the last level the upgoing crest comes at 150 +
    // 40 * 10 = 550 ms, inside the 400 samples of 2 ms.
    return MakeGathers({.Traces = Levels, .Samples = 400}, [](const TraceHeaderValues& header, double time) {
        return Downgoing(time) + Upgoing(header.Channel - 1, time);
    });
}

/// The largest difference over the levels away from the ends of the record.
double InnerError(const TestData& output, const std::function<double(int level, double time)>& expected)
{
    double largest = 0;
    // Two levels at each end are skipped, because a window of five centred on them would reach
    // past the record.
    for (int level = 2; level < Levels - 2; ++level) {
        const std::vector<double> samples = output.Samples(0, level);
        for (std::size_t k = 0; k < samples.size(); ++k)
            largest = std::max(largest, std::abs(samples[k] - expected(level, 2.0 * static_cast<double>(k))));
    }
    return largest;
}

double Energy(std::span<const double> samples)
{
    double sum = 0;
    for (const double value : samples)
        sum += value * value;
    return sum;
}

} // namespace

TEST(VspWavefieldSeparation, TheMedianKeepsTheFlatWaveAndTheResidualTheOther)
{
    const JobOutput down = RunStep<SbVspWavefieldSeparation>(Wavefields());
    // Where the upgoing wave crosses a window, the other four traces still hold the flat value, so
    // the median returns it untouched. A mean would let a fifth of the upgoing wave through.
    EXPECT_LT(InnerError(down, [](int, double time) { return Downgoing(time); }), 1e-3);
    EXPECT_EQ(down.Trace(0, 3).Header.VspComponent, 2);
    EXPECT_EQ(down.Description.Kind, DatasetKind::Vsp);
    // The component becomes the third sort key, so that downgoing traces (2) and upgoing ones (1)
    // can be told apart by order.
    EXPECT_EQ(down.Description.SortKeys.Tertiary, TraceHeaderKey::VspComponent);

    const JobOutput up =
        RunStep<SbVspWavefieldSeparation>(Wavefields(), {{"Downgoing", false}, {"Upgoing", true}});
    // The residual is the input less the median estimate. Where that estimate is the flat wave,
    // exactly the upgoing wave remains.
    EXPECT_LT(InnerError(up, Upgoing), 1e-3);
    EXPECT_EQ(up.Trace(0, 3).Header.VspComponent, 1);
}

TEST(VspWavefieldSeparation, AMovingAverageSpreadsASpikeOverItsWindow)
{
    std::vector<std::vector<double>> traces(9, std::vector<double>(20, 0.0));
    // A single spike shows the window's weights directly: each trace whose window reaches trace 4
    // gets the spike times its weight.
    traces[4][10] = 1;
    // WindowSamples counts traces here. Lengths 4 and 5 must give the same result, 0.2 on traces 2
    // to 6, so an even length acts as the next odd one.
    for (const int length : {4, 5}) {
        const JobOutput output = RunStep<SbVspWavefieldSeparation>(
            MakeTraces(traces), {{"FilterMethod", 0}, {"WindowSamples", length}});
        for (int trace = 0; trace < 9; ++trace)
            EXPECT_NEAR(output.Samples(0, trace)[10], std::abs(trace - 4) <= 2 ? 0.2 : 0, 1e-7) << trace;
    }
}

TEST(VspWavefieldSeparation, AdaptiveSubtractionScalesTheEstimateToTheTrace)
{
    // The middle trace is four times the others: the mean of five is 1.6 times a trace.
    std::vector<std::vector<double>> traces(9);
    for (int trace = 0; trace < 9; ++trace) {
        // The wavelet's crest falls on sample 30, where 2 * 30 - 60 = 0.
        for (int k = 0; k < 60; ++k)
            traces[trace].push_back((trace == 4 ? 4 : 1) * Ricker(2.0 * k - 60));
    }
    const Settings up{{"FilterMethod", 0}, {"Downgoing", false}, {"Upgoing", true}};
    const JobOutput standard = RunStep<SbVspWavefieldSeparation>(MakeTraces(traces), up);
    // The trace has 4 at the crest and the mean is (4 + 1 + 1 + 1 + 1) / 5 = 1.6, which leaves
    // 2.4.
    EXPECT_NEAR(standard.Samples(0, 4)[30], 2.4, 1e-5);

    Settings adaptive = up;
    adaptive.push_back({"SubtractionMethod", 2});
    // The estimate has the trace's shape but not its size. Scaled by 4 / 1.6 = 2.5 it matches the
    // trace at every sample, so nothing is left.
    const JobOutput scaled = RunStep<SbVspWavefieldSeparation>(MakeTraces(traces), adaptive);
    EXPECT_THAT(scaled.Samples(0, 4), Each(testing::DoubleNear(0, 1e-5)));
}

// A window of one trace would estimate each trace by itself, as the quantile median of a smooth wave does:
// the first is refused.
TEST(VspWavefieldSeparation, TheQuantileMedianKeepsEveryTraceAndAWindowOfOneIsRefused)
{
    const TestData input = Wavefields();
    const JobOutput output = RunStep<SbVspWavefieldSeparation>(input, {{"UseQuantileMethod", true}});
    // The end levels are compared too, since here the output is the input itself.
    for (int level = 0; level < Levels; ++level)
        EXPECT_LT(LargestDifference(output.Samples(0, level), input.Samples(0, level)), 1e-6);
    for (const int window : {-1, 0, 1})
        EXPECT_TRUE(TryStep<SbVspWavefieldSeparation>(input, {{"WindowSamples", window}}).Failed()) << window;
    // With Downgoing off and Upgoing not switched on, there is no wave to put out.
    EXPECT_TRUE(TryStep<SbVspWavefieldSeparation>(input, {{"Downgoing", false}}).Failed());
}

TEST(VspWavefieldSeparation, TheFKFilterPassesItsBandOfApparentVelocities)
{
    // Levels 10 m apart; 600 m/s lies in the band of 400 to 900 m/s, a flat event outside it.
    const auto record = [](double velocity) {
        TestData data = MakeGathers(
            {.Traces = 24, .Samples = 300}, [velocity](const TraceHeaderValues& header, double time) {
                // At 600 m/s the event comes 10 / 600 s = 16.7 ms later on each trace. A velocity
                // of 0 stands for the flat event and also avoids the division.
                return Ricker(time - 100 -
                              (velocity > 0 ? 10.0 * (header.Channel - 1) / velocity * 1000 : 0));
            });
        // The filter needs the spacing to turn time shifts into velocities. If the levels counted
        // as one unit apart, the same event would appear at 60 and fall below the band.
        data.Description.GroupInterval = 10;
        return data;
    };
    const auto keptShare = [](const TestData& input, const TestData& output) {
        double kept = 0, given = 0;
        // Four traces at each side are left out, to keep the filter's edge effects from weighing
        // on the share.
        for (int trace = 4; trace < 20; ++trace) {
            kept += Energy(output.Samples(0, trace));
            given += Energy(input.Samples(0, trace));
        }
        return kept / given;
    };
    const Settings fk{{"FilterMethod", 2}};
    // The shares are of energy, so 0.6 means about 0.77 of the amplitude and 0.1 about 0.32.
    EXPECT_GT(keptShare(record(600), RunStep<SbVspWavefieldSeparation>(record(600), fk)), 0.6);
    EXPECT_LT(keptShare(record(0), RunStep<SbVspWavefieldSeparation>(record(0), fk)), 0.1);

    // A record may hold more traces than its dataset says.
    TestData longer = record(600);
    // The reference has to be run before the description is changed. Trace 23 is compared because
    // it lies far beyond the three traces that the description then claims.
    const JobOutput expected = RunStep<SbVspWavefieldSeparation>(longer, fk);
    longer.Description.TracesPerRecord = 3;
    const JobOutput output = RunStep<SbVspWavefieldSeparation>(longer, fk);
    EXPECT_EQ(output.Samples(0, 23), expected.Samples(0, 23));
}

TEST(VspWavefieldSeparation, TheDialogEnablesTheFieldsOfItsFilterAndChoosesOneOutput)
{
    SbVspWavefieldSeparation step;
    // EditParameters stays in the open dialog while the second function clicks through it, so the
    // step's fields can be checked only after Ok has closed it.
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_TRUE(dialog.IsEnabled("WindowSamples"));
                      EXPECT_FALSE(dialog.IsEnabled("QuantileValue"));
                      EXPECT_FALSE(dialog.IsEnabled("MinVelocity"));
                      dialog.Click("UseQuantileMethod");
                      EXPECT_TRUE(dialog.IsEnabled("QuantileValue"));
                      // The f-k filter disables the quantile value although the quantile box stays
                      // ticked; the tick must still reach the step, as the last check shows.
                      dialog.Click("FKFilter");
                      EXPECT_FALSE(dialog.IsEnabled("WindowSamples"));
                      EXPECT_FALSE(dialog.IsEnabled("QuantileValue"));
                      EXPECT_TRUE(dialog.IsEnabled("MaxVelocity"));
                      // The two outputs exclude each other: choosing one clears the other.
                      dialog.Click("Upgoing");
                      EXPECT_FALSE(dialog.IsChecked("Downgoing"));
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.FilterMethod, SbVspWavefieldSeparation::Filter::FK);
    EXPECT_TRUE(step.Upgoing);
    EXPECT_FALSE(step.Downgoing);
    EXPECT_TRUE(step.UseQuantileMethod);
}

// The output is ordered by receiver location within each component, which a VSP imported by source and
// measured depth does not index: the file that it is written to must be indexed by it to be read back.
TEST(VspWavefieldSeparation, ItsOutputIsReadBackInItsOrder)
{
    // The 400 samples are needed for the deepest upgoing wavelet at 550 ms; the default 200 would
    // cut it off.
    TestData input = VspRecords(2, Levels, 100, 400).Change([](SeismicTrace& trace) {
        const std::span<double> samples = trace.Samples();
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = Downgoing(2.0 * static_cast<double>(k)) +
                         Upgoing(trace.Header.Channel - 1, 2.0 * static_cast<double>(k));
    });
    // Guards the case itself: if the input already indexed receiver location, the file would read
    // back in order without any help from the step.
    ASSERT_FALSE(input.Description.HeaderKeys.Contains(TraceHeaderKey::ReceiverLocation));
    const Settings upgoing{{"Downgoing", false}, {"Upgoing", true}};
    // The step's output taken directly, without a file, is the reference for what is read back.
    const JobOutput written = RunStep<SbVspWavefieldSeparation>(input, upgoing);
    TestJob job;
    job.Input(input).Then<SbVspWavefieldSeparation>(upgoing).Then<SbSeismicFile>(
        {{"FileName", "upgoing.sgy"}});
    RequireCompleted(job.Run());

    // The same step that wrote the file at the end of the first flow reads it at the head of this
    // one.
    job.NewFlow().Then<SbSeismicFile>({{"FileName", "upgoing.sgy"}});
    const JobOutput read = RequireCompleted(job.Run());
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Description.SortKeys.Quaternary, TraceHeaderKey::ReceiverLocation);
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(read.Records[record].TraceCount(), Levels);
        for (int trace = 0; trace < Levels; ++trace) {
            // Receiver locations must rise from 1 with the trace, so a file read in another order
            // fails here even if its samples are intact.
            EXPECT_EQ(read.Trace(record, trace).Header.ReceiverLocation, trace + 1);
            EXPECT_LT(LargestDifference(read.Samples(record, trace), written.Samples(record, trace)), 1e-6);
        }
    }
}
