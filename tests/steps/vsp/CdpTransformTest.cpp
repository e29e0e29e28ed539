#include "steps/vsp/SbVspCdpTransform.h"
#include "support/flow/StandardReadBack.h"
#include "support/sps/VspSurvey.h"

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
    input.Trace(0, 1).Header.VspTrueDepth = 250;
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
    // Reflections from below the receiver at 250 m lie between the well and the midpoint at 50 m; points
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

// In one velocity a flat reflector at depth Z reflects the wave from a source x from the well to a receiver
// z down it where the line to the receiver's mirror image in the reflector crosses it: x (Z - z) / (2Z - z)
// from the well. A walkaway level with its upgoing reflection, and a level at the well without a pick that
// sets the line's near end, put the image at the reflector's vertical time in that point's bin.
TEST(VspCdpTransform, PutsAFlatReflectorsImageAtItsMirrorPoint)
{
    constexpr double Velocity = 2000, Interval = 2, BinSize = 5;
    struct Case
    {
        double Offset, Depth, Reflector;
    };
    for (const Case& level :
         {Case{800, 1000, 1200}, Case{800, 1000, 1500}, Case{800, 1000, 1800}, Case{800, 125, 1500},
          Case{400, 300, 1200}, Case{400, 700, 1800}, Case{1200, 600, 1000}}) {
        const double arrival = 1000 * std::hypot(level.Offset, level.Depth) / Velocity;
        const double reflection =
            1000 * std::hypot(level.Offset, 2 * level.Reflector - level.Depth) / Velocity;
        TestData input = VspRecords(1, 2, 0, 1000).Change([&](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            const bool walkaway = header.Channel == 2;
            header.Offset = walkaway ? static_cast<float>(level.Offset) : 0;
            const double depth = walkaway ? level.Depth : level.Depth / 2;
            header.VspTrueDepth = header.VspMeasuredDepth = header.ReceiverDepth = static_cast<float>(depth);
            header.VspOneWayTimeDatum = static_cast<float>(1000 * depth / Velocity);
            header.VspAverageVelocity = static_cast<float>(Velocity);
            for (int k = 0; double& sample : trace.Samples())
                sample = walkaway ? Ricker(Interval * k++ - reflection) : 0;
        });
        input.UpdateDescription();
        const JobOutput output = RequireCompleted(Transform(input, {{2, arrival}}, {{"BinSize", BinSize}}));

        const double expected =
            level.Offset * (level.Reflector - level.Depth) / (2 * level.Reflector - level.Depth);
        const auto atImage =
            static_cast<std::size_t>(std::lround(2 * level.Reflector / Velocity * 1000 / Interval));
        const SeismicRecord& bins = output.Records.at(0);
        ASSERT_EQ(bins.TraceCount(), static_cast<int>(level.Offset / 2 / BinSize) + 1);
        int brightest = 0;
        for (int bin = 0; bin < bins.TraceCount(); ++bin)
            if (std::abs(bins[bin].Samples()[atImage]) > std::abs(bins[brightest].Samples()[atImage]))
                brightest = bin;
        const float edge = bins[brightest].Header.Offset;
        EXPECT_LE(edge, expected + 1e-3) << level.Offset << " " << level.Depth << " " << level.Reflector;
        EXPECT_GT(edge + BinSize, expected - 1e-3)
            << level.Offset << " " << level.Depth << " " << level.Reflector;
        // The image's peak, at the reflector's vertical time.
        EXPECT_NEAR(bins[brightest].Samples()[atImage], Ricker(0) / std::sqrt(2.0), 0.05);
    }
}

// Where the velocity grows with depth, a reflector at a level's depth comes at twice that level's one-way
// time, and its depth is the level's: the ray to a receiver 600 m down from a source 800 m out reflects at
// 800 (1500 - 600) / (3000 - 600) = 300 m from the well at the level 1500 m down, whatever lies deeper.
// Samples of 1 everywhere let the mapping alone say where each output time goes.
TEST(VspCdpTransform, TakesALevelsVelocityAtItsTwoWayTime)
{
    struct Level
    {
        float Offset, Depth, OneWayTime, Velocity;
    };
    const Level levels[] = {
        {0, 400, 200, 2000}, {800, 600, 300, 2000}, {0, 1500, 600, 2500}, {0, 3000, 1000, 3000}};
    TestData input = VspRecords(1, 4, 0, 1000).Change([&levels](SeismicTrace& trace) {
        const Level& level = levels[trace.Header.Channel - 1];
        TraceHeaderValues& header = trace.Header;
        header.Offset = level.Offset;
        header.VspTrueDepth = header.VspMeasuredDepth = header.ReceiverDepth = level.Depth;
        header.VspOneWayTimeDatum = level.OneWayTime;
        header.VspAverageVelocity = level.Velocity;
        std::ranges::fill(trace.Samples(), 1.0);
    });
    input.UpdateDescription();
    const JobOutput output = RequireCompleted(Transform(input, {{2, 500}}));
    const SeismicRecord& bins = output.Records.at(0);
    std::vector<float> live;
    for (const SeismicTrace& bin : bins)
        if (bin.Samples()[600] != 0)
            live.push_back(bin.Header.Offset);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NEAR(live[0], 300, 5); // A bin's edge, at or just below the point.
}

