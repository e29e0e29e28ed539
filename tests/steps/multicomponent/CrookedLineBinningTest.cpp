/*
 * Runs two binning steps for converted waves on crooked lines and compares where traces and
 * samples land with positions found by hand or by a search for the least traveltime. Shots builds
 * constant-valued traces from source and receiver points. Asymptotic sends them through the step
 * that places whole traces and reads the records it passes on, while Gathers sends them through
 * the step that places single samples and reads back the file written after it. Both helpers link
 * a line definition, since the steps refuse to run without one. Two dialog tests cover the
 * parameters and the card switches.
 */
#include "ConvertedWaves.h"
#include "steps/kit/TraceAxis.h"
#include "steps/multicomponent/ConvertedWaveTimes.h"
#include "steps/multicomponent/SbMcCrookedLineCcpBinning.h"
#include "steps/multicomponent/SbMcDynCrookedLineCcpBinning.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <set>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// With 2 ms between samples, a trace from 0 ends at 998 ms.
constexpr int Samples = 500; // 2 ms

// One input trace: Value fills all its samples, so a value found in the output tells which trace
// it came from.
struct Shot
{
    QPointF Source;
    QPointF Receiver;
    double Value = 1;
    bool Dead = false;
};

// Each inner vector becomes one record. Offset and azimuth are derived from the two points, so a
// test that wants a different offset has to overwrite the header afterwards.
TestData Shots(const std::vector<std::vector<Shot>>& records)
{
    TestData data;
    for (const std::vector<Shot>& shots : records) {
        std::vector<std::vector<double>> traces;
        for (const Shot& shot : shots)
            traces.emplace_back(Samples, shot.Value);
        TestData record = MakeTraces(traces);
        for (int index = 0; index < std::ssize(shots); ++index) {
            TraceHeaderValues& header = record.Trace(0, index).Header;
            const Shot& shot = shots[index];
            header.SourceEasting = shot.Source.x();
            header.SourceNorthing = shot.Source.y();
            header.ReceiverEasting = shot.Receiver.x();
            header.ReceiverNorthing = shot.Receiver.y();
            const QPointF spread = shot.Receiver - shot.Source;
            header.Offset = static_cast<float>(std::hypot(spread.x(), spread.y()));
            // Easting goes first into atan2, which measures the angle clockwise from north: a
            // receiver due east of its source gets 90 degrees, not 0.
            header.Azimuth = static_cast<float>(std::atan2(spread.x(), spread.y()) * 180 / std::numbers::pi);
            // The fraction is deliberate input for the checks below, which expect the output to
            // carry the whole line number 12.
            header.CmpLine = 12.7F;
            if (shot.Dead)
                header.TraceType = 2;
        }
        // The first record is taken with its whole dataset, which brings the description along;
        // later ones add only their record.
        if (data.Records.empty())
            data = record;
        else
            data.Records.push_back(record.Records[0]);
        // MakeTraces builds each record on its own, so the records are numbered here from 1 in the
        // order they were given.
        data.Records.back().RecordNumber = static_cast<int>(data.Records.size());
    }
    // This has to come after the headers are filled in, so that the description reflects the final
    // offsets.
    data.UpdateDescription();
    return data;
}

/// Locations 1000 to 1003 east along the x axis, then 1004 to 1007 north along x = 100.
void LinkBentLine(TestJob& job) { LinkLine(job, {{0, 0}, {100, 0}, {100, 100}}); }

// The default comparison is exact, which works because the expected coordinates and values are
// whole numbers.
struct Binned
{
    double Location;
    double Easting;
    double Northing;
    double Value;
    bool operator==(const Binned&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Binned.
void PrintTo(const Binned& binned, std::ostream* out)
{
    *out << binned.Location << " at (" << binned.Easting << ", " << binned.Northing << ") " << binned.Value;
}

// Returns the output traces of all records as one flat list in output order, so that tests can
// compare the order as well as the places.
std::vector<Binned> Asymptotic(const TestData& input, const Settings& settings = {})
{
    TestJob job;
    job.Input(input).Then<SbMcCrookedLineCcpBinning>(settings);
    LinkBentLine(job);
    const JobOutput output = RequireCompleted(job.Run());
    std::vector<Binned> binned;
    for (const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record) {
            EXPECT_EQ(trace.Header.CmpLine, 12);
            EXPECT_EQ(trace.Header.Cmp, trace.Header.CmpLocation);
            // One sample is enough to identify the trace, because Shots gives all samples the same
            // value.
            binned.push_back({trace.Header.CmpLocation, trace.Header.CmpEasting, trace.Header.CmpNorthing,
                              trace.Samples()[0]});
        }
    }
    return binned;
}

} // namespace

