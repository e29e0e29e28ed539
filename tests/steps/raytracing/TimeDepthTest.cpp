#include "steps/auxiliary/CardSteps.h"
#include "steps/raytracing/SbTimeDepth.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::HasSubstr;

namespace {

/// One trace at 4 ms whose sample j holds j².
TestData Squares(int samples = 100)
{
    std::vector<double> trace(static_cast<std::size_t>(samples));
    for (int j = 0; j < samples; ++j)
        trace[static_cast<std::size_t>(j)] = double(j) * j;
    return MakeTraces({trace}, 4);
}

/// A card of one function, 2000 m/s throughout.
void LinkConstantCard(TestJob& job)
{
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 2000}, {4000, 2000}}))}});
}

} // namespace

TEST(TimeDepth, ConstantVelocityPlacesEachTimeAtItsDepth)
{
    // At 2000 m/s input sample j lies at 4j m, so depth 10k is input sample 2.5k, where j² is (2.5k)².
    for (const int interpolation : {101, 102}) {
        const JobOutput depth = RunStep<SbTimeDepth>(Squares(), {{"ConstantVelocity", 2000},
                                                                 {"Increment", 10},
                                                                 {"NumberOutputSamples", 50},
                                                                 {"InterpolationType", interpolation}});
        EXPECT_EQ(depth.Description.SampleInterval, 10);
        EXPECT_EQ(depth.Description.SamplesPerTrace, 50);
        EXPECT_EQ(depth.Description.RecordLength(), 500);
        const std::vector<double> samples = depth.Samples();
        ASSERT_EQ(samples.size(), 50U);
        EXPECT_EQ(depth.Trace().Header.SampleInterval, 10);
        // Linear interpolation of a parabola overshoots by a quarter at half-way points.
        const double tolerance = interpolation == 102 ? 1e-3 : 0.26;
        for (int k = 0; k < 40; ++k)
            EXPECT_THAT(samples[k], DoubleNear(6.25 * k * k, tolerance + 1e-6 * 6.25 * k * k))
                << interpolation << " " << k;
        // Beyond the last input sample (depth 396) and the four zeros after it.
        EXPECT_EQ(samples[41], 0);
    }
}

TEST(TimeDepth, DepthToTimeUndoesTimeToDepth)
{
    const TestData input = MakeGathers({.Traces = 2, .Samples = 400, .SampleInterval = 2},
                                       [](auto&, double time) { return Ricker(time - 300, 15); });
    TestJob job;
    job.Input(input)
        .Then<SbTimeDepth>({{"ConstantVelocity", 2500}, {"Increment", 1}, {"NumberOutputSamples", 1200}})
        .Then<SbTimeDepth>({{"ConstantVelocity", 2500},
                            {"DepthToTime", true},
                            {"Increment", 2},
                            {"NumberOutputSamples", 400}});
    const JobOutput back = RequireCompleted(job.Run(2));
    for (int trace = 0; trace < 2; ++trace)
        EXPECT_LT(LargestDifference(back.Samples(0, trace), input.Samples(0, trace)), 2e-3);
}

TEST(TimeDepth, BlockyCardVelocitiesPutTheFirstSampleOneLayerDeep)
{
    struct Case
    {
        bool Blocky;
        double LayerDepths; ///< Depth of input sample j, in units of 4 m: j + LayerDepths.
    };
    for (const Case test : {Case{false, 0}, Case{true, 1}}) {
        TestJob job;
        job.Input(Squares()).Then<SbTimeDepth>({{"UseCardVelocity", true},
                                                {"UseBlockyVelocities", test.Blocky},
                                                {"ConstantVelocity", 9999},
                                                {"Increment", 8},
                                                {"NumberOutputSamples", 20},
                                                {"InterpolationType", 102}});
        LinkConstantCard(job);
        const std::vector<double> samples = RequireCompleted(job.Run()).Samples();
        for (int k = 1; k < 20; ++k) {
            const double position = 2 * k - test.LayerDepths;
            EXPECT_THAT(samples[k], DoubleNear(position * position, 1e-2)) << test.Blocky << " " << k;
        }
        // Above the first input sample the first sample's value holds.
        EXPECT_THAT(samples[0], DoubleNear(0, 1e-6));
    }
}

