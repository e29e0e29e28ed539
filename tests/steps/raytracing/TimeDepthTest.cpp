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
        {{"NumberOutputSamples", 0}, "NumberOutputSamples must be from 1 to 16777216, not 0."},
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