// The second trace repeats the geometry of the first but is dead, so its absence from the results
// shows that dead traces are dropped.
TEST(CrookedLineCcpBinning, GivesEachTraceTheNearestLocationOfTheBentLine)
{
    // Gamma 2 puts the conversion point two thirds of the way to the receiver: (100, 60), 10 from location
    // 1006 at (100, 50); (60, 3), nearest to 1002 at (50, 0); (300, 300), farther than 200 from any.
    const TestData input = Shots({{{{0, 60}, {150, 60}, 1},
                                   {{0, 60}, {150, 60}, 2, true},
                                   {{300, 300}, {300, 300}, 3},
                                   {{60, 9}, {60, 0}, 4}}});
    EXPECT_THAT(Asymptotic(input), ElementsAre(Binned{1006, 100, 50, 1}, Binned{1002, 50, 0, 4}));
    // Without line coordinates the traces keep their conversion points.
    EXPECT_THAT(Asymptotic(input, {{"UseLineCoordinates", false}}),
                ElementsAre(Binned{1006, 100, 60, 1}, Binned{1002, 60, 3, 4}));
    // Gamma 1 gives the midpoint, and gamma 0 the source.
    EXPECT_EQ(Asymptotic(input, {{"ConstantGamma", 1}, {"UseLineCoordinates", false}}).front(),
              (Binned{1006, 75, 60, 1}));
    // From the source at (0, 60), location 1000 at (0, 0) is 60 away, 1001 at (25, 0) is 65 and
    // 1006 at (100, 50) about 100, so 1000 wins.
    EXPECT_EQ(Asymptotic(input, {{"ConstantGamma", 0}}).front(), (Binned{1000, 0, 0, 1}));
}

TEST(CrookedLineCcpBinning, BinsUpToTheLineWidthAndNoFarther)
{
    // The conversion points are (100, 60) and (100, 60.75), which lie 10 and 10.75 from location
    // 1006 at (100, 50). Location 1007 at (100, 75) is farther from both.
    const TestData input = Shots({{{{0, 60}, {150, 60}, 1}, {{0, 60.75}, {150, 60.75}, 2}}});
    // The limit is inclusive: a distance of exactly 10 still bins at a width of 10.
    EXPECT_THAT(Asymptotic(input, {{"LineWidth", 10}}), ElementsAre(Binned{1006, 100, 50, 1}));
    EXPECT_TRUE(Asymptotic(input, {{"LineWidth", 9.9}}).empty());

    // No point lies nearer than a negative width.
    TestJob job;
    job.Input(input).Then<SbMcCrookedLineCcpBinning>({{"LineWidth", -10}});
    LinkBentLine(job);
    const JobOutput refused = job.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, testing::HasSubstr("LineWidth must be at least 0, not -10."));
}

TEST(CrookedLineCcpBinning, NeedsALineDefinition)
{
    const TestData input = Shots({{{{0, 60}, {150, 60}}}});
    const JobOutput output = TryStep<SbMcCrookedLineCcpBinning>(input);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("Crooked line binning requires a line defnition file."));

    // The line is linked this time, so the failure can only come from gamma. The conversion point
    // lies at gamma / (1 + gamma) of the way from the source, which divides by zero at -1.
    TestJob job;
    job.Input(input).Then<SbMcCrookedLineCcpBinning>({{"ConstantGamma", -1}});
    LinkBentLine(job);
    EXPECT_TRUE(job.Run().Failed());
}

