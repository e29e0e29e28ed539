#include "steps/multichannel/SbFXMedianFilter.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

// A flat 30 Hz wave on 11 traces of 1 s at 4 ms, and a spike on channel 5 (trace 4) at 400 ms.
TestData FlatWaveWithSpike(double spike)
{
    return MakeGathers({.Traces = 11, .Samples = 250, .SampleInterval = 4}, [=](auto& header, double time) {
        return Sine(time, 30) + (header.Channel == 5 && time == 400 ? spike : 0);
    });
}

} // namespace

TEST(FxMedianFilter, WidthOneIsARoundTripAndWiderWidthsRemoveASpike)
{
    const TestData data = FlatWaveWithSpike(20);
    const JobOutput same = RunStep<SbFXMedianFilter>(data, {{"FilterWidth", 1}, {"PanesHeight", 200}});
    for (int trace = 0; trace < 11; ++trace)
        EXPECT_LT(LargestDifference(same.Samples(0, trace), data.Samples(0, trace)), 1e-4) << trace;

    const JobOutput filtered = RunStep<SbFXMedianFilter>(data, {{"FilterWidth", 5}, {"PanesHeight", 200}});
    const TestData clean = FlatWaveWithSpike(0);
    for (int trace = 0; trace < 11; ++trace) {
        if (trace != 4) {
            EXPECT_LT(LargestDifference(filtered.Samples(0, trace), clean.Samples(0, trace)), 1e-4) << trace;
        }
    }
    EXPECT_LT(std::abs(filtered.Samples(0, 4)[100]), 2.5);

    // Wider than the record, every trace takes the median of all.
    const JobOutput wide = RunStep<SbFXMedianFilter>(data, {{"FilterWidth", 40}, {"PanesHeight", 200}});
    EXPECT_LT(LargestDifference(wide.Samples(0, 0), wide.Samples(0, 10)), 1e-6);
}

TEST(FxMedianFilter, TheApertureConfinesTheFilter)
{
    const TestData data = FlatWaveWithSpike(20);
    const JobOutput output = RunStep<SbFXMedianFilter>(data, {{"FilterWidth", 5},
                                                              {"PanesHeight", 200},
                                                              {"UseWindow", true},
                                                              {"WindowStart", 300},
                                                              {"WindowEnd", 600},
                                                              {"TaperLength", 80}});
    const std::vector<double> input = data.Samples(0, 4);
    const std::vector<double> result = output.Samples(0, 4);
    // Before (300 - 40) ms and after (600 + 40) ms, the input; the spike at 400 ms is removed.
    for (int sample = 0; sample < 250; ++sample) {
        if (sample < 65 || sample > 160) {
            EXPECT_NEAR(result[sample], input[sample], 1e-5) << sample;
        }
    }
    EXPECT_LT(std::abs(result[100]), 2.5);

    // The aperture's times are those of the traces' axis: on the same samples from 200 ms, 500 to 800 ms.
    TestData delayed = data;
    delayed.Change([](SeismicTrace& trace) { trace.Header.StartTime = 200; });
    delayed.Description.StartValue = 200;
    const JobOutput later = RunStep<SbFXMedianFilter>(delayed, {{"FilterWidth", 5},
                                                                {"PanesHeight", 200},
                                                                {"UseWindow", true},
                                                                {"WindowStart", 500},
                                                                {"WindowEnd", 800},
                                                                {"TaperLength", 80}});
    EXPECT_EQ(later.Samples(0, 4), result);

    EXPECT_TRUE(TryStep<SbFXMedianFilter>(data, {{"PanesHeight", 2000}}).Failed());
}

TEST(FxMedianFilter, ADeadTraceStaysZero)
{
    TestData data = FlatWaveWithSpike(0);
    data.Trace(0, 3).ZeroSamples();
    const JobOutput output = RunStep<SbFXMedianFilter>(data, {{"FilterWidth", 3}, {"PanesHeight", 200}});
    for (const double sample : output.Samples(0, 3))
        EXPECT_NEAR(sample, 0, 1e-6);
}

