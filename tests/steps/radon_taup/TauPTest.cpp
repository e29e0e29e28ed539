#include "PaddedGathers.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "steps/radon_taup/TaupTransform.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::FloatNear;

namespace {

/// `records` gathers of `traces` traces `interval` m apart out to 3000 m, each of a flat reflection at `flat`
/// ms and a parabolic one from `curved` ms that comes `bend` ms later at 3000 m, of 20 Hz wavelets.
TestData ReflectionGathers(int records, int traces, int samples, int interval, double flat, double curved,
                           double bend)
{
    const double first = 3000.0 - interval * (traces - 1);
    TestData input =
        MakeGathers({.Records = records,
                     .Traces = traces,
                     .Samples = samples,
                     .SampleInterval = 4,
                     .OffsetInterval = static_cast<float>(interval)},
                    [=](const TraceHeaderValues& header, double time) {
                        const double reach = (header.Offset + first) / 3000.0;
                        return Ricker(time - flat, 20) + Ricker(time - (curved + bend * reach * reach), 20);
                    });
    input.Change([first](SeismicTrace& trace) { trace.Header.Offset += first; });
    return input;
}

/// The band of the round trips, forward and back.
const Settings RoundTripBand{
    {"FilterLowCut", 0}, {"FilterLowPass", 0}, {"FilterHighPass", 70}, {"FilterHighCut", 100}};

/// The forward transform of a round trip: one side, `rays` ray parameters of the first `maxTime` ms.
Settings RoundTripForward(int maxTime, int rays)
{
    Settings forward{
        {"SplitSpread", false}, {"MinTime", 0}, {"MaxTime", maxTime}, {"NumberOfRayParameters", rays}};
    forward.insert(forward.end(), RoundTripBand.begin(), RoundTripBand.end());
    return forward;
}

/// A record's samples, trace after trace; the output's offsets are checked against the input's on the way.
void JoinRecord(const TestData& input, const TestData& output, int record, std::vector<double>& expected,
                std::vector<double>& actual)
{
    for (int trace = 0; trace < input.Records[record].TraceCount(); ++trace) {
        EXPECT_EQ(output.Trace(record, trace).Header.Offset, input.Trace(record, trace).Header.Offset);
        const auto in = input.Trace(record, trace).Samples();
        const auto out = output.Trace(record, trace).Samples();
        expected.insert(expected.end(), in.begin(), in.end());
        actual.insert(actual.end(), out.begin(), out.end());
    }
}

} // namespace

TEST(TaupBand, HasCosineFlanksAndEndsAtZero)
{
    const TaupBand band = MakeTaupBand(2, 5, 65, 85, 1);
    EXPECT_EQ(band.FirstBin, 2);
    ASSERT_EQ(band.Length(), 84);
    EXPECT_THAT(std::vector(band.Window.begin(), band.Window.begin() + 4),
                ElementsAre(0, FloatNear(0.25, 1e-6), FloatNear(0.75, 1e-6), 1));
    EXPECT_EQ(band.Window[62], 1);
    EXPECT_EQ(band.Window[63], 1);
    EXPECT_NEAR(band.Window[73], 0.5 * (1 + std::cos(std::numbers::pi * 10 / 20)), 1e-6);
    EXPECT_EQ(band.Window[83], 0);
    // Corners in one bin leave out the flank.
    EXPECT_EQ(MakeTaupBand(2.1F, 2.7F, 10, 12, 1).Window[0], 1);
}

TEST(TaupBand, OffsetIntervalIsTheUpperMedianStep)
{
    EXPECT_EQ(OffsetInterval(std::vector<float>{100, 125, 150, 175, 200}), 25);
    EXPECT_EQ(OffsetInterval(std::vector<float>{0, 10, 30, 60, 70}), 20);
    EXPECT_EQ(OffsetInterval(std::vector<float>{5}), 0);
}

