#include "steps/radon_taup/ParabolicRadon.h"
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

/// 48 traces from 62.5 to 3000 m at 4 ms, with events t0 + moveout (x / 3000)², in ms.
TestData Gather(std::vector<std::pair<double, double>> events)
{
    TestData data = MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 62.5F},
                                [events](const TraceHeaderValues& header, double time) {
                                    const double reach = (header.Offset + 62.5) / 3000;
                                    double sum = 0;
                                    for (const auto& [start, moveout] : events)
                                        sum += Ricker(time - (start + moveout * reach * reach), 20);
                                    return sum;
                                });
    data.Change([](SeismicTrace& trace) { trace.Header.Offset += 62.5F; });
    return data;
}

/// The power of a gather between two frequencies, by direct sums at 1 Hz steps.
double BandPower(const TestData& data, double low, double high)
{
    double power = 0;
    for (const SeismicTrace& trace : data.Records[0]) {
        const auto samples = trace.Samples();
        for (double f = low; f <= high; f += 1) {
            std::complex<double> sum;
            for (std::size_t t = 0; t < samples.size(); ++t)
                sum += samples[t] * std::polar(1.0, -2 * std::numbers::pi * f * 0.004 * double(t));
            power += std::norm(sum);
        }
    }
    return power;
}

TestData Difference(const TestData& a, const TestData& b)
{
    TestData result = a;
    for (int i = 0; i < result.Records[0].TraceCount(); ++i) {
        const auto other = b.Trace(0, i).Samples();
        const auto samples = result.Trace(0, i).Samples();
        for (std::size_t t = 0; t < samples.size(); ++t)
            samples[t] -= other[t];
    }
    return result;
}

double Decibels(double power, double reference) { return 10 * std::log10(power / reference); }

} // namespace

TEST(RadonDemultiple, RemovesParabolicMultiplesAndKeepsPrimaries)
{
    const TestData multiples = Gather({{700, 300}, {1100, 350}});
    const TestData removed = RunStep<SbRadonDemultiple>(multiples);
    EXPECT_LT(Decibels(BandPower(removed, 8, 40), BandPower(multiples, 8, 40)), -20);

    const TestData primaries = Gather({{500, 0}, {900, 40}});
    const TestData kept = RunStep<SbRadonDemultiple>(primaries);
    EXPECT_LT(Decibels(BandPower(Difference(kept, primaries), 8, 40), BandPower(primaries, 8, 40)), -15);

    const TestData model = RunStep<SbRadonDemultiple>(multiples, {{"OutputType", 102}});
    double product = 0, power = 0;
    for (int i = 0; i < 48; ++i) {
        const auto in = multiples.Trace(0, i).Samples();
        const auto out = model.Trace(0, i).Samples();
        for (std::size_t t = 0; t < in.size(); ++t)
            product += in[t] * out[t], power += in[t] * in[t];
    }
    EXPECT_NEAR(product / power, 1, 0.05);
}

TEST(RadonDemultiple, DeadTracesAreZeroedAndFewLiveTracesPassUnchanged)
{
    TestData input = Gather({{700, 300}});
    input.Trace(0, 3).Header.TraceType = DeadTraceType;
    const TestData output = RunStep<SbRadonDemultiple>(input, {{"DoAGC", true}});
    EXPECT_EQ(output.Trace(0, 3).Header.TraceType, DeadTraceType);
    EXPECT_EQ(output.Trace(0, 3).Header.UserDefined6, 2);
    EXPECT_EQ(Rms(output.Trace(0, 3).Samples()), 0);
    for (const SeismicTrace& trace : output.Records[0])
        EXPECT_TRUE(std::isfinite(Rms(trace.Samples())));

    const TestData few = RunStep<SbRadonDemultiple>(input, {{"MinLiveTraces", 48}});
    EXPECT_EQ(few.Samples(0, 5), input.Samples(0, 5));
}