// The help page's figures: a source `Offset` m from the well, a receiver `Depth` m down it, and a flat
// reflector at `Reflector` m, in layers whose velocity grows with depth. Zero-offset levels every 100 m
// give the average velocities, exact, at their vertical times. The straight rays at those velocities put
// the image nearer the well than the bent ray's point of reflection, and earlier than the reflector's
// vertical time: in bins of 1 m, the peak's time found between its samples of 2 ms.
TEST(VspCdpTransform, PutsALayeredEarthsOffsetReflectionNearerTheWellAndEarlier)
{
    constexpr double Interval = 2, OutputInterval = 2, BinSize = 1;
    struct Misplaced
    {
        double Nearer, Earlier;
    };
    const auto image = [&](double offset, double depth, double reflector) {
        const std::vector<LayeredEarth::Piece> direct = LayeredEarth::Between(0, depth);
        const double arrival = 1000 * LayeredEarth::Time(direct, LayeredEarth::Slowness(direct, offset));
        std::vector<LayeredEarth::Piece> reflected = LayeredEarth::Between(0, reflector);
        const std::vector<LayeredEarth::Piece> up = LayeredEarth::Between(depth, reflector);
        reflected.insert(reflected.end(), up.begin(), up.end());
        const double slowness = LayeredEarth::Slowness(reflected, offset);
        const double reflection = 1000 * LayeredEarth::Time(reflected, slowness);
        const double point = LayeredEarth::Across(up, slowness);

        // Levels every 100 m from 100 to 1500 m; the walkaway receiver is the one at its depth.
        const int receiver = static_cast<int>(std::lround(depth / 100));
        TestData input = VspRecords(1, 15, 100, 1000).Change([&](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            const bool walkaway = header.Channel == receiver;
            const double level = 100.0 * header.Channel;
            header.Offset = walkaway ? static_cast<float>(offset) : 0;
            header.VspTrueDepth = header.VspMeasuredDepth = header.ReceiverDepth = static_cast<float>(level);
            header.VspOneWayTimeDatum = static_cast<float>(1000 * LayeredEarth::VerticalTime(level));
            header.VspAverageVelocity = static_cast<float>(level / LayeredEarth::VerticalTime(level));
            for (int k = 0; double& sample : trace.Samples())
                sample = walkaway ? Ricker(Interval * k++ - reflection) : 0;
        });
        input.UpdateDescription();
        const JobOutput output = RequireCompleted(Transform(
            input, {{receiver, arrival}}, {{"BinSize", BinSize}, {"OutputSampleInterval", OutputInterval}}));

        const SeismicRecord& bins = output.Records.at(0);
        int brightest = 0;
        std::size_t peak = 0;
        for (int bin = 0; bin < bins.TraceCount(); ++bin) {
            const std::span<const double> samples = bins[bin].Samples();
            for (std::size_t j = 0; j < samples.size(); ++j)
                if (std::abs(samples[j]) > std::abs(bins[brightest].Samples()[peak])) {
                    brightest = bin;
                    peak = j;
                }
        }
        const std::span<const double> samples = bins[brightest].Samples();
        const double before = samples[peak - 1], at = samples[peak], after = samples[peak + 1];
        const double time =
            OutputInterval * (static_cast<double>(peak) + 0.5 * (before - after) / (before - 2 * at + after));
        return Misplaced{point - (bins[brightest].Header.Offset + BinSize / 2),
                         2000 * LayeredEarth::VerticalTime(reflector) - time};
    };

    // Within a bin of 1 m and half a millisecond.
    struct Case
    {
        double Offset, Depth, Reflector, Nearer, Earlier;
    };
    for (const Case& c :
         {Case{300, 1100, 1600, 18, 2}, Case{1200, 700, 1200, 79, 28}, Case{1200, 500, 800, 98, 56}}) {
        const Misplaced found = image(c.Offset, c.Depth, c.Reflector);
        const std::string what = std::to_string(c.Offset) + " m out, " + std::to_string(c.Depth) + " m down";
        EXPECT_NEAR(found.Nearer, c.Nearer, 1) << what;
        EXPECT_NEAR(found.Earlier, c.Earlier, 0.5) << what;
    }
}

