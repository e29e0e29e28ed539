// Each pair of a transform and its inverse, and each filter at a setting that passes everything, gives its
// input back at the input's own amplitude, for an input that lies in the band that they pass.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int SeismicFileCode = 1317;

struct RoundTrip
{
    const char* Name;
    std::function<TestData()> Input;
    /// Adds the steps to a flow that reads the input; a linked file is saved in the project as "input.sgy".
    std::function<void(FlowBuilder&)> Steps;
    double Tolerance; ///< The largest difference, a share of the input's peak.
};

FlowBuilder& Then(FlowBuilder& flow, int code, const Settings& settings)
{
    flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    return flow.Then(code, settings);
}

FlowBuilder& LinkInput(FlowBuilder& flow)
{
    flow.Registry.Add(SeismicFileCode, [] { return BuiltInSteps().Make(SeismicFileCode); });
    return flow.Link(SeismicFileCode, {{"FileName", "input.sgy"}});
}

Settings Joined(Settings first, const Settings& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// A band that a wavelet of 20 or 30 Hz lies in whole, at 4 ms.
const Settings WholeBand{
    {"FilterLowCut", 0}, {"FilterLowPass", 0}, {"FilterHighPass", 90}, {"FilterHighCut", 110}};

/// 24 traces 25 m apart of a plane wave at 2500 m/s. Its slant stack, for the slopes of -100 to 100 ms per
/// 100 m, lies within the traces.
TestData PlaneWave()
{
    return MakeGathers({.Traces = 24, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 25},
                       [](const TraceHeaderValues& header, double time) {
                           return Ricker(time - (800 + header.Offset / 2.5), 20);
                       });
}

/// 48 traces from 50 to 2400 m: a flat event at 600 ms, and one at 1000 ms that comes 200 ms later at the
/// far offset along a parabola.
TestData ParabolicEvents()
{
    TestData data =
        MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 50},
                    [](const TraceHeaderValues& header, double time) {
                        const double reach = (header.Offset + 50) / 2400;
                        return Ricker(time - 600, 20) + Ricker(time - (1000 + 200 * reach * reach), 20);
                    });
    data.Change([](SeismicTrace& trace) { trace.Header.Offset += 50; });
    return data;
}

/// Spikes on a trace short enough that inverse Q 50 needs less than 35 dB at Nyquist, at 4 ms.
TestData EarlySpikes()
{
    return MakeGathers({.Traces = 2, .Samples = 125, .SampleInterval = 4},
                       [](auto&, double time) { return time == 100 || time == 300 ? 1.0 : 0.0; });
}

/// 40 levels 15 m apart of a flattened downgoing wave, and a weaker upgoing one.
TestData FlattenedVsp()
{
    TestData data = MakeGathers({.Traces = 40, .Samples = 400, .SampleInterval = 2, .OffsetInterval = 0},
                                [](const TraceHeaderValues& header, double time) {
                                    return Ricker(time - 200, 30) +
                                           0.3 * Ricker(time - (300 + 12.0 * header.Channel), 30);
                                });
    data.Description.GroupInterval = 15;
    return data;
}

/// A flat primary and a dipping event across 30 traces 25 m apart.
TestData PrimaryAndDip()
{
    return MakeGathers({.Traces = 30, .Samples = 400, .SampleInterval = 4, .OffsetInterval = 25},
                       [](const TraceHeaderValues& header, double time) {
                           return Ricker(time - 600, 25) +
                                  0.5 * Ricker(time - (100 + header.Offset / 0.8), 15);
                       });
}

const Settings QFilter{{"ConstantQ", 50}, {"ReferenceFrequency", 10}, {"GainLimit", 60}};

