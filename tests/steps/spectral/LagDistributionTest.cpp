#include "steps/auxiliary/CardSteps.h"
#include "steps/spectral/LagDistributions.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>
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

/// A window from 100 to 200 ms above the horizon, at 10 to 50 Hz.
const Settings AboveTheHorizon{{"UseHorizon", true},
                               {"OutputStartTime", 100},
                               {"OutputEndTime", 200},
                               {"FirstOutputFrequency", 10},
                               {"LastOutputFrequency", 50}};

TEST(Wigner, TheOutputWindowFollowsTheHorizon)
{
    const TestData tones = MakeGathers({.Records = 3, .Samples = 500, .SampleInterval = 4},
                                       [](auto&, double time) { return Sine(time, 30); });
    TestJob job;
    job.Input(tones).Then<SbWigner>(AboveTheHorizon);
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

// A window above the horizon that starts part of a sample before the trace's first sample starts at the
// sample before it, as on the trace with zeros in front, on traces from -100, 0 or 1500 ms.
TEST(Wigner, AWindowFromJustBeforeTheTraceStartsWhereTheTracePaddedInFrontStartsIt)
{
    for (const float delay : {-100.0F, 0.0F, 1500.0F}) {
        for (const int zeros : {0, 10}) {
            SCOPED_TRACE(testing::Message() << "from " << delay << " ms, " << zeros << " zeros in front");
            const TestData tones = MakeDelayedGathers(
                {.Samples = 500 + zeros, .SampleInterval = 4}, delay - 4.0F * zeros,
                [delay](auto&, double time) { return time < delay ? 0.0 : Sine(time, 30); });
            TestJob job;
            job.Input(tones).Then<SbWigner>(AboveTheHorizon);
            const QString path =
                job.Project.Write("Auxiliary/horizon.txt", HorizonFile({{1, 1, delay + 98.0}}));
            job.Flow.Link<SbHorizonPicks>({{"FileName", path}});
            const JobOutput output = RequireCompleted(job.Run());
            // From delay - 2 ms: the sample at delay - 4 ms.
            EXPECT_EQ(output.Trace(0, 0).Header.StartTime, delay - 4);
            EXPECT_EQ(output.Trace(0, 0).SampleCount(), 75);
        }
    }
}

// Above the horizon a negative time is read as 0, as the step says: the output starts at the horizon.
TEST(Wigner, ANegativeTimeAboveTheHorizonStartsAtItAndSaysSo)
{
    const TestData tones = MakeGathers({.Records = 1, .Samples = 500, .SampleInterval = 4},
                                       [](auto&, double time) { return Sine(time, 30); });
    const auto run = [&](double above) {
        TestJob job;
        job.Input(tones).Then<SbWigner>({{"UseHorizon", true},
                                         {"OutputStartTime", above},
                                         {"OutputEndTime", 200},
                                         {"FirstOutputFrequency", 10},
                                         {"LastOutputFrequency", 50}});
        const QString path = job.Project.Write("Auxiliary/horizon.txt", HorizonFile({{1, 1, 1000}}));
        job.Flow.Link<SbHorizonPicks>({{"FileName", path}});
        return RequireCompleted(job.Run());
    };
    const JobOutput negative = run(-100);
    EXPECT_THAT(
        negative.Console,
        testing::HasSubstr("OutputStartTime is -100, and the output starts at the horizon, as with 0"));
    EXPECT_EQ(negative.Trace(0, 0).Header.StartTime, 1000);
    EXPECT_EQ(negative.Description.SamplesPerTrace, 50);
    EXPECT_THAT(run(0).Console, testing::Not(testing::HasSubstr("OutputStartTime")));
}

// An extent below 0 is none; one narrower than a bin of the plane keeps only the mean along its axis, which
// the step says, and each frequency's trace is then flat in time.
TEST(CohensClass, RefusesANegativeKernelAndSaysWhereOneKeepsTheMean)
{
    for (const auto& [settings, words] : std::vector<std::pair<Settings, std::string>>{
             {{{"KernelWidth", -1}}, "KernelWidth must be at least 0, not -1"},
             {{{"KernelHeight", -35}}, "KernelHeight must be at least 0, not -35"}}) {
        const JobOutput refused = TryStep<SbCohensClass>(TwoTones, settings);
        EXPECT_TRUE(refused.Failed()) << words;
        EXPECT_THAT(refused.Console, testing::HasSubstr(words));
    }
    const JobOutput sound = RunTwoTones<SbCohensClass>({{"KernelWidth", 65}, {"KernelHeight", 35}});
    EXPECT_THAT(sound.Console, testing::Not(testing::HasSubstr("Kernel")));

    const JobOutput flat = RunTwoTones<SbCohensClass>({{"KernelWidth", 0}});
    EXPECT_THAT(flat.Console, testing::HasSubstr("KernelWidth is 0, below the plane's spacing of"));
    EXPECT_THAT(flat.Console, testing::HasSubstr("smoothed to its mean along time"));
    double largest = 0;
    for (const SeismicTrace& trace : flat.Records[0])
        for (const float sample : trace.Samples())
            largest = std::max(largest, std::abs(double{sample}));
    for (const int frequency : {3, 8, 28}) {
        const std::vector<double> samples = flat.Samples(0, frequency);
        const auto [least, most] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_LT(*most - *least, 1e-4 * largest) << frequency;
    }
    EXPECT_GT(largest, 0);
    // With its kernel of 1e9 Hz the plane is not smoothed along time: the tones keep their times.
    const JobOutput wide = RunTwoTones<SbCohensClass>({{"KernelWidth", 1e9}});
    EXPECT_EQ(PeakFrequencyAt(wide, 120), 20);
    EXPECT_EQ(PeakFrequencyAt(wide, 380), 60);
}

// The first frequency is held to 1 Hz, and the step says so.
TEST(LagDistributions, AFirstFrequencyBelowOneHertzStartsAtOneAndSaysSo)
{
    for (const int first : {0, -5}) {
        const JobOutput output = RunStep<SbWigner>(
            TwoTones,
            {{"FirstOutputFrequency", first}, {"LastOutputFrequency", 9}, {"OutputFrequencyIncrement", 2}});
        EXPECT_THAT(output.Console,
                    testing::HasSubstr(QString("FirstOutputFrequency is %1, and the output starts at 1 Hz")
                                           .arg(first)
                                           .toStdString()));
        ASSERT_EQ(output.Records[0].TraceCount(), 5);
        EXPECT_EQ(output.Trace(0, 0).Header.Attribute, 1);
    }
    EXPECT_THAT(
        RunStep<SbWigner>(TwoTones, {{"FirstOutputFrequency", 1}, {"LastOutputFrequency", 9}}).Console,
        testing::Not(testing::HasSubstr("FirstOutputFrequency")));
}

// The analytic trace is formed with zeros beyond the window's ends, so that neither end sees the other
// through the Hilbert transform, and Cohen's plane runs on in time as far as its smoothing reaches: Rickers
// at 8, 40 and 1990 ms on a 2 s trace give, within 0.03 of the peak, the distribution of the same trace
// padded by hand with 500 ms of zeros either side.
template <class Step>
double OffThePaddedTrace(const Settings& more = {})
{
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const Settings band{
        {"FirstOutputFrequency", 10}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 10}};
    Settings own = band;
    own.insert(own.end(), more.begin(), more.end());
    Settings padded = own;
    padded.insert(padded.end(), {{"ProcessingStartTime", -500}, {"ProcessingEndTime", 2500}});
    const JobOutput output = RunStep<Step>(MakeGathers({.Samples = 1000}, events), own);
    const JobOutput reference = RunStep<Step>(MakeDelayedGathers({.Samples = 1500}, -500, events), padded);
    EXPECT_EQ(output.Records.at(0).TraceCount(), reference.Records.at(0).TraceCount());
    double peak = 0;
    double largest = 0;
    for (int trace = 0; trace < output.Records[0].TraceCount(); ++trace) {
        const std::vector<double> voice = reference.Samples(0, trace);
        for (const double sample : voice)
            peak = std::max(peak, std::abs(sample));
        largest = std::max(largest, LargestDifference(output.Samples(0, trace),
                                                      {voice.begin() + 250, voice.begin() + 1250}));
    }
    EXPECT_GT(peak, 0.1);
    return largest / peak;
}