// A VSP of one offset in one velocity: its levels' reflections from a reflector Z m down lie at the mirror
// point x (Z - z) / (2Z - z) from the well, between the well and half the offset, and its bins run from the
// well out, a trace each. Each level is a record of its own, so that its images stand alone. A bin's Offset
// is its edge nearest the well: each image lies in the bin whose Offset is the point's distance floored to
// the bin size, up to a bin beyond it (208.3 m in the bin of 200), and the page says so.
TEST(VspCdpTransform, SpreadsAnOffsetVspFromTheWellOverItsPointsOfReflection)
{
    constexpr double Velocity = 2000, Interval = 2, BinSize = 10, Offset = 500;
    // No point lies on a bin's edge, where the rounding of the times could take either side.
    constexpr double Depths[] = {400, 600, 900, 1000}, Reflectors[] = {1400, 1600};
    TestData input = VspRecords(4, 1, 100, 1000).Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const double depth = Depths[header.FieldFile - 1];
        header.Offset = static_cast<float>(Offset);
        header.VspTrueDepth = header.VspMeasuredDepth = header.ReceiverDepth = static_cast<float>(depth);
        header.VspOneWayTimeDatum = static_cast<float>(1000 * depth / Velocity);
        header.VspAverageVelocity = static_cast<float>(Velocity);
        for (int k = 0; double& sample : trace.Samples()) {
            sample = 0;
            for (const double reflector : Reflectors)
                sample += Ricker(Interval * k - 1000 * std::hypot(Offset, 2 * reflector - depth) / Velocity);
            ++k;
        }
    });
    input.UpdateDescription();
    TestJob job;
    job.Input(input).Then<SbVspCdpTransform>({{"BinSize", BinSize}});
    LinkFirstArrivals(job, [](const SeismicTrace& trace) -> std::optional<double> {
        return 1000 * std::hypot(Offset, double{trace.Header.VspTrueDepth}) / Velocity;
    });
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 4u);

    for (int level = 0; level < 4; ++level) {
        const SeismicRecord& bins = output.Records[level];
        ASSERT_EQ(bins.TraceCount(), 26);
        for (int bin = 0; bin < bins.TraceCount(); ++bin)
            EXPECT_EQ(bins[bin].Header.Offset, bin * BinSize);
        for (const double reflector : Reflectors) {
            const double depth = Depths[level];
            const double point = Offset * (reflector - depth) / (2 * reflector - depth);
            const auto atImage =
                static_cast<std::size_t>(std::lround(2000 * reflector / Velocity / Interval));
            int brightest = 0;
            for (int bin = 0; bin < bins.TraceCount(); ++bin)
                if (std::abs(bins[bin].Samples()[atImage]) > std::abs(bins[brightest].Samples()[atImage]))
                    brightest = bin;
            EXPECT_EQ(bins[brightest].Header.Offset, std::floor(point / BinSize) * BinSize)
                << depth << " m down, " << reflector << " m reflector, point " << point;
        }
    }

    const std::string page = SbVspCdpTransform::Info.Details;
    EXPECT_THAT(page, HasSubstr("the distance of its edge nearest the well in <i>Offset</i>"));
    EXPECT_THAT(page, HasSubstr("lies from its <i>Offset</i> to its <i>Offset</i> plus <code>BinSize</code> "
                                "from the well"));
    EXPECT_THAT(page, HasSubstr("the point 208.3 m from the well lies in the bin of <i>Offset</i> 200"));
}

// The interval is written in whole microseconds, up to the longest that the standard's word holds.
TEST(VspCdpTransform, TheStandardReadsTheIntervalAndCountThatItWrote)
{
    for (const double interval : {0.5, 4.0, 32.767}) {
        SCOPED_TRACE(interval);
        ExpectTheStandardReadsWhatTheFlowWrote([interval](TestJob& job) -> FlowBuilder& {
            job.Input(Levels(2)).Then<SbVspCdpTransform>({{"OutputSampleInterval", interval}});
            LinkFirstArrivals(job, [](const SeismicTrace& trace) -> std::optional<double> {
                return trace.Header.Channel == 1 ? std::optional(100.0) : std::nullopt;
            });
            return job.Flow;
        });
    }
}
