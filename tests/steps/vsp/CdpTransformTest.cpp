#include "VspSurvey.h"
#include "steps/vsp/SbVspCdpTransform.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Receivers 500 m apart from 500 m down at the well, with a wavelet at `arrival` ms; the average velocity
/// 2000 m/s down to each.
TestData Levels(int traces, float offset = 0, double arrival = 150)
{
    return VspRecords(1, traces, 500, 500).Change([offset, arrival](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.Offset = offset;
        header.VspOneWayTimeDatum = header.VspTrueDepth / 2;
        header.VspAverageVelocity = 2000;
        trace.SetSamplesDouble([arrival] {
            std::vector<double> samples(500);
            for (std::size_t k = 0; k < samples.size(); ++k)
                samples[k] = Ricker(2.0 * static_cast<double>(k) - arrival);
            return samples;
        }());
    });
}

JobOutput Transform(const TestData& input, const std::map<int, double>& picks, const Settings& settings = {})
{
    TestJob job;
    job.Input(input).Then<SbVspCdpTransform>(settings);
    LinkFirstArrivals(job, [&picks](const SeismicTrace& trace) -> std::optional<double> {
        const auto pick = picks.find(trace.Header.Channel);
        return pick == picks.end() ? std::nullopt : std::optional(pick->second);
    });
    return job.Run();
}

} // namespace

TEST(VspCdpTransform, AtZeroOffsetASampleMovesLaterByThePickTime)
{
    // One bin, as all offsets are 0. Its one contribution is divided by the root of two.
    const JobOutput output = RequireCompleted(Transform(Levels(2), {{1, 100}}));
    ASSERT_EQ(output.Records.at(0).TraceCount(), 1);
    const std::vector<double> samples = output.Samples();
    for (int j = 0; j < 500; ++j) {
        const double expected = j <= 50 ? 0 : Ricker(2.0 * j - 250) / std::sqrt(2.0);
        EXPECT_NEAR(samples[j], expected, 2e-5) << j;
    }
    EXPECT_EQ(output.Trace().Header.Channel, 1);
    EXPECT_EQ(output.Trace().Header.CmpLocation, 1000);

    // Two traces, at 100 and 200 ms: where both reach, the sum over the root of three.
    const JobOutput both = RequireCompleted(Transform(Levels(2), {{1, 100}, {2, 200}}));
    EXPECT_NEAR(both.Samples()[125], (Ricker(0) + Ricker(-100)) / std::sqrt(3.0), 1e-5);
    EXPECT_EQ(both.Trace().Header.Channel, 2);
}

// The input's samples are read at their times on its own axis; the image's times count from 0.
TEST(VspCdpTransform, ReadsADelayedInputAtItsOwnTimes)
{
    TestData delayed = Levels(2);
    delayed.Description.StartValue = -100;
    delayed.Change([](SeismicTrace& trace) {
        trace.Header.StartTime = -100;
        for (int k = 0; double& sample : trace.Samples())
            sample = Ricker(-100 + 2.0 * k++ - 150);
    });
    const JobOutput reference = RequireCompleted(Transform(Levels(2), {{1, 100}}));
    const JobOutput output = RequireCompleted(Transform(delayed, {{1, 100}}));
    EXPECT_LT(LargestDifference(output.Samples(), reference.Samples()), 1e-6);
    EXPECT_EQ(output.Trace().Header.StartTime, 0);
    EXPECT_EQ(output.Description.StartValue, 0);
}

TEST(VspCdpTransform, BinsRunFromTheWellAndAreNumberedFromEitherEnd)
{
    // Offsets from 0 to 100 give bins from 0 to 50 m, eleven of 5 m.
    TestData input = Levels(3, 100, 600);
    input.Trace(0, 0).Header.Offset = 0;
    input.UpdateDescription();
    const JobOutput first =
        RequireCompleted(Transform(input, {{2, 250}}, {{"FirstCMP", 200}, {"CMPIncrement", 2}}));
    ASSERT_EQ(first.Records.at(0).TraceCount(), 11);
    std::vector<float> offsets, locations;
    std::vector<int> live;
    for (const SeismicTrace& trace : first.Records[0]) {
        offsets.push_back(trace.Header.Offset);
        locations.push_back(trace.Header.CmpLocation);
        if (!trace.IsDead())
            live.push_back(static_cast<int>(offsets.size()) - 1);
    }
    EXPECT_THAT(offsets, ElementsAre(0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50));
    EXPECT_EQ(locations.front(), 200);
    EXPECT_EQ(locations.back(), 220);
    // Reflections from below the receiver at 1000 m lie between the well and the midpoint at 50 m; points
    // that the times put outside go to the end bins.
    EXPECT_TRUE(std::ranges::any_of(live, [](int bin) { return bin > 0 && bin < 10; }));

    const JobOutput last = RequireCompleted(Transform(input, {{2, 250}}, {{"LineOrientation", 1}}));
    EXPECT_EQ(last.Trace(0, 0).Header.CmpLocation, 1010);
    EXPECT_EQ(last.Trace(0, 10).Header.CmpLocation, 1000);
}

TEST(VspCdpTransform, TracesWithoutPicksGiveDeadBinsAndPicksAreNeeded)
{
    const JobOutput output = RequireCompleted(Transform(Levels(2), {}));
    EXPECT_TRUE(output.Trace().IsDead());
    EXPECT_THAT(output.Samples(), testing::Each(0.0));

    TestJob job;
    job.Input(Levels(2)).Then<SbVspCdpTransform>();
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("VSP first arrival picks"));
    EXPECT_TRUE(TryStep<SbVspCdpTransform>(Levels(2), {{"BinSize", 0}}).Failed());
}

TEST(VspCdpTransform, AnotherOutputIntervalResamplesTheOutput)
{
    const JobOutput output =
        RequireCompleted(Transform(Levels(2), {{1, 100}}, {{"OutputSampleInterval", 4}}));
    EXPECT_EQ(output.Description.SampleInterval, 4);
    EXPECT_EQ(output.Description.SamplesPerTrace, 250);
    const std::vector<double> samples = output.Samples();
    ASSERT_EQ(samples.size(), 250);
    EXPECT_NEAR(samples[60], Ricker(-10) / std::sqrt(2.0), 1e-5);

    const JobOutput finer =
        RequireCompleted(Transform(Levels(2), {{1, 100}}, {{"OutputSampleInterval", 0.5}}));
    EXPECT_EQ(finer.Description.SamplesPerTrace, 2000);
    EXPECT_NEAR(finer.Samples()[250 * 2], Ricker(0) / std::sqrt(2.0), 1e-5);
}