TEST(TauPTransform, LinearEventStacksOnItsSlope)
{
    const auto event = [](const TraceHeaderValues& header, double time) {
        return Ricker(time - (500 + 0.2 * header.Offset), 20);
    };
    const TestData input =
        MakeGathers({.Traces = 41, .Samples = 600, .SampleInterval = 2, .OffsetInterval = 50}, event);
    const JobOutput output = RunStep<SbTauPTransform>(input, {{"ParabolicTransform", false},
                                                              {"SplitSpread", false},
                                                              {"MinTime", 10},
                                                              {"MaxTime", 100},
                                                              {"NumberOfRayParameters", 91},
                                                              {"FilterLowCut", 0},
                                                              {"FilterLowPass", 0},
                                                              {"FilterHighPass", 90},
                                                              {"FilterHighCut", 110}});
    ASSERT_EQ(output.Records[0].TraceCount(), 91);
    int best = 0;
    double largest = 0;
    for (int i = 0; i < 91; ++i) {
        const auto samples = output.Trace(0, i).Samples();
        const double peak = std::abs(samples[PeakIndex(samples)]);
        if (peak > largest)
            largest = peak, best = i;
    }
    EXPECT_EQ(output.Trace(0, best).Header.RayParameter, 20);
    // At tau 500 ms, on a trace that begins 1200 ms (the input's length) before the input's, as the steepest
    // slope reaches farther at the farthest offset, and ends 50 ms after it, as long as the high flank of
    // 20 Hz rings: the slopes are all positive.
    EXPECT_EQ(output.Trace(0, best).Header.StartTime, -1200);
    EXPECT_EQ(output.Trace(0, best).SampleCount(), 1225);
    EXPECT_EQ(PeakIndex(output.Trace(0, best).Samples()), 850);
    // The plain sum of the 41 traces along the line.
    EXPECT_NEAR(largest, 41, 0.02 * 41);

    const TraceHeaderValues& header = output.Trace(0, 5).Header;
    EXPECT_EQ(output.Trace(0, 0).Header.UserDefined2, 0);
    EXPECT_EQ(header.UserDefined2, 2000);
    EXPECT_EQ(header.UserDefined1, 50);
    EXPECT_EQ(header.TraceType, LiveTraceType);
}

TEST(TauPTransform, SplitSpreadLeavesOutTheSmallRayParametersAndTooFewLiveTracesGiveNone)
{
    TestData input = MakeGathers({.Records = 2, .Traces = 6, .Samples = 100, .SampleInterval = 4},
                                 [](const TraceHeaderValues&, double time) { return Ricker(time - 200); });
    for (int trace = 1; trace < 6; ++trace)
        input.Trace(1, trace).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbTauPTransform>(
        input,
        {{"ParabolicTransform", false}, {"MinTime", 20}, {"MaxTime", 50}, {"NumberOfRayParameters", 11}});
    ASSERT_EQ(output.Records.size(), 2u);
    std::vector<float> rays;
    for (const SeismicTrace& trace : output.Records[0])
        rays.push_back(trace.Header.RayParameter);
    EXPECT_THAT(rays, ElementsAre(-50, -40, -30, -20, 20, 30, 40, 50));
    EXPECT_EQ(output.Records[1].TraceCount(), 0);
    EXPECT_THAT(output.Console, testing::HasSubstr("passed over"));
    EXPECT_EQ(output.Trace(0, 7).Header.TraceNumber, 8);
}

TEST(TauPTransform, RefusesWhatWouldDivideByZeroOrLeaveTheBand)
{
    const TestData input = MakeGathers({.Traces = 6, .Samples = 100, .SampleInterval = 4},
                                       [](const TraceHeaderValues&, double) { return 1.0; });
    const std::vector<Settings> refused{
        {{"NumberOfRayParameters", 1}},
        {{"UseVelocityRange", true}, {"MinVelocity", 0}},
        {{"FilterHighCut", 130}},
        {{"MaxRefOffset", 0}, {"ParabolicTransform", true}},
    };
    TestData zeroOffsets = input;
    zeroOffsets.Change([](SeismicTrace& trace) { trace.Header.Offset = 0; });
    for (std::size_t i = 0; i < refused.size(); ++i) {
        const JobOutput output = TryStep<SbTauPTransform>(i == 3 ? zeroOffsets : input, refused[i]);
        EXPECT_TRUE(output.Failed()) << i;
        EXPECT_THAT(output.Console, testing::HasSubstr("Correct and resubmit")) << i;
    }
}

TEST(TauPInverse, RoundTripReturnsTheGatherAtItsOriginalOffsets)
{
    // 59 traces from 100 to 3000 m.
    const TestData input = ReflectionGathers(1, 59, 300, 50, 400, 800, 250);

    TestJob job;
    SaveDataset(job.Project, "original.sgy", input);
    job.Input(input)
        .Then<SbTauPTransform>(RoundTripForward(500, 101))
        .Then<SbTauPInverse>(RoundTripBand)
        .Link<SbSeismicFile>({{"FileName", "original.sgy"}});
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records[0].TraceCount(), 59);

    std::vector<double> expected, actual;
    JoinRecord(input, output, 0, expected, actual);
    EXPECT_GT(Correlation(expected, actual), 0.99);
    // The gain of the best fit of the output by the input.
    double product = 0, power = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        product += actual[i] * expected[i];
        power += expected[i] * expected[i];
    }
    EXPECT_NEAR(product / power, 1, 0.01);
}