TEST(TimeDepth, RefusesAnEmptyOutputAxisAndAVelocityOfZero)
{
    const std::pair<Setting, const char*> cases[] = {
        {{"Increment", 0}, "Convert Time to Depth: Increment must be above 0, not 0."},
        {{"NumberOutputSamples", 0}, "NumberOutputSamples must be from 1 to 65535, not 0."},
        // A SEG-Y trace holds no more samples than its header's word counts.
        {{"NumberOutputSamples", 65536}, "NumberOutputSamples must be from 1 to 65535, not 65536."},
        {{"ConstantVelocity", -1}, "ConstantVelocity must be above 0, not -1."},
    };
    for (const auto& [setting, says] : cases) {
        const JobOutput output = TryStep<SbTimeDepth>(Squares(), {setting});
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
    const JobOutput missing = [] {
        TestJob job;
        job.Input(Squares()).Then<SbTimeDepth>({{"UseCardVelocity", true}});
        job.Flow.Link<SbVelocityFunction>({{"FileName", "missing.txt"}});
        return job.Run();
    }();
    EXPECT_THAT(missing.Console, HasSubstr("does not exist.  Correct and resubmit."));
}

// Sample j of a trace stands at its delay plus j intervals: the same reflectors recorded with a delay come
// out at the depths of the undelayed record's, on the output's axis from depth 0, with a constant velocity
// and with a card in either mode; and back from depth to time, a section whose first sample lies deeper
// comes out at the times of its twin's.
TEST(TimeDepth, ConvertsEachSampleAtItsOwnTime)
{
    constexpr double velocity = 3000;
    const auto stack = [](float delay) {
        return MakeDelayedGathers({.Traces = 3, .Samples = 500, .SampleInterval = 2}, delay,
                                  [](auto&, double time) { return Ricker(time - 400) + Ricker(time - 800); });
    };
    struct Case
    {
        const char* Name;
        bool Card, Blocky;
    };
    for (const Case c : {Case{"constant", false, false}, Case{"smooth card", true, false},
                         Case{"blocky card", true, true}}) {
        std::vector<std::vector<double>> outputs;
        for (const float delay : {0.0F, 100.0F, -100.0F}) {
            TestJob job;
            job.Input(stack(delay))
                .Then<SbTimeDepth>({{"UseCardVelocity", c.Card},
                                    {"UseBlockyVelocities", c.Blocky},
                                    {"ConstantVelocity", velocity},
                                    {"Increment", 5},
                                    {"NumberOutputSamples", 400}});
            if (c.Card)
                job.Flow.Link<SbVelocityFunction>(
                    {{"FileName",
                      job.Project.Write(
                          "Auxiliary/v.txt",
                          CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                              NumberLines({{1}, {1, 1, 2, 0, 0}, {0, velocity}, {4000, velocity}}))}});
            const JobOutput depth = RequireCompleted(job.Run());
            EXPECT_EQ(depth.Trace().Header.StartTime, 0) << c.Name << ", " << delay << " ms";
            EXPECT_EQ(depth.Description.StartValue, 0) << c.Name << ", " << delay << " ms";
            const std::vector<double> samples = depth.Samples(0, 1);
            const std::span<const double> all(samples);
            // 600 and 1200 m, one input sample (3 m) deeper in the blocky mode.
            const double deeper = c.Blocky ? 3 : 0;
            EXPECT_NEAR(5 * PeakIndex(all.first(180)), 600 + deeper, 5) << c.Name << ", " << delay << " ms";
            EXPECT_NEAR(5 * (180 + PeakIndex(all.subspan(180))), 1200 + deeper, 5)
                << c.Name << ", " << delay << " ms";
            outputs.push_back(samples);
        }
        // The delayed records hold the undelayed one's samples at every depth both reach.
        for (const std::size_t run : {1, 2}) {
            const std::span<const double> own(outputs[run]), twin(outputs[0]);
            EXPECT_LT(LargestDifference(own.subspan(60, 280), twin.subspan(60, 280)), 0.01)
                << c.Name << " " << run;
        }
    }

    // From depth back to time: depth samples from 300 m, 1 m apart, at 3000 m/s.
    const TestData deep = MakeDelayedGathers({.Traces = 2, .Samples = 1200, .SampleInterval = 1}, 300,
                                             [](auto&, double depth) { return Ricker((depth - 900) / 1.5); });
    const JobOutput time = RunStep<SbTimeDepth>(deep, {{"ConstantVelocity", velocity},
                                                       {"DepthToTime", true},
                                                       {"Increment", 2},
                                                       {"NumberOutputSamples", 600}});
    EXPECT_EQ(time.Trace().Header.StartTime, 0);
    EXPECT_EQ(PeakIndex(time.Samples()), 300); // 900 m at 3000 m/s is 600 ms two-way.
    // Above the first sample's 200 ms there is nothing.
    for (int sample = 0; sample < 99; ++sample)
        EXPECT_EQ(time.Samples()[sample], 0) << 2 * sample << " ms";
}

// Above the depth of a late trace's first sample the output holds zeros, not that sample: what the same
// trace padded with zeros in front gives.
TEST(TimeDepth, ALateTraceGivesWhatItGivesPaddedInFront)
{
    const auto late = [](float delay) {
        return MakeDelayedGathers({.Traces = 2, .Samples = 500, .SampleInterval = 2}, delay,
                                  [](auto&, double time) {
                                      return time >= 1500 ? Ricker(time - 1508) + Ricker(time - 1800) : 0.0;
                                  });
    };
    for (const int interpolation : {101, 102}) {
        const Settings settings{{"ConstantVelocity", 3000},
                                {"Increment", 5},
                                {"NumberOutputSamples", 800},
                                {"InterpolationType", interpolation}};
        const std::vector<double> own = RunStep<SbTimeDepth>(late(1500), settings).Samples();
        const std::vector<double> padded = RunStep<SbTimeDepth>(late(1000), settings).Samples();
        EXPECT_LT(LargestDifference(own, padded), 1e-3) << interpolation;
        // 2250 m is the first sample's depth.
        EXPECT_NEAR(own[450], Ricker(-8), 1e-6) << interpolation;
        EXPECT_EQ(own[440], 0) << interpolation;
        EXPECT_EQ(own[100], 0) << interpolation;
    }
}