TEST(LagDistributions, EventsAtTheWindowsEndsGiveTheDistributionOfTheTracePaddedByHand)
{
    EXPECT_LT(OffThePaddedTrace<SbWindowedWigner>(), 0.03);
    EXPECT_LT(OffThePaddedTrace<SbCohensClass>(), 0.03);
    // A narrow kernel along the transformed time axis smooths far along time.
    EXPECT_LT(OffThePaddedTrace<SbCohensClass>({{"KernelWidth", 2}}), 0.03);
}

// The pages' figures, on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms,
// at output frequencies of 10 to 60 Hz every 10 Hz: how far the output lies from that of the same trace
// padded with 250 zero samples at each end and decomposed from -500 to 2500 ms, against the largest value of
// the padded trace's output, each within its page's
// rounding.
TEST(DecompositionPages, GiveHowFarTheOutputLiesFromThePaddedTrace)
{
    // The cross-term of the events at the trace's ends, which the whole lag range sums.
    EXPECT_NEAR(OffThePaddedTrace<SbWigner>(), 0.6, 0.05);
    // The lag window and the kernel at their defaults keep it away.
    EXPECT_LT(OffThePaddedTrace<SbWindowedWigner>(), 0.03);
    EXPECT_LT(OffThePaddedTrace<SbCohensClass>(), 0.03);
    // A lag window twice the trace's length reaches beyond it; one as long as the trace hardly.
    EXPECT_NEAR(OffThePaddedTrace<SbWindowedWigner>({{"WindowLength", 4000}}), 0.18, 0.005);
    EXPECT_LT(OffThePaddedTrace<SbWindowedWigner>({{"WindowLength", 2000}}), 0.01);
    // A kernel of no width keeps the mean over the transform's length, which the padding lengthens.
    EXPECT_NEAR(OffThePaddedTrace<SbCohensClass>({{"KernelWidth", 0}}), 0.53, 0.005);
    EXPECT_LT(OffThePaddedTrace<SbCohensClass>({{"KernelHeight", 0}}), 0.03);
    for (int type = 0; type <= 5; ++type)
        EXPECT_LT(OffThePaddedTrace<SbShortTimeFourier>({{"WindowType", type}}), 0.005) << type;
}
