// Each pair of a transform and its inverse, and each filter at a setting that passes everything, gives its
// input back at the input's own amplitude, for an input that lies in the band that they pass, and where the
// forward step keeps the samples: a moveout is compared where it stretches them by less than 30 %. A step
// whose switch to undo its work has no effect is named among the exceptions, as its page says.
#include "steps/catalogue/Catalogue.h"
#include "support/cards/CardFiles.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int SeismicFileCode = 1317;

/// Whether a sample, by its trace and its time in ms, is one that the forward step keeps.
using KeptSample = std::function<bool(const TraceHeaderValues&, double time)>;

struct RoundTrip
{
    const char* Name;
    std::function<TestData()> Input;
    /// Adds the steps to a flow that reads the input; a linked file is saved in the project as "input.sgy",
    /// and cards are written into the job's project.
    std::function<void(TestJob&, FlowBuilder&)> Steps;
    double Tolerance; ///< The largest difference, a share of the input's peak.
    /// The samples compared, where the forward step does not keep them all; all by default.
    KeptSample Kept = {};
    /// In place of Steps, for a pair whose forward output is read back in another order: the jobs that give
    /// the output of the pair.
    std::function<JobOutput(TestJob&, const TestData&)> Run = {};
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

/// A card step's file written into the job's project.
FlowBuilder& LinkCard(TestJob& job, FlowBuilder& flow, int code, const QString& name, const QByteArray& text)
{
    flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    return flow.Link(code, {{"FileName", job.Project.Write("Auxiliary/" + name, text)}});
}

constexpr int VelocityFunctionCode = 319;

/// RMS velocities of 1500 + 0.55 t m/s, t in ms, which rise with time as the layers' velocities do.
double RisingVelocity(double time) { return 1500 + 0.55 * time; }

QByteArray RisingVelocityCard()
{
    return CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, 2, 0, 0}, {0, RisingVelocity(0)}, {2000, RisingVelocity(2000)}});
}

/// In ms, the time that zero-offset time `t0` moves out to.
double MovedOut(double t0, double offset) { return std::hypot(t0, 1000 * offset / RisingVelocity(t0)); }

/// 24 traces from 0 to 2300 m at 2 ms of reflections at 300, 600, 900 and 1300 ms, along the moveout of the
/// rising velocities.
TestData LayeredGather()
{
    return MakeGathers({.Traces = 24, .Samples = 1000}, [](const TraceHeaderValues& header, double time) {
        double sum = 0;
        for (const double t0 : {300, 600, 900, 1300})
            sum += Ricker(time - MovedOut(t0, header.Offset), 20);
        return sum;
    });
}

/// The moveout keeps a sample where it stretches the zero-offset time that moves out to it by less than 30 %,
/// the stretch mute's default; above the moveout of 0 ms there is no such time.
bool KeptByTheMoveout(const TraceHeaderValues& header, double time)
{
    if (time <= MovedOut(0, header.Offset) || time > MovedOut(1900, header.Offset))
        return false;
    double early = 0, late = 2000;
    while (late - early > 1e-3) {
        const double middle = (early + late) / 2;
        (MovedOut(middle, header.Offset) < time ? early : late) = middle;
    }
    return MovedOut(early + 1, header.Offset) - MovedOut(early, header.Offset) >= 0.7;
}

Settings Moveout(bool inverse)
{
    return {{"UseCardVelocity", true},
            {"InterpolationType", 101},
            {"ApplyStretchMute", false},
            {"ApplyInverseNMO", inverse}};
}