// ConversionDistance takes half the offset and a time in seconds, and returns the distance from
// the midpoint towards the receiver. That is why half the offset is subtracted from the point
// found here, which is measured from the source.
TEST(CrookedLineCcpBinning, ConversionDistanceMatchesFermatsPrinciple)
{
    // Source at 0, receiver at 800, conversion at depth 600 for Vp 2000 and gamma 2: the least time over
    // the conversion points, and the point where it is reached.
    const double depth = 600, offset = 800, pVelocity = 2000, gamma = 2;
    // The S leg runs at pVelocity / gamma, so its length counts gamma times.
    const auto time = [&](double point) {
        return (std::hypot(point, depth) + gamma * std::hypot(offset - point, depth)) / pVelocity;
    };
    double low = 0, high = offset;
    // The time is convex in the conversion point, so the outer third next to the larger of the two
    // probes cannot hold the minimum. Each round keeps two thirds of the interval, and 200 rounds
    // shrink it to the limit of double precision.
    for (int round = 0; round < 200; ++round) {
        // Both comparisons below are evaluated before either bound changes, so they agree on which
        // bound moves and in which direction.
        const double third = (high - low) / 3;
        (time(low + third) < time(high - third) ? high : low) +=
            (time(low + third) < time(high - third) ? -third : third);
    }
    const double point = (low + high) / 2;
    EXPECT_NEAR(ConversionDistance(offset / 2, time(point), pVelocity, gamma), point - offset / 2, 1e-3);
    // Zero offset and a gamma of 1 give no finite distance, so a caller cannot rely on getting a
    // number.
    EXPECT_FALSE(std::isfinite(ConversionDistance(0, 1, pVelocity, gamma)));
    EXPECT_FALSE(std::isfinite(ConversionDistance(400, 1, pVelocity, 1)));
}

namespace {

// Reads the gathers from a file placed after the step, because the step passes on only one gather
// for an input record, that of the last location reached.
TestData Gathers(const TestData& input, const Settings& settings = {})
{
    TestJob job;
    job.Input(input).Then<SbMcDynCrookedLineCcpBinning>(settings);
    LinkLine(job, {{0, 0}, {3000, 0}});
    job.Flow.Then<SbSeismicFile>({{"FileName", "gathers.sgy"}});
    RequireCompleted(job.Run());
    return ReadDataset(job.Project, "gathers.sgy");
}

} // namespace

TEST(DynamicCrookedLineCcpBinning, AGatherTraceHoldsTheMeanOfWhatFellIntoIt)
{
    // With the locations 1000 m apart and a line width of 400, every conversion point, between the
    // midpoint and the receiver, falls into location 1000. Offsets 200 and 250 share the offset bin from 200
    // to 300; their direct arrivals are at samples 50 and 62. A trace at offset 0 has no conversion point.
    const TestData input = Shots(
        {{{{0, 0}, {200, 0}, 1}, {{0, 0}, {250, 0}, 3}, {{50, 0}, {50, 0}, 100}}, {{{0, 0}, {200, 0}, 7}}});
    // Conversion points reach at most 250 m east, within 400 of location 1000 but at least 750
    // from the next one.
    const TestData gathers = Gathers(input, {{"MidpointInterval", 1000}, {"LineWidth", 400}});
    // The two input records share one gather, so binning accumulates across records.
    ASSERT_EQ(gathers.Records.size(), 1U);
    const SeismicRecord& gather = gathers.Records[0];
    ASSERT_EQ(gather.TraceCount(), 3);
    std::vector<float> offsets;
    for (const SeismicTrace& trace : gather) {
        offsets.push_back(trace.Header.Offset);
        EXPECT_EQ(std::tuple(trace.Header.CmpLine, trace.Header.CmpLocation, trace.Header.CmpEasting),
                  std::tuple(12.0F, 1000.0F, 0.0));
    }
    // Gather traces carry the centres of their offset bins: 50, 150 and 250 for bins of 100 from 0
    // to 300.
    EXPECT_THAT(offsets, ElementsAre(50, 150, 250));
    // The trace of value 100 has offset 0 and would belong in this bin, so zeros here show that it
    // was left out.
    EXPECT_THAT(gathers.Samples(0, 0), Each(0));
    const std::vector<double> binned = gathers.Samples(0, 2);
    // At the direct arrival itself the conversion point may not be defined.
    for (int sample = 0; sample < Samples; ++sample) {
        if (sample == 50 || sample == 62)
            continue;
        // The mean counts only traces that have arrived: 4 between the two arrivals, when offset
        // 250 is still missing, and 11 / 3 after both.
        const double expected = sample < 50 ? 0 : sample < 62 ? (1 + 7) / 2.0 : (1 + 3 + 7) / 3.0;
        ASSERT_NEAR(binned[sample], expected, 1e-6) << sample;
    }
    // Fold counts the contributing traces, here those of values 1, 3 and 7, even though earlier
    // samples average fewer.
    EXPECT_EQ(gather[2].Header.Fold, 3);
}

