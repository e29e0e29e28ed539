/*
 * Checks the radial transform filter from its parts up to whole runs. The first tests call the
 * offset analysis, the fan of velocities and the mute taper directly, and the later ones run the
 * filter on synthetic gathers. Most gathers carry their own answer: where a sample equals its
 * trace's offset, a radial trace at velocity v must read v times t, so positions are checked
 * without a second implementation. The region model works the same way, as its sign tells the
 * samples inside the fan from those outside. The last tests compare records of one job with each
 * other or with runs of a single record, to show that no fan is carried over from one record to
 * the next.
 */
#include "steps/radon_taup/RadialTraces.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

/// 21 traces 50 m apart from 0 m, each sample equal to its trace's offset.
TestData OffsetSamples(int samples = 250)
{
    // The time is ignored, so a gather is constant down each trace and linear across them, from 0
    // to 1000 m. Linear interpolation between traces therefore returns the position itself.
    return MakeGathers({.Traces = 21, .Samples = samples, .SampleInterval = 4, .OffsetInterval = 50},
                       [](const TraceHeaderValues& header, double) { return header.Offset; });
}

} // namespace

TEST(RadialOffsets, FindSplitSpreadsSpacingsAndSortingErrors)
{
    struct Case
    {
        std::vector<float> Offsets;
        std::vector<float> Analysed;
        bool Split;
        float Spacing;
    };
    // The expected spacing is 0.75 of the smallest gap that is not zero, taken after the signs are
    // set: 0.75 * 50 = 37.5 in the second case, and in the last the repeated 100 is passed over
    // for the gap of 100. In the third, the smallest offset stays positive; negated, it would lie
    // 10 from -60 instead of 110.
    const std::vector<Case> cases{
        {{100, 200, 300}, {100, 200, 300}, false, 75},
        {{300, 200, 100, 50, 100, 200, 300}, {-300, -200, -100, -50, 100, 200, 300}, true, 37.5},
        {{300, 200, 100, 60, 50, 100}, {-300, -200, -100, -60, 50, 100}, true, 30},
        {{-300, -100, 100, 300}, {-300, -100, 100, 300}, true, 150},
        {{100, 100, 200}, {100, 100, 200}, false, 75},
    };
    for (const Case& c : cases) {
        // The analysis works in place: it writes the signed offsets over the given ones, along
        // with the split state and the spacing. An empty return means success.
        RadialOffsets offsets{.Offsets = c.Offsets};
        EXPECT_EQ(AnalyseOffsets(offsets), "");
        EXPECT_THAT(offsets.Offsets, ElementsAreArray(c.Analysed));
        EXPECT_EQ(offsets.Split, c.Split);
        EXPECT_EQ(offsets.Spacing, c.Spacing);
    }
    // Offsets that only fall have no second arm to make a split spread, and one offset, or two
    // equal ones, leaves no gap to take a spacing from.
    const std::vector<std::pair<std::vector<float>, const char*>> errors{
        {{300, 200, 100}, "Offsets must be increasing"},
        {{100, 300, 200}, "Offsets increase and then decrease"},
        {{100, 0, 100}, "Offsets must be increasing"},
        {{100}, "Offsets must be increasing"},
        {{100, 100}, "Offsets must be increasing"},
    };
    for (const auto& [values, message] : errors) {
        RadialOffsets offsets{.Offsets = values};
        EXPECT_THAT(AnalyseOffsets(offsets).toStdString(), HasSubstr(message));
    }
}

TEST(RadialFan, CountFollowsTheSpacingAndSplitFansAreSymmetric)
{
    RadialFan fan;
    // The velocity step is the spacing over twice the 4 s: 18.75 / 8 = 2.34375 m/s, so
    // neighbouring radial traces are half a spacing apart at the end. 200 / 2.34375 is 85.3, and
    // 85 whole steps with the trace at 0 make 86.
    EXPECT_EQ(MakeFan(0, 200, 18.75F, 4, false, 1000, fan), "");
    EXPECT_EQ(fan.Count(), 86);
    EXPECT_FLOAT_EQ(fan.Velocities[1], 2.34375F);
    EXPECT_EQ(MakeFan(100, 200, 18.75F, 4, true, 1000, fan), "");
    ASSERT_EQ(fan.Count() % 2, 0);
    EXPECT_EQ(fan.Velocities.front(), -200);
    // The second half starts at the minimum velocity, so the two arms leave a gap from -100 to 100
    // m/s.
    EXPECT_EQ(fan.Velocities[fan.Count() / 2], 100);
    EXPECT_EQ(fan.Velocities.back(), 200);
    // The sixth argument limits the size of the fan, and a limit of 2 is too small for this range,
    // which shows as a message that is not empty.
    EXPECT_NE(MakeFan(0, 200, 18.75F, 4, true, 2, fan), "");
}