TEST(TauPInverse, RegularOffsetsComeFromTheHeadersOfTheForwardStep)
{
    TestData input = MakeGathers({.Traces = 21, .Samples = 100, .SampleInterval = 4},
                                 [](const TraceHeaderValues&, double time) { return Ricker(time - 200); });
    input.Change([](SeismicTrace& trace) {
        trace.Header.RayParameter = 0.5F * static_cast<float>(trace.Header.Channel - 11);
        trace.Header.UserDefined1 = 25;
        trace.Header.UserDefined2 = trace.Header.Channel == 1 ? 100 : 2000;
    });
    const JobOutput output = RunStep<SbTauPInverse>(input, {{"OriginalOffsets", false}});
    ASSERT_EQ(output.Records[0].TraceCount(), 77);
    EXPECT_EQ(output.Trace(0, 0).Header.Offset, 100);
    EXPECT_EQ(output.Trace(0, 76).Header.Offset, 2000);
    EXPECT_EQ(output.Trace(0, 76).Header.Channel, 77);
    for (const SeismicTrace& trace : output.Records[0])
        EXPECT_TRUE(std::isfinite(Rms(trace.Samples())));
}

TEST(TauPInverse, RefusesUnsortedRecordsAndMissingDatasets)
{
    TestData input = MakeGathers({.Traces = 6, .Samples = 100, .SampleInterval = 4},
                                 [](const TraceHeaderValues&, double time) { return Ricker(time - 200); });
    input.Change([](SeismicTrace& trace) {
        trace.Header.RayParameter =
            trace.Header.Channel == 3 ? 0.0F : static_cast<float>(trace.Header.Channel);
        trace.Header.UserDefined1 = 25;
        trace.Header.UserDefined2 = trace.Header.Channel == 1 ? 100 : 200;
    });
    const JobOutput unsorted = TryStep<SbTauPInverse>(input, {{"OriginalOffsets", false}});
    EXPECT_TRUE(unsorted.Failed());
    EXPECT_THAT(unsorted.Console, testing::HasSubstr("Record not sorted by Ray Parameter values"));

    const JobOutput unlinked = TryStep<SbTauPInverse>(input);
    EXPECT_TRUE(unlinked.Failed());
    EXPECT_THAT(unlinked.Console, testing::HasSubstr("Correct and resubmit"));

    input.Change([](SeismicTrace& trace) { trace.Header.UserDefined2 = 0; });
    const JobOutput noRange = TryStep<SbTauPInverse>(input, {{"OriginalOffsets", false}});
    EXPECT_THAT(noRange.Console, testing::HasSubstr("does not contain the offset range"));
}

TEST(TauPInverse, GathersWrittenToAFileInOneJobComeBackInTheNext)
{
    const TestData input = ReflectionGathers(2, 40, 250, 75, 300, 600, 200);

    TestJob job;
    SaveDataset(job.Project, "original.sgy", input);
    job.Input(input)
        .Then<SbTauPTransform>(RoundTripForward(400, 81))
        .Then<SbSeismicFile>({{"FileName", "taup.sgy"}});
    RequireCompleted(job.Run());

    // Parabolic ray parameters are small fractions: the file must keep them as they are.
    const TestData written = ReadDataset(job.Project, "taup.sgy");
    ASSERT_EQ(written.Records.size(), 2u);
    ASSERT_EQ(written.Records[0].TraceCount(), 81);
    EXPECT_EQ(written.Trace(0, 0).Header.RayParameter, 0);
    EXPECT_GT(written.Trace(0, 80).Header.RayParameter, 0);
    EXPECT_LT(written.Trace(0, 80).Header.RayParameter, 1);
    EXPECT_GT(written.Trace(0, 40).Header.RayParameter, written.Trace(0, 39).Header.RayParameter);

    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "taup.sgy"}})
        .Then<SbTauPInverse>(RoundTripBand)
        .Link<SbSeismicFile>({{"FileName", "original.sgy"}});
    const JobOutput output = RequireCompleted(job.Run(2));
    ASSERT_EQ(output.Records.size(), 2u);
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), 40) << record;
        std::vector<double> expected, actual;
        JoinRecord(input, output, record, expected, actual);
        EXPECT_GT(Correlation(expected, actual), 0.98) << record;
    }
}