TEST(DynamicCrookedLineCcpBinning, EachSampleGoesToTheLocationOfItsConversionPoint)
{
    // Source at 400 and receiver at 600 on a line with locations every 25 m from 0: early samples convert
    // near the receiver, late ones approach the asymptotic point at 533.
    const double pVelocity = 2000, gamma = 2;
    TestData input = Shots({{{{400, 0}, {600, 0}, 1}}});
    for (int sample = 0; sample < Samples; ++sample)
        input.Trace().Samples()[sample] = sample;
    // A width of 12.5 is half the 25 m spacing, so the reach of one location ends where that of
    // the next begins.
    const TestData gathers = Gathers(input, {{"LineWidth", 12.5}});

    std::map<int, float> locationOfSample;
    for (const SeismicRecord& gather : gathers.Records) {
        // Offset 200 is the lower edge of the third bin, from 200 to 300, hence index 2.
        const std::vector<double> samples(gather[2].Samples().begin(), gather[2].Samples().end());
        for (int sample = 0; sample < Samples; ++sample) {
            // Each sample holds its own index, so any value other than 0 marks a sample that was
            // binned into this gather.
            if (samples[sample] != 0)
                locationOfSample[sample] = gather[2].Header.CmpLocation;
        }
    }
    // The conversion point of each sample by Fermat's principle: the depth whose least PS time is the
    // sample's, found by bisection.
    int checked = 0;
    // The direct arrival is at 200 m / 2000 m/s = 100 ms, which is sample 50; the check starts a
    // little after it.
    for (int sample = 55; sample < Samples; ++sample) {
        const double time = sample * 0.002;
        // Returns the least PS time for a depth together with the conversion point, in metres from
        // the source, that gives it.
        const auto least = [&](double depth) {
            double low = 0, high = 200;
            for (int round = 0; round < 100; ++round) {
                const double third = (high - low) / 3;
                const auto at = [&](double point) {
                    return (std::hypot(point, depth) + gamma * std::hypot(200 - point, depth)) / pVelocity;
                };
                if (at(low + third) < at(high - third))
                    high -= third;
                else
                    low += third;
            }
            return std::pair((std::hypot(low, depth) + gamma * std::hypot(200 - low, depth)) / pVelocity,
                             low);
        };
        // The least time grows with depth, so bisection applies. At 2000 m it is over 3 s, well
        // beyond the last sample at 998 ms, so the wanted depth is bracketed.
        double shallow = 0, deep = 2000;
        for (int round = 0; round < 100; ++round)
            (least((shallow + deep) / 2).first < time ? shallow : deep) = (shallow + deep) / 2;
        const double easting = 400 + least(shallow).second;
        // Locations are numbered from 1000 every 25 m: an easting of 600 gives 24 and so 1024,
        // while 533.3 gives 21.3 and so 1021.
        const double bins = easting / 25;
        // Points within 0.02 of a bin, or 0.5 m, of the border between two locations are skipped,
        // since rounding could put them on either side.
        if (std::abs(bins - std::round(bins) - 0.5) < 0.02 || std::abs(bins - std::round(bins) + 0.5) < 0.02)
            continue;
        ASSERT_TRUE(locationOfSample.contains(sample)) << sample;
        EXPECT_EQ(locationOfSample[sample], 1000 + std::lround(bins)) << sample;
        ++checked;
    }
    // Of the 445 samples visited, more than 400 must really be compared, so the skipping above
    // cannot empty the test.
    EXPECT_GT(checked, 400);
}