// The panes tile the traces' axis from 0 ms: the same events, written from 0, 500 and -100 ms, come out the
// same at the same times.
TEST(FxMedianFilter, ThePanesStandOnTheTracesOwnAxis)
{
    const Signal events = [](const TraceHeaderValues& header, double time) {
        if (time < 700 || time > 1500)
            return 0.0;
        return Ricker(time - 900 - 12 * header.Channel) + 0.3 * Noise(1, header.Channel, time) +
               (header.Channel == 4 && time == 1000 ? 10 : 0);
    };
    const GatherShape shape{.Traces = 11, .Samples = 500, .SampleInterval = 4};
    std::vector<JobOutput> outputs;
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        outputs.push_back(RunStep<SbFXMedianFilter>(MakeDelayedGathers(shape, delay, events),
                                                    {{"FilterWidth", 5}, {"PanesHeight", 240}}));
    }
    for (const std::size_t run : {1, 2}) {
        for (int trace = 0; trace < shape.Traces; ++trace) {
            const SeismicTrace& delayed = outputs[run].Trace(0, trace);
            const std::vector<double> undelayed = outputs[0].Samples(0, trace);
            ASSERT_EQ(delayed.Header.StartTime, run == 1 ? 500 : -100);
            const int shift = static_cast<int>(delayed.Header.StartTime / 4);
            for (int sample = 150; sample < 400; ++sample) {
                ASSERT_NEAR(delayed.Samples()[sample - shift], undelayed[sample], 1e-4)
                    << delayed.Header.StartTime << " ms, trace " << trace << ", " << 4 * sample << " ms";
            }
        }
    }
}

// The panes that hold a record's last samples stand whole, as in a longer record: the record gives what it
// gives padded with zeros after it, wherever it starts.
TEST(FxMedianFilter, TheRecordsEndIsFilteredAsInALongerRecord)
{
    for (const PanelRecordShape& shape : {PanelRecordShape{.Traces = 17, .Samples = 1000, .Interval = 2},
                                          PanelRecordShape{.Traces = 17, .Samples = 500, .Start = 1500},
                                          PanelRecordShape{.Traces = 257, .Samples = 125, .Interval = 8}}) {
        SCOPED_TRACE(ShapeText(shape));
        ExpectAsPadded<SbFXMedianFilter>(shape, PaddingOf(shape, 0, 0, 250));
        ExpectAsPadded<SbFXMedianFilter>(shape, PaddingOf(shape, 0, 0, 250), {{"PanesHeight", 200}});
    }
}

// An aperture that reaches past the trace's end keeps its lead-out where WindowEnd puts it, as on a longer
// record: the trace's samples before the ramp are filtered whole; one wholly after the trace's end, and
// one that starts before its first sample, are as padded too. The records hold noise, which the median
// changes up to their ends; the panes of a record from 0 ms start with it, and it is padded after alone.
TEST(FxMedianFilter, AnApertureBeyondTheTraceKeepsItsRampsWhereTheRowsPutThem)
{
    constexpr int Traces = 17, Samples = 300, After = 80;
    constexpr float Dt = 4;
    const auto record = [](float start, int before, int after) {
        return MakeDelayedGathers(
            {.Traces = Traces, .Samples = Samples + before + after, .SampleInterval = Dt},
            start - Dt * static_cast<float>(before), [=](const TraceHeaderValues& header, double time) {
                const double own = time - start;
                if (own < 0 || own >= Samples * Dt - 0.5)
                    return 0.0;
                return Ricker(own - 600 - 6 * header.Channel) + 0.3 * Noise(1, header.Channel, own);
            });
    };
    for (const float first : {0.0F, 1500.0F}) {
        const float end = first + Dt * Samples;
        const int before = first > 0 ? 60 : 0;
        for (const auto& [start, stop] : {std::pair{first + 300, end + 100}, std::pair{end + 50, end + 400},
                                          std::pair{first - 150, first + 400}}) {
            if (start < first && before == 0)
                continue;
            SCOPED_TRACE(std::to_string(start) + " to " + std::to_string(stop));
            const Settings settings{{"FilterWidth", 3},     {"PanesHeight", 410}, {"UseWindow", true},
                                    {"WindowStart", start}, {"WindowEnd", stop},  {"TaperLength", 240}};
            const JobOutput own = RunStep<SbFXMedianFilter>(record(first, 0, 0), settings);
            const JobOutput padded = RunStep<SbFXMedianFilter>(record(first, before, After), settings);
            double peak = 0, off = 0;
            for (int trace = 0; trace < Traces; ++trace) {
                const std::vector<double> ownSamples = own.Samples(0, trace);
                const std::vector<double> paddedSamples = padded.Samples(0, trace);
                for (int k = 0; k < Samples; ++k) {
                    peak = std::max(peak, std::abs(paddedSamples[k + before]));
                    off = std::max(off, std::abs(ownSamples[k] - paddedSamples[k + before]));
                }
            }
            EXPECT_LT(off, 0.01 * peak) << first;
        }
    }
}
