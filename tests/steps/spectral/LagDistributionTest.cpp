#include "steps/auxiliary/CardSteps.h"
#include "steps/spectral/LagDistributions.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

float PeakFrequencyAt(const JobOutput& output, int sample, int record = 0)
{
    float peak = 0;
    double largest = -1e30;
    for (const SeismicTrace& trace : output.Records.at(record)) {
        if (trace.Samples()[sample] > largest) {
            largest = trace.Samples()[sample];
            peak = trace.Header.Attribute;
        }
    }
    return peak;
}

/// 20 Hz for the first half second, 60 Hz after it.
const TestData TwoTones = MakeGathers(
    {.Samples = 500}, [](auto&, double time) { return time < 500 ? Sine(time, 20) : Sine(time, 60); });

const Settings EveryTwoHertz{
    {"FirstOutputFrequency", 4}, {"LastOutputFrequency", 90}, {"OutputFrequencyIncrement", 2}};

template <class Step>
JobOutput RunTwoTones(Settings settings = {})
{
    settings.insert(settings.end(), EveryTwoHertz.begin(), EveryTwoHertz.end());
    return RunStep<Step>(TwoTones, settings);
}

/// A horizon file with one pick a CMP: CMP line, CMP and time.
QByteArray HorizonFile(const std::vector<std::tuple<int, int, double>>& picks)
{
    QByteArray file = "8 KAJ 3.0 Horizon Picks File\n1\n";
    file += QString("%1%2 Top\n").arg(1, -10).arg(static_cast<int>(picks.size()), -10).toLatin1();
    for (const auto& [line, cmp, time] : picks)
        file +=
            QString("%1%2%3%4\n").arg("", 10).arg(line, -10).arg(cmp, -20).arg(time, 9, 'f', 2).toLatin1();
    return file;
}

} // namespace

TEST(LagDistributions, EachFindsTheTonesAtTheirFrequenciesAndTimes)
{
    for (const JobOutput& output :
         {RunTwoTones<SbWigner>(), RunTwoTones<SbWindowedWigner>(), RunTwoTones<SbCohensClass>()}) {
        EXPECT_EQ(output.Trace().SampleCount(), 500);
        EXPECT_EQ(output.Records[0].TraceCount(), 44);
        EXPECT_EQ(PeakFrequencyAt(output, 120), 20);
        EXPECT_EQ(PeakFrequencyAt(output, 380), 60);
    }
}

TEST(LagDistributions, AShortWindowStillPutsAToneOnItsOwnFrequency)
{
    // 40 samples of 2 ms: the rows lie 6.25 Hz apart, and 50 Hz is the eighth.
    const TestData tone = MakeGathers({.Samples = 40}, [](auto&, double time) { return Sine(time, 50); });
    const Settings band{{"FirstOutputFrequency", 30}, {"LastOutputFrequency", 70}};
    for (const JobOutput& output : {RunStep<SbWigner>(tone, band), RunStep<SbWindowedWigner>(tone, band)})
        EXPECT_EQ(PeakFrequencyAt(output, 20), 50);
}

TEST(LagDistributions, CohensClassReachesUpToNyquist)
{
    const TestData tone = MakeGathers({.Samples = 300}, [](auto&, double time) { return Sine(time, 180); });
    const JobOutput output = RunStep<SbCohensClass>(
        tone, {{"FirstOutputFrequency", 100}, {"LastOutputFrequency", 240}, {"OutputFrequencyIncrement", 5}});
    EXPECT_EQ(PeakFrequencyAt(output, 150), 180);
    EXPECT_GT(output.Samples(0, 16)[150], 0.1); // 180 Hz
}

TEST(LagDistributions, TheLagWindowFallsFromOneToAboutExpMinusFive)
{
    const std::vector<float> weights = SbWindowedWigner::LagWindow(80, 50);
    EXPECT_EQ(weights[0], 1);
    EXPECT_NEAR(weights[49], std::exp(-49.0 * 49 / 500), 1e-6);
    EXPECT_TRUE(std::all_of(weights.begin() + 50, weights.end(), [](float weight) { return weight == 0; }));
    EXPECT_TRUE(std::is_sorted(weights.rbegin(), weights.rend()));
}

TEST(LagDistributions, RefuseALagWindowWithoutLagsAndAHorizonWithoutPicks)
{
    const JobOutput window = TryStep<SbWindowedWigner>(TwoTones, {{"WindowLength", 3}});
    EXPECT_TRUE(window.Failed());
    EXPECT_THAT(window.Console, testing::HasSubstr("WindowLength"));

    const JobOutput horizon = TryStep<SbWigner>(TwoTones, {{"UseHorizon", true}});
    EXPECT_TRUE(horizon.Failed());
    EXPECT_THAT(horizon.Console, testing::HasSubstr("no Horizon Picks step is linked"));
}

TEST(Wigner, TheOutputWindowFollowsTheHorizon)
{
    const TestData tones = MakeGathers({.Records = 3, .Samples = 500, .SampleInterval = 4},
                                       [](auto&, double time) { return Sine(time, 30); });
    TestJob job;
    job.Input(tones).Then<SbWigner>({{"UseHorizon", true},
                                     {"OutputStartTime", 100},
                                     {"OutputEndTime", 200},
                                     {"FirstOutputFrequency", 10},
                                     {"LastOutputFrequency", 50}});
    const QString path = job.Project.Write("Auxiliary/horizon.txt", HorizonFile({{1, 1, 1000}, {1, 3, 600}}));
    job.Flow.Link<SbHorizonPicks>({{"FileName", path}});
    const JobOutput output = RequireCompleted(job.Run());

    ASSERT_EQ(output.Records.size(), 3U);
    EXPECT_TRUE(output.Records[1].IsEmpty()); // CMP 2 has no pick
    EXPECT_EQ(output.Description.SamplesPerTrace, 75);
    for (const auto& [record, startTime] : {std::pair(0, 900.0F), {2, 500.0F}}) {
        ASSERT_FALSE(output.Records[record].IsEmpty()) << record;
        const SeismicTrace& trace = output.Trace(record, 0);
        EXPECT_EQ(trace.SampleCount(), 75);
        EXPECT_EQ(trace.Header.StartTime, startTime);
        EXPECT_EQ(PeakFrequencyAt(output, 40, record), 30);
    }
}