// PS times are those of each trace's own axis, and the gathers stand on the dataset's: the same trace
// written from 0, 500 and -100 ms, or from 500 ms in a dataset that says 0, puts each time's sample, which
// holds that time, at the same location and time. That holds for a gamma below 1 too, whose P-P times lie
// past the trace's end.
TEST(DynamicCrookedLineCcpBinning, BinsEachSampleAtItsOwnTime)
{
    // Maps each output time to the location that received its sample. The trace's start and the
    // dataset's start are separate arguments so that they can disagree.
    const auto locations = [](float delay, float described, double gamma) {
        TestData input = Shots({{{{400, 0}, {600, 0}, 1}}});
        // Every sample holds its own time in ms, so a sample binned at the wrong time shows up as
        // a value that differs from the output axis.
        input.Change([delay](SeismicTrace& trace) {
            trace.Header.StartTime = delay;
            for (int sample = 0; sample < Samples; ++sample)
                trace.Samples()[sample] = delay + 2.0 * sample;
        });
        // Set after the headers, and independently of them, to give the dataset its own start.
        input.Description.StartValue = described;
        std::map<double, float> locationOfTime;
        for (const SeismicRecord& gather :
             Gathers(input, {{"LineWidth", 12.5}, {"ConstantGamma", gamma}}).Records) {
            const TraceAxis axis = TraceAxis::Of(gather[2]);
            EXPECT_EQ(axis.Start, described);
            for (int sample = 0; sample < Samples; ++sample) {
                const double value = gather[2].Samples()[sample];
                // Zero stands for an empty sample. The input sample at time 0 is skipped too,
                // which does no harm because only times from 500 ms are compared.
                if (value != 0) {
                    EXPECT_NEAR(value, axis.TimeOf(sample), 1e-3);
                    locationOfTime[axis.TimeOf(sample)] = gather[2].Header.CmpLocation;
                }
            }
        }
        return locationOfTime;
    };
    for (const double gamma : {2.0, 0.5}) {
        SCOPED_TRACE(gamma);
        std::map<double, float> reference = locations(0, 0, gamma);
        // 500 to 898 ms is the span the cases share: the trace from -100 ms ends at 898, and the
        // one from 500 ms has nothing earlier.
        std::erase_if(reference, [](const auto& entry) { return entry.first < 500 || entry.first > 898; });
        // The window holds 200 times at 2 ms, and this bound keeps two nearly empty maps from
        // passing as equal.
        ASSERT_GT(reference.size(), 150U);
        for (const auto& [delay, described] :
             {std::pair(500.0F, 500.0F), {-100.0F, -100.0F}, {500.0F, 0.0F}}) {
            std::map<double, float> delayed = locations(delay, described, gamma);
            std::erase_if(delayed, [](const auto& entry) { return entry.first < 500 || entry.first > 898; });
            EXPECT_EQ(delayed, reference) << delay << " ms in a dataset from " << described;
        }
    }
}

TEST(DynamicCrookedLineCcpBinning, RefusesWhatCannotBeBinned)
{
    const TestData input = Shots({{{{0, 0}, {200, 0}, 1}}});
    EXPECT_THAT(TryStep<SbMcDynCrookedLineCcpBinning>(input).Console,
                HasSubstr("Crooked line binning requires a line defnition file."));
    // Each setting is tried alone with a line linked, so the refusal is due to that setting. A bin
    // size of 1e-6 is positive but would take 200 million bins to reach offset 200.
    for (const Setting& setting : {Setting("OffsetBinSize", 0), Setting("OffsetBinSize", 1e-6),
                                   Setting("ConstantVelocity", 0), Setting("ConstantGamma", -1)}) {
        TestJob job;
        job.Input(input).Then<SbMcDynCrookedLineCcpBinning>({setting});
        LinkLine(job, {{0, 0}, {3000, 0}});
        EXPECT_TRUE(job.Run().Failed()) << setting.Name.toStdString();
    }
}

TEST(CrookedLineCcpBinningDialog, ShowsAndStoresTheParameters)
{
    SbMcCrookedLineCcpBinning step;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("ConstantGamma"), "2");
                                  EXPECT_EQ(dialog.Text("InlineDimension"), "25");
                                  EXPECT_TRUE(dialog.IsChecked("UseLineCoordinates"));
                                  dialog.Type("FirstMidpoint", "0");
                                  dialog.Type("LineWidth", "75.5");
                                  // This choice and UseLineCoordinates exclude each other, so the
                                  // click also clears the one that was checked at the start.
                                  dialog.Click("UseMidpointCoordinates");
                                  dialog.Click("BinReceiverLocations");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.Line.FirstMidpoint, 0);
    // 75.5 has an exact float representation, so plain equality is enough.
    EXPECT_EQ(step.Line.LineWidth, 75.5F);
    EXPECT_TRUE(step.Line.UseMidpointCoordinates);
    EXPECT_FALSE(step.Line.UseLineCoordinates);
    EXPECT_TRUE(step.Line.BinReceiverLocations);
}