// Without the gather linked, the inverse at a regular offset axis finds the gather's first time and length in
// the tau-p traces' headers and cuts its traces back to them; the offsets come from the ranges of the
// headers that a file of the tau-p traces records, so that in the job that makes them, with no file
// between, the job is refused at its start, as the forward step's page says.
TEST(TauPInverse, ARoundTripThroughAFileWithoutTheGatherComesBackOnTheGathersOwnTimes)
{
    // 2 x 39 traces from 150 to 3000 m, 75 m apart, from 0 to 1196 ms.
    const TestData input = ReflectionGathers(2, 39, 300, 75, 300, 600, 200);
    TestJob job;
    job.Input(input)
        .Then<SbTauPTransform>(RoundTripForward(400, 81))
        .Then<SbSeismicFile>({{"FileName", "taup.sgy"}});
    RequireCompleted(job.Run());
    const TestData taup = ReadDataset(job.Project, "taup.sgy");
    ASSERT_GT(taup.Description.SamplesPerTrace, 300);
    ASSERT_LT(taup.Description.StartValue, 0);

    Settings inverse = RoundTripBand;
    inverse.push_back({"OriginalOffsets", false});
    job.Input(input).Then<SbTauPTransform>(RoundTripForward(400, 81)).Then<SbTauPInverse>(inverse);
    const JobOutput oneJob = job.Run(2);
    EXPECT_FALSE(oneJob.Completed());
    EXPECT_THAT(oneJob.Console,
                testing::HasSubstr("The dataset does not contain the offset range (in userDefined2)."));
    EXPECT_TRUE(oneJob.Records.empty());

    job.NewFlow().Then<SbSeismicFile>({{"FileName", "taup.sgy"}}).Then<SbTauPInverse>(inverse);
    const JobOutput output = RequireCompleted(job.Run(2));
    EXPECT_EQ(output.Description.SamplesPerTrace, 300);
    EXPECT_EQ(output.Description.StartValue, 0);
    ASSERT_EQ(output.Records.size(), 2u);
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), 39) << record;
        for (const SeismicTrace& trace : output.Records[record]) {
            EXPECT_EQ(trace.SampleCount(), 300);
            EXPECT_EQ(trace.Header.StartTime, 0);
        }
        std::vector<double> expected, actual;
        JoinRecord(input, output, record, expected, actual);
        EXPECT_GT(Correlation(expected, actual), 0.98) << record;
    }
}

TEST(TauPInverse, AJobWhoseEveryRecordIsPassedOverFails)
{
    // Ray parameters that did not survive: all zero.
    const TestData input =
        MakeGathers({.Records = 2, .Traces = 6, .Samples = 100, .SampleInterval = 4},
                    [](const TraceHeaderValues&, double time) { return Ricker(time - 200); });
    TestJob job;
    SaveDataset(job.Project, "original.sgy", input);
    job.Input(input).Then<SbTauPInverse>().Link<SbSeismicFile>({{"FileName", "original.sgy"}});
    const JobOutput output = job.Run(2);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("every record"));
}

namespace {

/// The round trip of a gather, the inverse linked to the gather for its offsets.
JobOutput RoundTrip(const TestData& gather, bool splitSpread)
{
    TestJob job;
    SaveDataset(job.Project, "gather.sgy", gather);
    job.Input(gather)
        .Then<SbTauPTransform>({{"MinTime", -100}, {"MaxTime", 400}, {"SplitSpread", splitSpread}})
        .Then<SbTauPInverse>()
        .Link<SbSeismicFile>({{"FileName", "gather.sgy"}});
    return RequireCompleted(job.Run());
}

/// How far the traces of `own` lie at most from those of `longer`, which holds `extra` samples more and
/// whose sample `shift` stands at the first of `own`'s, against the peak of `longer` there, or of `own`.
double MostApart(const JobOutput& own, const JobOutput& longer, int traces, int extra, int shift,
                 bool peakOfLonger)
{
    double peak = 0, off = 0;
    for (int i = 0; i < traces; ++i) {
        const std::vector<double> x = own.Samples(0, i), y = longer.Samples(0, i);
        EXPECT_EQ(y.size(), x.size() + extra);
        for (std::size_t t = 0; t < x.size() && t + shift < y.size(); ++t) {
            peak = std::max(peak, std::abs(peakOfLonger ? y[t + shift] : x[t]));
            off = std::max(off, std::abs(x[t] - y[t + shift]));
        }
    }
    return off / peak;
}

} // namespace