TEST(RadialFan, MuteTapersFallToTheLevelBetweenTheEnds)
{
    // An amplitude of about 0.063, which is 24 dB down. The counts below compare with it exactly,
    // so the middle of a taper must hold this very value and not one computed close to it.
    const float level = std::pow(10.0F, -1.2F);
    const std::vector<float> wide = MuteTaper(86, 0.2F, level);
    ASSERT_EQ(wide.size(), 86u);
    // 34 samples differ from the level here, 6 of the ten and 4 of the five below, so the tapers
    // take a larger share of a short fan.
    EXPECT_EQ(std::count(wide.begin(), wide.end(), level), 52);
    const std::vector<float> ten = MuteTaper(10, 0.2F, level);
    EXPECT_EQ(std::count(ten.begin(), ten.end(), level), 4);
    const std::vector<float> five = MuteTaper(5, 0.2F, level);
    EXPECT_EQ(std::count(five.begin(), five.end(), level), 1);
    // With one radial trace there is no room for a taper, and the level wins over the full weight
    // of the ends.
    EXPECT_THAT(MuteTaper(1, 0.2F, level), ElementsAreArray({level}));
    EXPECT_GT(wide.front(), 0.99F);
    EXPECT_EQ(wide.front(), wide.back());
}

TEST(RadialTransformFilter, RadialTracesOfOffsetSamplesHoldTheirPositions)
{
    const JobOutput output = RunStep<SbRadialTransformFilter>(
        OffsetSamples(), {{"RadialTraces", true}, {"ApplyFilter", false}, {"MaximumVelocity", 1000}});
    const SeismicRecord& radial = output.Records[0];
    // Without this, a fan of few or no traces would pass the loop below almost unchecked.
    ASSERT_GT(radial.TraceCount(), 10);
    EXPECT_EQ(radial[0].Header.RayParameter, 0);
    for (int j = 0; j < radial.TraceCount(); ++j) {
        const SeismicTrace& trace = radial[j];
        EXPECT_EQ(trace.Header.Channel, j + 1);
        // 0.996 s is the time of the last of 250 samples, 249 * 0.004, and 37.5 is 0.75 of the 50
        // m between traces. The step is about 18.83 m/s.
        const double step = 37.5 / (2 * 0.996);
        const double velocity = static_cast<float>(step) * j;
        // The first radial trace has velocity 0, for which 100 / velocity has no value; its header
        // holds 0 instead, as checked above.
        if (j > 0) {
            EXPECT_NEAR(trace.Header.RayParameter, 100 / velocity, 1e-4 * (100 / velocity));
        }
        const auto samples = trace.Samples();
        for (int k = 1; k < 250; ++k) {
            const double position = velocity * 0.004 * k;
            // Radial trace 20 runs at 376.5 m/s, so at sample 100 it stands at 150.6 m and must
            // read 150.6. Past the last offset, 1000 m, it must be exactly 0. Positions from 999
            // to 1000.1 are left out, since rounding decides on which side of the edge they fall.
            if (position < 999 && k < 249) {
                ASSERT_NEAR(samples[k], position, 0.01) << j << " " << k;
            } else if (position > 1000.1) {
                ASSERT_EQ(samples[k], 0) << j << " " << k;
            }
        }
    }
}