TEST(RadonDemultiple, RemovingTheGainOfASilentStretchGivesZero)
{
    // Zero before the event: the AGC's gain there is 0, and the output must stay finite and 0.
    const TestData input = Gather({{1500, 300}});
    const TestData output = RunStep<SbRadonDemultiple>(input, {{"DoAGC", true}, {"AgcLength", 100}});
    for (const SeismicTrace& trace : output.Records[0]) {
        EXPECT_TRUE(std::isfinite(Rms(trace.Samples())));
        EXPECT_EQ(trace.Samples()[10], 0);
    }
}

TEST(RadonDemultiple, RefusesAnEmptyMoveoutRangeAndAShortGain)
{
    const TestData input = Gather({{700, 300}});
    for (const Settings& settings :
         std::vector<Settings>{{{"MinMoveout", 500}},
                               {{"DoAGC", true}, {"AgcLength", 4}},
                               {{"SetNumberOfRayParameters", true}, {"NumberOfRayParameters", 1}}}) {
        const JobOutput output = TryStep<SbRadonDemultiple>(input, settings);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, testing::HasSubstr("Correct and resubmit"));
    }
}

TEST(ParabolicRadon, TrapezoidWeightsRiseAndFallByCosines)
{
    const std::vector<float> weights = ParabolicRadon::TrapezoidWeights(2, 5, 45, 65, 1, 0, 70);
    EXPECT_EQ(weights[1], 0);
    EXPECT_NEAR(weights[2], 0, 1e-6);
    EXPECT_NEAR(weights[5], 1, 1e-6);
    EXPECT_EQ(weights[20], 1);
    EXPECT_NEAR(weights[55], 0.5, 1e-6);
    EXPECT_NEAR(weights[65], 0, 1e-6);
    EXPECT_EQ(weights[66], 0);
}

TEST(ParabolicRadon, ForwardAndInverseModelAParabolaAtOffsetsBeyondTheReference)
{
    // Offsets up to 4000 with a reference of 2000: the operators of the far traces are still found.
    const RadonDesign design{.SampleInterval = 4,
                             .Samples = 250,
                             .ReferenceOffset = 2000,
                             .MinMoveout = 0,
                             .MaxMoveout = 200,
                             .Moveouts = 41,
                             .LowCut = 2,
                             .LowPass = 5,
                             .HighPass = 45,
                             .HighCut = 60,
                             .PreWhitening = 0.01F};
    const ParabolicRadon radon(design);
    const int traces = 20;
    numerics::WorkArray<float, 2> rows(radon.RowLength(), traces);
    std::vector<float> offsets(traces);
    std::vector<char> live(traces, 1);
    for (int i = 0; i < traces; ++i) {
        offsets[i] = 200.0F * static_cast<float>(i + 1);
        const double reach = offsets[i] / 2000.0;
        for (int t = 0; t < 250; ++t)
            rows[i][t] = static_cast<float>(Ricker(4.0 * t - (400 + 100 * reach * reach), 20));
    }
    const std::vector<float> original(rows.begin(), rows.end());
    numerics::WorkArray<float, 2> model(radon.RowLength(), 41);
    const RadonGather gather{.Rows = rows, .Offsets = offsets, .Live = live};
    radon.Forward(gather, model);
    radon.Inverse(model, gather);
    double product = 0, power = 0;
    for (std::size_t i = 0; i < original.size(); ++i)
        product += original[i] * rows.begin()[i], power += original[i] * original[i];
    // A quarter of the band-limited amplitude, from the positive frequencies of each transform.
    EXPECT_NEAR(product / power, 0.25, 0.02);
}

TEST(AdaptiveRadonDemultiple, WithoutAddBackGivesTheInputOrZeros)
{
    TestData input = Gather({{700, 300}, {500, 0}});
    input.Change([](SeismicTrace& trace) {
        for (double& sample : trace.Samples())
            sample = static_cast<float>(sample);
    });
    const TestData primaries = RunStep<SbAdaptiveRadonDemultiple>(input, {{"PercentAddBack", 0}});
    const TestData multiples =
        RunStep<SbAdaptiveRadonDemultiple>(input, {{"PercentAddBack", 0}, {"OutputType", 102}});
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(primaries.Samples(0, i), input.Samples(0, i));
        EXPECT_EQ(Rms(multiples.Trace(0, i).Samples()), 0);
    }
}