/// Interval velocities that rise from 1800 m/s at 0 ms to 3000 m/s at 1000 ms.
QByteArray RisingIntervalCard()
{
    return CardHead("13 KAJ 3.0 Interval Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 1800}, {1000, 3000}});
}

/// Reflections at 200, 450 and 700 ms on 4 traces at 2 ms.
TestData Reflections()
{
    return MakeGathers({.Traces = 4, .Samples = 500}, [](auto&, double time) {
        return Ricker(time - 200, 20) + Ricker(time - 450, 20) + Ricker(time - 700, 20);
    });
}

/// The same at 4 ms.
TestData CoarseReflections()
{
    return MakeGathers({.Traces = 4, .Samples = 250, .SampleInterval = 4}, [](auto&, double time) {
        return Ricker(time - 200, 20) + Ricker(time - 450, 20) + Ricker(time - 700, 20);
    });
}

/// A stacked line of 40 CMPs at 4 ms, a record of CMP locations on CMP line 1, as slices are made of it.
TestData SlicedLine()
{
    TestData line =
        MakeGathers({.Traces = 40, .Samples = 250, .SampleInterval = 4},
                    [](const TraceHeaderValues& header, double time) {
                        return Ricker(time - 400, 20) + 0.5 * Ricker(time - (600 + 5 * header.Channel), 20);
                    });
    line.Change([](SeismicTrace& trace) {
        trace.Header.Cmp = trace.Header.CmpLocation = trace.Header.Channel;
        trace.Header.CmpEasting = 10.0 * trace.Header.Channel;
        trace.Header.Offset = 0;
    });
    line.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    line.UpdateDescription();
    return line;
}

/// The line sliced by `slicing` into a dataset, read back a record to a line, and made traces again by
/// `joining`.
std::function<JobOutput(TestJob&, const TestData&)> ThroughSlices(int slicing, int joining, Settings joined)
{
    return [=](TestJob& job, const TestData& line) {
        job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.MidpointDimension = 10; });
        FlowBuilder& forward = job.Input(line);
        Then(Then(forward, slicing, {}), SeismicFileCode, {{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run());
        FlowBuilder& back = job.NewFlow();
        Then(Then(back, SeismicFileCode, SlicesByLine("slices.sgy")), joining, joined);
        return job.Run();
    };
}

const Settings QFilter{{"ConstantQ", 50}, {"ReferenceFrequency", 10}, {"GainLimit", 60}};

const RoundTrip Pairs[] = {
    {"LinearTauP", PlaneWave,
     [](TestJob&, FlowBuilder& flow) {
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
     [](TestJob&, FlowBuilder& flow) {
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
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 2305, Joined({{"OperatorType", 0}, {"CompensationType", 1}}, QFilter));
         Then(flow, 2305, Joined({{"OperatorType", 1}, {"CompensationType", 1}}, QFilter));
     },
     // The highest frequencies, amplified most, leave a ripple at Nyquist that grows to the trace's end.
     0.09},
    {"QPhaseOnly", EarlySpikes,
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 2305, Joined({{"OperatorType", 0}, {"CompensationType", 0}}, QFilter));
         Then(flow, 2305, Joined({{"OperatorType", 1}, {"CompensationType", 0}}, QFilter));
     },
     0.05},
    {"RadialTransformWithoutFilter", PrimaryAndDip,
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 645, {{"ApplyFilter", false}, {"MinimumVelocity", 0}, {"MaximumVelocity", 1000}});
     },
     1e-6},
    {"VspFKOfEveryVelocity", FlattenedVsp,
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 2208, {{"FilterMethod", 2}, {"MinVelocity", 0}, {"MaxVelocity", 1e9}});
     },
     1e-4},
    {"RadonModelOfEveryMoveout", ParabolicEvents,
     [](TestJob&, FlowBuilder& flow) {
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
     [](TestJob&, FlowBuilder& flow) {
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
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 604, {{"FilterType", 0}, {"MinimumVelocity", 0.001}, {"MaximumVelocity", 0.002}});
     },
     1e-4},
    {"NormalMoveoutAndItsInverseWithAVelocityRisingWithTime", LayeredGather,
     [](TestJob& job, FlowBuilder& flow) {
         Then(flow, 2002, Moveout(false));
         LinkCard(job, flow, VelocityFunctionCode, "v.txt", RisingVelocityCard());
         Then(flow, 2002, Moveout(true));
         LinkCard(job, flow, VelocityFunctionCode, "v.txt", RisingVelocityCard());
     },
     0.03, KeptByTheMoveout},
    {"LinearMoveoutAndItsInverse", PrimaryAndDip,
     [](TestJob&, FlowBuilder& flow) {
         const Settings moveout{{"LinearMoveoutVelocity", 2500}, {"BulkShift", 98}, {"ApplicationMode", 101}};
         Then(flow, 2001, moveout);
         Then(flow, 2001, Joined(moveout, {{"ApplyInverse", true}}));
     },
     0.03},
    {"OffsetDependentLinearMoveoutAndItsInverse", PrimaryAndDip,
     [](TestJob&, FlowBuilder& flow) {
         const Settings moveout{{"NumberOfWindows", 2}, {"OffsetStart1", 0},   {"OffsetStop1", 200},
                                {"Velocity1", 2000},    {"OffsetStart2", 400}, {"OffsetStop2", 1000},
                                {"Velocity2", 3000},    {"BulkShift", 50},     {"ApplicationMode", 101}};
         Then(flow, 2013, moveout);
         Then(flow, 2013, Joined(moveout, {{"ApplyInverse", true}}));
     },
     0.03},
    {"StaticAppliedAndRemoved", CoarseReflections,
     [](TestJob&, FlowBuilder& flow) {
         const Settings statics{{"BulkShift", 10}, {"CoarseOrFineGrained", 101}};
         Then(flow, 1802, statics);
         Then(flow, 1802, Joined(statics, {{"ApplyNegativeStatic", true}}));
     },
     0.03},
    {"TimeToDepthAndBack", Reflections,
     [](TestJob& job, FlowBuilder& flow) {
         Then(flow, 902, {{"UseCardVelocity", true}, {"Increment", 2}, {"NumberOutputSamples", 1000}});
         LinkCard(job, flow, VelocityFunctionCode, "v.txt", RisingIntervalCard());
         Then(flow, 902,
              {{"UseCardVelocity", true},
               {"DepthToTime", true},
               {"Increment", 2},
               {"NumberOutputSamples", 500}});
         LinkCard(job, flow, VelocityFunctionCode, "v.txt", RisingIntervalCard());
     },
     0.03},
    {"ResampledToHalfTheIntervalAndBack", CoarseReflections,
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 1313,
              {{"ItResamples", true}, {"ApplyAntiAliasFilter", false}, {"OutputSampleInterval", 2}});
         Then(flow, 1313,
              {{"ItResamples", true}, {"ApplyAntiAliasFilter", false}, {"OutputSampleInterval", 4}});
     },
     0.03},
    {"FrequencySlicesAndBack", SlicedLine, {}, 0.03, {}, ThroughSlices(427, 422, {{"MaxTime", 996}})},
    {"TimeSlicesAndBack", SlicedLine, {}, 0.03, {}, ThroughSlices(413, 421, {})},
    {"FKVelocityFilterPassingEveryVelocity", PrimaryAndDip,
     [](TestJob&, FlowBuilder& flow) {
         Then(flow, 604, {{"FilterType", 1}, {"MinimumVelocity", 0}, {"MaximumVelocity", 1e9}});
     },
     1e-4},
};