TEST(RadialTransformFilter, RemovesSlowNoiseInsideTheFanAndLeavesTheRest)
{
    // A slow linear event at 150 m/s, inside the fan of 0 to 200 m/s, and a reflection before the fan.
    const auto gather = [](bool roll) {
        return MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 6.25F},
                           [roll](const TraceHeaderValues& header, double time) {
                               // The reflection at 400 ms is put only on offsets over 200 m. The
                               // fan's edge is at 80 m by then, so the filter should not touch it.
                               const double noise = roll ? Ricker(time - 1000 * header.Offset / 150, 8) : 0;
                               return noise + (header.Offset > 200 ? Ricker(time - 400, 30) : 0);
                           });
    };
    const TestData noisy = gather(true);
    const JobOutput output = RunStep<SbRadialTransformFilter>(noisy, {{"LowCutFrequency", 3}});
    const TestData reflection = gather(false);
    double before = 0, after = 0;
    for (int i = 4; i < 48; ++i) {
        const auto in = noisy.Trace(0, i).Samples();
        const auto out = output.Trace(0, i).Samples();
        const auto clean = reflection.Trace(0, i).Samples();
        for (int t = 0; t < 500; ++t) {
            before += std::pow(in[t] - clean[t], 2);
            after += std::pow(out[t] - clean[t], 2);
        }
    }
    // What the low cut takes from the radial traces is mapped back by interpolation, which an event of 8 Hz
    // at 150 m/s, three traces a wavelength, does not follow whole.
    EXPECT_LT(after, 0.2 * before);
    // Outside the fan, at x > 200 m/s times t, the traces keep their samples.
    for (int i = 34; i < 48; ++i) {
        // The sample at which the fan's edge reaches this trace: 212.5 m / 200 m/s / 0.004 s =
        // 265.6 for trace 34. The loop stops a sample early to stay clear of the edge.
        const double outside = noisy.Trace(0, i).Header.Offset / 200 / 0.004;
        for (int t = 0; t + 1 < outside; ++t)
            ASSERT_NEAR(output.Samples(0, i)[t], noisy.Samples(0, i)[t], 1e-6) << i << " " << t;
    }

    // The region model: the offsets outside the fan, the negated radial values inside it.
    const JobOutput region =
        RunStep<SbRadialTransformFilter>(noisy, {{"FilterRegion", true}, {"StartTime", 40}});
    // Sample 5 is at 20 ms, before the fan starts at 40 ms, so it holds the offset. Sample 499
    // lies 1.956 s after the start, where 293.75 m is a velocity of 150 m/s, inside the fan; the
    // tolerance is one trace spacing.
    const auto far = region.Trace(0, 47).Samples();
    EXPECT_EQ(far[5], noisy.Trace(0, 47).Header.Offset);
    EXPECT_NEAR(far[499], -noisy.Trace(0, 47).Header.Offset, 6.25);
}

TEST(RadialTransformFilter, RefusesRecordsAndParametersThatCannotBeTransformed)
{
    TestData falling = OffsetSamples(100);
    // Offsets now fall from 2000 to 1000 m and never rise again, so they cannot be read as a split
    // spread.
    falling.Change([](SeismicTrace& trace) { trace.Header.Offset = 2000 - trace.Header.Offset; });
    EXPECT_THAT(
        TryStep<SbRadialTransformFilter>(falling).Console,
        HasSubstr(
            "Offsets must be increasing. Please resort and resubmit. \nRadial Transform Filtering: record 1 "
            "cannot be transformed."));
    // 100 samples at 4 ms end at 396 ms, so 400 lies past the record and -8 before it.
    for (const Settings& settings :
         std::vector<Settings>{{{"MaximumVelocity", 0}}, {{"StartTime", 400}}, {{"StartTime", -8}}}) {
        const JobOutput output = TryStep<SbRadialTransformFilter>(OffsetSamples(100), settings);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr("Correct and resubmit"));
    }
}