TEST(AdaptiveRadonDemultiple, RemovesMultiplesOnlyBelowTheStartTime)
{
    // The moveouts of the plain Radon demultiple's defaults.
    const Settings range{
        {"MinMoveout", -32}, {"MaxMoveout", 500}, {"MinMultipleMoveout", 100}, {"NumberOfRayParameters", 70}};
    const TestData multiples = Gather({{700, 300}, {1100, 350}});
    const TestData removed = RunStep<SbAdaptiveRadonDemultiple>(multiples, range);
    EXPECT_LT(Decibels(BandPower(removed, 8, 40), BandPower(multiples, 8, 40)), -15);

    // Above 900 ms nothing is subtracted; below the taper the later multiple goes as before.
    Settings limits = range;
    limits.insert(limits.end(), {{"LimitTimes", true}, {"StartTime", 900}, {"TaperLength", 100}});
    const TestData limited = RunStep<SbAdaptiveRadonDemultiple>(multiples, limits);
    for (int i = 0; i < 48; ++i) {
        const auto in = multiples.Trace(0, i).Samples();
        const auto out = limited.Trace(0, i).Samples();
        const auto full = removed.Trace(0, i).Samples();
        for (int t = 0; t < 225; ++t)
            ASSERT_NEAR(out[t], in[t], 1e-6) << i << " " << t;
        for (int t = 251; t < 500; ++t)
            ASSERT_NEAR(out[t], full[t], 1e-6) << i << " " << t;
    }
    // A start past the trace removes nothing.
    const TestData late =
        RunStep<SbAdaptiveRadonDemultiple>(multiples, {{"LimitTimes", true}, {"StartTime", 5000}});
    EXPECT_LT(LargestDifference(late.Samples(0, 40), multiples.Samples(0, 40)), 1e-6);
}

TEST(AdaptiveRadonDemultiple, VelocitiesConvertAtEachRecordWhateverTheWorkers)
{
    // Records whose largest offsets differ: the grid of each must come from its own conversion.
    TestData input =
        MakeGathers({.Records = 6, .Traces = 24, .Samples = 300, .SampleInterval = 4, .OffsetInterval = 100},
                    [](const TraceHeaderValues& header, double time) {
                        const double reach = header.Offset / 2300.0;
                        return Ricker(time - (400 + 200 * reach * reach), 20) + Ricker(time - 300, 20);
                    });
    for (int record = 0; record < 6; ++record)
        for (int trace = 24 - 3 * record; trace < 24; ++trace)
            input.Trace(record, trace).Header.TraceType = DeadTraceType;
    const Settings settings{
        {"UseVelocity", true}, {"UseDifferentialMoveout", false}, {"NumberOfRayParameters", 60}};
    const JobOutput one = RunStep<SbAdaptiveRadonDemultiple>(input, settings, 1);
    const JobOutput four = RunStep<SbAdaptiveRadonDemultiple>(input, settings, 4);
    for (int record = 0; record < 6; ++record)
        for (int trace = 0; trace < 24; ++trace)
            ASSERT_EQ(one.Samples(record, trace), four.Samples(record, trace)) << record << " " << trace;
}

// The count follows the moveout range and the high cut, at least the traces and within its bounds, for
// moveouts and cuts of any size.
TEST(RadonDemultiple, TheAutomaticMoveoutCountHoldsForMoveoutsOfAnySize)
{
    EXPECT_EQ(AutomaticMoveoutCount(-200, 1800, 65, 10), 261);
    EXPECT_EQ(AutomaticMoveoutCount(-200, 1800, 65, 300), 300);
    EXPECT_EQ(AutomaticMoveoutCount(0, 1e30F, 65, 10), 100000);
    EXPECT_EQ(AutomaticMoveoutCount(-1e30F, 1e30F, 1e30F, 10), 100000);
    EXPECT_EQ(AutomaticMoveoutCount(1e30F, 0, 65, 10), 10);
}