// A round trip gives an event in the gather's first or last samples back as the same gather padded with 1 s
// of zeros before and after does: the tau-p traces hold its whole stack, and the inverse takes the
// gather's own times from them.
TEST(TauPInverse, ARoundTripGivesEventsAtTheGathersEndsBackAsInAPaddedGather)
{
    for (const bool splitSpread : {true, false})
        for (const std::vector<double>& times : {std::vector<double>{12, 1988}, {40, 1920}}) {
            SCOPED_TRACE(testing::Message() << "split spread " << splitSpread << ", at " << times.front());
            const JobOutput plain = RoundTrip(FlatEvents(times, 0), splitSpread);
            const JobOutput padded = RoundTrip(FlatEvents(times, 1000), splitSpread);
            ASSERT_EQ(plain.Records[0].TraceCount(), 24);
            double anywhere = 0, away = 0, peak = 0;
            for (int i = 0; i < 24; ++i) {
                const SeismicTrace& trace = plain.Trace(0, i);
                EXPECT_EQ(trace.Header.StartTime, 0);
                ASSERT_EQ(trace.SampleCount(), 500);
                const std::vector<double> own = plain.Samples(0, i), long_ = padded.Samples(0, i);
                for (int t = 0; t < 500; ++t) {
                    const double difference = std::abs(own[t] - long_[t + 250]);
                    anywhere = std::max(anywhere, difference);
                    peak = std::max(peak, std::abs(long_[t + 250]));
                    if (std::ranges::all_of(times, [t](double at) { return std::abs(4 * t - at) > 60; }))
                        away = std::max(away, difference);
                }
            }
            EXPECT_GT(peak, 0.9);
            EXPECT_LT(anywhere, 0.03);
            EXPECT_LT(away, 0.01);
        }
}

// Where the range reaches farther than the gather's length, the stack beyond is lost: on a gather of 17
// traces 25 m apart, of 2 s at 4 ms, with 20 Hz Ricker events of 200 ms of parabolic moveout at 400 m from
// 40 and 1760 ms, the pair gives what it gives the gather padded by 500 ms before and after at the
// defaults, but not where a linear or velocity range reaches farther: 0.24 of the peak with a linear
// transform and its linear inverse, 0.27 with a velocity range.
TEST(TauPTransform, ARangeBeyondTheGathersLengthLosesTheStackBeyondIt)
{
    const auto gather = [](double pad) {
        return MakeGathers({.Traces = 17,
                            .Samples = static_cast<int>(500 + pad / 2),
                            .SampleInterval = 4,
                            .OffsetInterval = 25},
                           [pad](const TraceHeaderValues& header, double time) {
                               if (time < pad || time >= pad + 2000)
                                   return 0.0;
                               const double bend = 200 * std::pow(header.Offset / 400.0, 2);
                               return Ricker(time - pad - 40 - bend, 20) +
                                      Ricker(time - pad - 1760 - bend, 20);
                           });
    };
    // The pair as a user's flow runs it: each case gives the settings of both steps.
    const auto pair = [](const TestData& input, const Settings& forward, const Settings& inverse) {
        TestJob job;
        SaveDataset(job.Project, "gather.sgy", input);
        job.Input(input).Then<SbTauPTransform>(forward).Then<SbTauPInverse>(inverse).Link<SbSeismicFile>(
            {{"FileName", "gather.sgy"}});
        return RequireCompleted(job.Run());
    };
    const TestData own = gather(0), padded = gather(500);
    // The most that the pair lies from what it gives the padded gather, against the latter's peak.
    const std::tuple<const char*, Settings, Settings, double, double> cases[] = {
        {"at the defaults", {}, {}, 0, 0.002},
        {"with SplitSpread off", {{"SplitSpread", false}}, {}, 0, 0.002},
        {"with ParabolicTransform off in both",
         {{"ParabolicTransform", false}},
         {{"ParabolicTransform", false}},
         0.235,
         0.245},
        {"with UseVelocityRange on", {{"UseVelocityRange", true}}, {}, 0.265, 0.275},
    };
    for (const auto& [name, forward, inverse, least, most] : cases) {
        const double apart =
            MostApart(pair(own, forward, inverse), pair(padded, forward, inverse), 17, 250, 125, true);
        EXPECT_LE(apart, most) << name;
    }
}