// A start time lies on the traces' own axis: on traces that start at -100 ms, -60 ms is their 40 ms. Each
// trace's own delay counts, not the dataset's.
TEST(RadialTransformFilter, TheStartTimeIsReadFromTheTracesFirstSample)
{
    TestData late = OffsetSamples(100);
    TestData early = late;
    // Only the headers move; the samples stay the same, so both runs must give equal output when
    // their start times mean the same sample, here the tenth after the first.
    early.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    early.Description.StartValue = -100;
    const JobOutput shifted =
        TryStep<SbRadialTransformFilter>(early, {{"StartTime", -60}, {"FilterRegion", true}});
    ASSERT_TRUE(shifted.Completed()) << shifted.Console;
    const JobOutput unshifted =
        RunStep<SbRadialTransformFilter>(late, {{"StartTime", 40}, {"FilterRegion", true}});
    for (const int trace : {5, 20})
        EXPECT_EQ(shifted.Samples(0, trace), unshifted.Samples(0, trace)) << trace;
    // Before the fan's origin, the region model holds the offsets.
    EXPECT_EQ(shifted.Samples(0, 20)[5], late.Trace(0, 20).Header.Offset);

    EXPECT_THAT(
        TryStep<SbRadialTransformFilter>(early, {{"StartTime", -150}}).Console,
        HasSubstr("Radial Transform Filtering: StartTime must be a time from the traces' first sample, at "
                  "-100 ms, to two samples before their end, at"));
}

TEST(RadialTransformFilter, AsksForRecordsOfSeveralOffsets)
{
    using enum TraceHeaderKey;
    const std::vector<std::pair<DataSortKeys, const char*>> cases{
        {{FieldFile, Channel, None, None, RecordFlag::OnPrimary}, ""},
        {{CmpLine, Cmp, Offset, None, RecordFlag::OnSecondary}, ""},
        {{CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary}, "requires the record key"},
        {{Offset, Channel, None, None, RecordFlag::OnPrimary}, "requires the record key"},
        {{FieldFile, Channel, None, None, RecordFlag::OnEachTrace}, "requires the record key"},
        {{CmpLine, Cmp, None, None, RecordFlag::OnSecondary}, "multiple offsets"},
    };
    const SbRadialTransformFilter step;
    for (const auto& [keys, says] : cases) {
        QString message;
        // An empty text marks keys that must be accepted. It is also found in any message, so for
        // those cases the next check adds nothing to this one.
        EXPECT_EQ(step.CheckInputSortKeys(keys, message), *says == 0);
        EXPECT_THAT(message.toStdString(), HasSubstr(says));
    }
}

TEST(RadialTransformFilter, EachRecordHasAFanOfItsOwnSplitState)
{
    // A one-sided record, then a split spread: the second must not run on the first one's fan. In the
    // region model, no trace takes a cleared radial trace along the edge of the fan.
    TestData input =
        MakeGathers({.Records = 2, .Traces = 20, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 25},
                    [](const TraceHeaderValues&, double) { return 0.0; });
    // The second record runs from -237.5 to 237.5 m with no trace at 0, the sign changing between
    // traces 9 and 10.
    for (int trace = 0; trace < 20; ++trace)
        input.Trace(1, trace).Header.Offset = 25.0F * static_cast<float>(trace) - 237.5F;
    input.UpdateDescription();
    const JobOutput output = RunStep<SbRadialTransformFilter>(
        input, {{"FilterRegion", true}, {"MinimumVelocity", 50}, {"MaximumVelocity", 200}});
    for (int record = 0; record < 2; ++record) {
        for (int trace = 0; trace < 20; ++trace) {
            const float offset = input.Trace(record, trace).Header.Offset;
            const auto samples = output.Samples(record, trace);
            // Signs are dropped because samples inside the fan are negated. The tolerance is one
            // trace spacing, so a cleared radial trace, reading 0, would fail at the offsets
            // beyond 25 m.
            for (int t = 0; t < 250; ++t)
                ASSERT_NEAR(std::abs(samples[t]), std::abs(offset), 25) << record << " " << trace << " " << t;
        }
    }
    // The near traces of the negative arm lie inside the fan late in the record, and are replaced there.
    EXPECT_GT(output.Samples(1, 6)[249], 0);
    // Traces 6 and 13 lie at -87.5 and 87.5 m, which at 996 ms is about 88 m/s either way, within
    // 50 to 200. Each sign is thus the opposite of its offset's.
    EXPECT_LT(output.Samples(1, 13)[249], 0);
}