const RoundTrip Pairs[] = {
    {"LinearTauP", PlaneWave,
     [](FlowBuilder& flow) {
         Then(flow, 644,
              Joined({{"ParabolicTransform", false},
                      {"MinTime", -100},
                      {"MaxTime", 100},
                      {"NumberOfRayParameters", 201}},
                     WholeBand));
         LinkInput(Then(flow, 647, Joined({{"ParabolicTransform", false}}, WholeBand)));
     },
     0.01},
    {"ParabolicTauP", ParabolicEvents,
     [](FlowBuilder& flow) {
         Then(flow, 644,
              Joined({{"SplitSpread", false},
                      {"MinTime", -100},
                      {"MaxTime", 400},
                      {"NumberOfRayParameters", 101}},
                     WholeBand));
         LinkInput(Then(flow, 647, WholeBand));
     },
     0.01},
    {"QAmplitudeAndPhase", EarlySpikes,
     [](FlowBuilder& flow) {
         Then(flow, 2305, Joined({{"OperatorType", 0}, {"CompensationType", 1}}, QFilter));
         Then(flow, 2305, Joined({{"OperatorType", 1}, {"CompensationType", 1}}, QFilter));
     },
     // The highest frequencies, amplified most, leave a ripple at Nyquist that grows to the trace's end.
     0.09},
    {"QPhaseOnly", EarlySpikes,
     [](FlowBuilder& flow) {
         Then(flow, 2305, Joined({{"OperatorType", 0}, {"CompensationType", 0}}, QFilter));
         Then(flow, 2305, Joined({{"OperatorType", 1}, {"CompensationType", 0}}, QFilter));
     },
     0.05},
    {"RadialTransformWithoutFilter", PrimaryAndDip,
     [](FlowBuilder& flow) {
         Then(flow, 645, {{"ApplyFilter", false}, {"MinimumVelocity", 0}, {"MaximumVelocity", 1000}});
     },
     1e-6},
    {"VspFKOfEveryVelocity", FlattenedVsp,
     [](FlowBuilder& flow) {
         Then(flow, 2208, {{"FilterMethod", 2}, {"MinVelocity", 0}, {"MaxVelocity", 1e9}});
     },
     1e-4},
    {"RadonModelOfEveryMoveout", ParabolicEvents,
     [](FlowBuilder& flow) {
         Then(flow, 623,
              Joined({{"OutputType", 102},
                      {"MinMoveout", -100},
                      {"MaxMoveout", 400},
                      {"MinMultipleMoveout", -1000},
                      {"PercentPreWhiten", 0.1}},
                     WholeBand));
     },
     0.01},
    {"AdaptiveRadonModelOfEveryMoveout", ParabolicEvents,
     [](FlowBuilder& flow) {
         Then(flow, 602,
              Joined({{"OutputType", 102},
                      {"UseDifferentialMoveout", false},
                      {"MinMoveout", -100},
                      {"MaxMoveout", 400},
                      {"MinMultipleMoveout", -1000},
                      {"NumberOfRayParameters", 100},
                      {"PercentPreWhiten", 0.1}},
                     WholeBand));
     },
     0.01},
    {"FKVelocityFilterRejectingAlmostNoVelocity", PrimaryAndDip,
     [](FlowBuilder& flow) {
         Then(flow, 604, {{"FilterType", 0}, {"MinimumVelocity", 0.001}, {"MaximumVelocity", 0.002}});
     },
     1e-4},
    {"FKVelocityFilterPassingEveryVelocity", PrimaryAndDip,
     [](FlowBuilder& flow) {
         Then(flow, 604, {{"FilterType", 1}, {"MinimumVelocity", 0}, {"MaximumVelocity", 1e9}});
     },
     1e-4},
};

class RoundTripTest : public testing::TestWithParam<RoundTrip>
{};

TEST_P(RoundTripTest, GivesTheInputBackAtItsOwnAmplitude)
{
    const RoundTrip& pair = GetParam();
    const TestData input = pair.Input();
    TestJob job;
    SaveDataset(job.Project, "input.sgy", input);
    pair.Steps(job.Input(input));
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), input.Records.size());

    double peak = 0, largest = 0, product = 0, power = 0;
    for (std::size_t record = 0; record < input.Records.size(); ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), input.Records[record].TraceCount());
        for (int trace = 0; trace < input.Records[record].TraceCount(); ++trace) {
            const auto in = input.Samples(static_cast<int>(record), trace);
            const auto out = output.Samples(static_cast<int>(record), trace);
            ASSERT_EQ(out.size(), in.size());
            for (std::size_t t = 0; t < in.size(); ++t) {
                peak = std::max(peak, std::abs(in[t]));
                largest = std::max(largest, std::abs(out[t] - in[t]));
                product += out[t] * in[t];
                power += in[t] * in[t];
            }
        }
    }
    EXPECT_NEAR(product / power, 1, pair.Tolerance) << "the gain of the best fit";
    EXPECT_LT(largest, pair.Tolerance * peak);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RoundTripTest, testing::ValuesIn(Pairs),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.Name; });

} // namespace