/// Steps with a switch to undo their own work that has no effect, as their pages say: no pair of them
/// comes back to its input.
struct Exception
{
    int Code;
    const char* Reason;
};

const Exception Exceptions[] = {
    {2003, "Apply Nonhyperbolic Moveout's ApplyInverseNMO has no effect: the correction is always forward"},
    {1002,
     "Apply PS Nonhyperbolic Moveout's ApplyInverseNMO has no effect: the correction is always forward"},
};

class RoundTripTest : public testing::TestWithParam<RoundTrip>
{};

TEST_P(RoundTripTest, GivesTheInputBackAtItsOwnAmplitude)
{
    const RoundTrip& pair = GetParam();
    const TestData input = pair.Input();
    TestJob job;
    SaveDataset(job.Project, "input.sgy", input);
    if (!pair.Run)
        pair.Steps(job, job.Input(input));
    const JobOutput output = RequireCompleted(pair.Run ? pair.Run(job, input) : job.Run());
    ASSERT_EQ(output.Records.size(), input.Records.size());

    double peak = 0, largest = 0, product = 0, power = 0;
    std::size_t compared = 0;
    for (std::size_t record = 0; record < input.Records.size(); ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), input.Records[record].TraceCount());
        for (int trace = 0; trace < input.Records[record].TraceCount(); ++trace) {
            const auto in = input.Samples(static_cast<int>(record), trace);
            const auto out = output.Samples(static_cast<int>(record), trace);
            ASSERT_EQ(out.size(), in.size());
            const TraceHeaderValues& header = input.Records[record][trace].Header;
            for (std::size_t t = 0; t < in.size(); ++t) {
                peak = std::max(peak, std::abs(in[t]));
                if (pair.Kept && !pair.Kept(header, header.StartTime + header.SampleInterval * double(t)))
                    continue;
                ++compared;
                largest = std::max(largest, std::abs(out[t] - in[t]));
                product += out[t] * in[t];
                power += in[t] * in[t];
            }
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_NEAR(product / power, 1, pair.Tolerance) << "the gain of the best fit";
    EXPECT_LT(largest, pair.Tolerance * peak);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RoundTripTest, testing::ValuesIn(Pairs),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.Name; });

} // namespace

// An exception stands only while its step's page says that its inverse does nothing.
TEST(RoundTrips, AnExceptionIsAStepWhosePageSaysItsInverseHasNoEffect)
{
    for (const Exception& exception : Exceptions) {
        const auto step = BuiltInSteps().Make(exception.Code);
        ASSERT_NE(step, nullptr) << exception.Code;
        bool said = false;
        for (const ParameterTable table = step->Parameters(); const auto& entry : table.Entries())
            said |= entry.Name() == "ApplyInverseNMO" && entry.Meaning().contains("no effect");
        EXPECT_TRUE(said) << exception.Code << ": " << exception.Reason;
    }
}