// Starts with the velocity card in use and the gamma card not, then flips both, so each direction
// of the switch is seen once.
TEST(DynamicCrookedLineCcpBinningDialog, ACardSwitchStandsForTheConstant)
{
    SbMcDynCrookedLineCcpBinning step;
    QStringList added, removed;
    QObject::connect(&step, &SbProcessingStep::AddAuxiliaryFile,
                     [&](SbProcessingStep*, QString& label) { added << label; });
    QObject::connect(&step, &SbProcessingStep::RemoveAuxiliaryFile,
                     [&](SbProcessingStep*, QString& label) { removed << label; });
    // Set before the dialog opens, which is why the constant velocity first appears disabled.
    step.VelocityPort.InUse = true;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("ConstantVelocity"), "2000");
                                  EXPECT_EQ(dialog.Text("ConstantGamma"), "2");
                                  EXPECT_EQ(dialog.Text("BinSize"), "100");
                                  EXPECT_FALSE(dialog.IsEnabled("ConstantVelocity"));
                                  dialog.Click("UseVelocityFile");
                                  EXPECT_TRUE(dialog.IsChecked("UseConstantVelocity"));
                                  EXPECT_TRUE(dialog.IsEnabled("ConstantVelocity"));
                                  dialog.Click("UseGammaFile");
                                  EXPECT_FALSE(dialog.IsChecked("UseConstantGamma"));
                                  EXPECT_FALSE(dialog.IsEnabled("ConstantGamma"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_FALSE(step.VelocityPort.InUse);
    EXPECT_TRUE(step.GammaPort.InUse);
    EXPECT_FALSE(step.UseConstantGamma);
    // Each list must hold exactly one label, so a signal for the wrong card or a repeated one
    // fails.
    EXPECT_EQ(added, QStringList{"Gamma Function"});
    EXPECT_EQ(removed, QStringList{"Velocity Function"});
}

TEST(DynamicCrookedLineCcpBinning, LaysOffsetBinsEvenlyAboutZeroForSignedOffsets)
{
    TestData input = Shots({{{{0, 0}, {950, 0}, 1}, {{0, 0}, {980, 0}, 2}}});
    // Only the header's offset changes sign while the points stay as they are, so the trace's bin
    // follows the header and not the geometry.
    input.Trace(0, 0).Header.Offset = -950;
    // Repeated because the description was computed before the offset changed.
    input.UpdateDescription();
    const TestData gathers = Gathers(input, {{"LineWidth", 1000}});
    ASSERT_FALSE(gathers.Records.empty());
    std::vector<float> offsets;
    for (const SeismicTrace& trace : gathers.Records[0])
        offsets.push_back(trace.Header.Offset);
    // Offsets from -950 to 980 need bins of 100 from -1000 to 1000, which makes 20 with centres
    // from -950 to 950.
    ASSERT_EQ(offsets.size(), 20U);
    EXPECT_EQ(offsets.front(), -950);
    EXPECT_EQ(offsets.back(), 950);

    // Offset -950 falls into the first bin and 980 into the last.
    std::set<std::pair<int, double>> filled;
    // The set collapses repeats over samples and gathers, leaving one entry for each pair of bin
    // and value. A mixture of the two traces would appear as a third value.
    for (const SeismicRecord& gather : gathers.Records) {
        for (int index = 0; index < gather.TraceCount(); ++index) {
            for (const double value : gather[index].Samples()) {
                if (value != 0)
                    filled.insert({index, value});
            }
        }
    }
    EXPECT_THAT(filled, ElementsAre(std::pair(0, 1.0), std::pair(19, 2.0)));
}

// The record passed on after an input record is the gather of the last location that its samples reach.
// Source at 400 and receiver at 600: the trace from 0 ms reaches location 1024 near the receiver from its
// direct arrival at 100 ms on, while the same trace from 500 ms converts within 3 m of the asymptotic point
// at 533 m, at location 1021 alone.
TEST(DynamicCrookedLineCcpBinning, PassesOnTheGatherOfTheLastLocationThatTheRecordReaches)
{
    for (const auto& [delay, location] : {std::pair(0.0F, 1024.0), {500.0F, 1021.0}}) {
        SCOPED_TRACE(delay);
        TestData input = Shots({{{{400, 0}, {600, 0}, 1}}});
        input.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
        input.Description.StartValue = delay;
        TestJob job;
        // At this width location 1021 covers 512.5 to 537.5 m, which holds all points within 3 m
        // of 533.
        job.Input(input).Then<SbMcDynCrookedLineCcpBinning>({{"LineWidth", 12.5}});
        LinkLine(job, {{0, 0}, {3000, 0}});
        const JobOutput passedOn = RequireCompleted(job.Run());
        ASSERT_EQ(passedOn.Records.size(), 1U);
        EXPECT_EQ(passedOn.Trace().Header.CmpLocation, location);
        double last = 0;
        // A second run through the file finds the highest location written, which must match the
        // gather passed on.
        for (const SeismicRecord& gather : Gathers(input, {{"LineWidth", 12.5}}).Records)
            last = std::max(last, gather[0].Header.CmpLocation);
        EXPECT_EQ(last, location);
    }
}