TEST(RadialTransformFilter, NearestTakesTheTraceAtOrBelowEachRadialSample)
{
    const JobOutput output = RunStep<SbRadialTransformFilter>(
        OffsetSamples(),
        {{"RadialTraces", true}, {"ApplyFilter", false}, {"MaximumVelocity", 1000}, {"Nearest", true}});
    const double step = static_cast<float>(37.5 / (2 * 0.996));
    for (int j = 1; j < output.Records[0].TraceCount(); j += 7) {
        const auto samples = output.Trace(0, j).Samples();
        for (int k = 1; k < 249; ++k) {
            const double position = static_cast<float>(step * j) * static_cast<float>(0.004 * k);
            if (position < 999) {
                // Radial trace 15 is at 180.7 m at sample 160 and must read 150, though the trace
                // at 200 m is closer. The small addend keeps a position that rounding puts just
                // under a trace from falling to the one before.
                ASSERT_EQ(samples[k], 50 * std::floor(position / 50 + 1e-6)) << j << " " << k;
            }
        }
    }
}

TEST(RadialTransformFilter, EachGatherOfALineIsFilteredAsItWouldBeAlone)
{
    // CMP gathers of a line: the second has one trace, which passes through; the others differ in their
    // count, spacing and first offset, and each must come out as it does alone. The third's spacing asks
    // for as many radial traces as the first's, at other velocities.
    TestData line =
        MakeGathers({.Records = 5, .Traces = 24, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 25},
                    [](const TraceHeaderValues& header, double time) {
                        // Adding the CMP number gives each gather a level of its own, so samples
                        // taken from another gather would show.
                        return Ricker(time - 1000 * header.Offset / 150, 8) +
                               Ricker(time - 300 - header.Offset / 10, 30) + header.Cmp;
                    });
    line.Records[1].Resize(1);
    line.Records[2].Resize(16);
    // With 0.75 of 24.5 m the velocity step is 9.22 m/s against 9.41 for the first gather; up to
    // 200 m/s both make 22 radial traces. A fan kept because its count matched would have the
    // wrong velocities.
    for (int trace = 0; trace < 16; ++trace)
        line.Trace(2, trace).Header.Offset = 24.5F * static_cast<float>(trace) + 10;
    line.Records[3].Resize(20);
    for (int trace = 0; trace < 20; ++trace)
        line.Trace(3, trace).Header.Offset = 30.0F * static_cast<float>(trace) + 12.5F;
    line.UpdateDescription();
    const std::pair<Settings, int> runs[] = {{{{"LowCutFrequency", 3}, {"ApplyMute", true}}, 1},
                                             {{{"LowCutFrequency", 3}, {"ApplyMute", true}}, 3},
                                             {{{"RadialTraces", true}}, 3}};
    for (const auto& [settings, threads] : runs) {
        const JobOutput output = RunStep<SbRadialTransformFilter>(line, settings, threads);
        ASSERT_EQ(output.Records.size(), 5u);
        ASSERT_EQ(output.Records[1].TraceCount(), 1);
        EXPECT_EQ(output.Samples(1, 0), line.Samples(1, 0));
        const std::string warning = "has only one live trace";
        const std::size_t first = output.Console.find(warning);
        EXPECT_NE(first, std::string::npos) << output.Console;
        // The warning must come once, for the single-trace gather and no other, whatever the
        // number of workers.
        EXPECT_EQ(output.Console.find(warning, first + 1), std::string::npos) << output.Console;
        for (const int gather : {0, 2, 3, 4}) {
            TestData alone;
            alone.Description = line.Description;
            alone.Records = {line.Records[gather]};
            alone.UpdateDescription();
            const JobOutput filtered = RunStep<SbRadialTransformFilter>(alone, settings);
            // With radial traces as output, this count is the size of the fan, so it must match
            // before the samples can be compared. Those are compared for equality, without a
            // tolerance, because the same gather must go through the same arithmetic.
            ASSERT_EQ(output.Records[gather].TraceCount(), filtered.Records[0].TraceCount());
            for (int trace = 0; trace < filtered.Records[0].TraceCount(); ++trace)
                ASSERT_EQ(output.Samples(gather, trace), filtered.Samples(0, trace))
                    << threads << " " << gather << " " << trace;
        }
    }
}
