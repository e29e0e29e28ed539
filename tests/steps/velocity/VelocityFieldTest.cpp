#include "Gathers.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/velocity/FieldSmoothing.h"
#include "steps/velocity/SbCreateVelocityField.h"
#include "steps/velocity/SbExtractFunctions.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/GridFromTheOrigin.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;

namespace {

/// RMS picks of one function, which holds along the whole line: (ms, m/s).
const std::vector<std::pair<double, double>> RmsPicks = {
    {0, 1500}, {500, 1800}, {1000, 2000}, {1500, 2200}, {1800, 2300}};

QByteArray OneFunction(const std::vector<std::pair<double, double>>& picks, double location = 2)
{
    std::vector<double> lines;
    QByteArray text = NumberLines({{1}, {1, location, double(picks.size()), 0, 0}});
    for (const auto& [time, value] : picks)
        text += NumberLines({{time, value}});
    return text;
}

double Dix(std::pair<double, double> upper, std::pair<double, double> lower)
{
    const auto [t1, v1] = upper;
    const auto [t2, v2] = lower;
    return std::sqrt((v2 * v2 * t2 - v1 * v1 * t1) / (t2 - t1));
}

/// Three CMPs on line 1, each repeated on four traces, at 4 ms for two seconds.
void SaveGeometry(TestJob& job, int cmps = 3)
{
    SaveDataset(job.Project, "geometry.sgy",
                MakeGathers({.Records = cmps, .Traces = 4, .Samples = 500, .SampleInterval = 4},
                            [](auto&, double) { return 0.0; }));
}

JobOutput FieldOnGeometry(TestJob& job, Settings settings)
{
    settings.insert(settings.begin(), {{"UseAuxiliaryGeometry", true},
                                       {"UseManualGeometry", false},
                                       {"OutputVelocityinDepth", false},
                                       {"LateralSmoothingOperator", 0},
                                       {"DepthSmoothingOperator", 0}});
    job.NewFlow().Then<SbCreateVelocityField>(settings).Link<SbSeismicFile>({{"FileName", "geometry.sgy"}});
    LinkVelocities(job, OneFunction(RmsPicks));
    return job.Run();
}

/// Functions at locations FirstLocation to 3 of line 1, as the card holds them.
std::unique_ptr<VelocityFunction> Extract(TestJob& job, const TestData& field, Settings settings)
{
    settings.insert(settings.begin(), {{"FirstLocation", 1}, {"LastLocation", 3}, {"LocationIncrement", 1}});
    const QString path = job.Project.Path("Auxiliary/extracted.txt");
    job.Input(field).Then<SbExtractFunctions>(settings).Link<SbVelocityFunction>({{"FileName", path}});
    RequireCompleted(job.Run(3));
    auto card = std::make_unique<VelocityFunction>(&job.Console, path);
    if (!card->Load())
        throw std::runtime_error(job.Console.Text());
    return card;
}

void ExpectPicks(const VelocityFunction& card)
{
    std::vector<float> rms(500);
    card.FunctionAtKeys({.Dimension = 2, .Key1 = 1, .Key2 = 2}, {VelocityKind::Rms, 4}, rms);
    // Below the last, where nothing changes, the function has no knee.
    for (const auto& [time, velocity] : std::span(RmsPicks).subspan(1, 3))
        EXPECT_THAT(rms[std::lround(time / 4)], FloatNear(velocity, 0.002 * velocity)) << time;
}

float At(const TestData& data, int trace, double milliseconds)
{
    const SeismicTrace& field = data.Trace(0, trace);
    return static_cast<float>(field.Samples()[std::lround(milliseconds / field.Header.SampleInterval)]);
}

} // namespace

TEST(FieldCreation, RmsPicksGiveDixIntervalsAndComeBackFromTheField)
{
    TestJob job;
    SaveGeometry(job);
    const JobOutput field = RequireCompleted(FieldOnGeometry(job, {}));
    ASSERT_EQ(field.Records.size(), 1U);
    ASSERT_EQ(field.Records[0].TraceCount(), 3);
    EXPECT_EQ(field.Description.Kind, DatasetKind::VelocityField);
    EXPECT_EQ(field.Description.SampleFormatCode, SampleFormat::IeeeFloat);
    EXPECT_EQ(field.Trace(0, 2).Header.CmpLocation, 3);
    for (int trace = 0; trace < 3; ++trace) {
        EXPECT_THAT(At(field, trace, 248), FloatNear(Dix(RmsPicks[0], RmsPicks[1]), 0.5));
        EXPECT_THAT(At(field, trace, 748), FloatNear(Dix(RmsPicks[1], RmsPicks[2]), 0.5));
        EXPECT_THAT(At(field, trace, 1248), FloatNear(Dix(RmsPicks[2], RmsPicks[3]), 0.5));
        EXPECT_THAT(At(field, trace, 1648), FloatNear(Dix(RmsPicks[3], RmsPicks[4]), 0.5));
    }

    // The knee points of the interval velocities describe them exactly, and so give back the RMS picks.
    // The traces of the last CMP come first, so the card must sort what it is given.
    TestData reversed = field;
    std::ranges::reverse(reversed.Records[0].Traces());
    const auto card = Extract(job, reversed,
                              {{"IntervalVel_input", true},
                               {"RMSVel_input", false},
                               {"IntervalVel_output", true},
                               {"RMSVel_output", false}});
    EXPECT_EQ(card->InputKind(), VelocityKind::Interval);
    ASSERT_EQ(card->FunctionCount(), 3);
    EXPECT_EQ(card->FunctionRows(0).front().CmpLocation, 1);
    EXPECT_LT(card->FunctionRows(1).size(), 10U);
    ExpectPicks(*card);
}

TEST(FieldCreation, RegularPicksOfAnRmsField)
{
    TestJob job;
    SaveGeometry(job);
    const JobOutput field =
        RequireCompleted(FieldOnGeometry(job, {{"IntervalVel", false}, {"RMSVel", true}}));
    EXPECT_THAT(At(field, 1, 500), FloatNear(1800, 0.01));
    const auto card =
        Extract(job, field, {{"UseKneePoints", false}, {"RegularInterval", 100.7}, {"FirstLocation", 2}});
    EXPECT_EQ(card->InputKind(), VelocityKind::Rms);
    ASSERT_EQ(card->FunctionCount(), 2);
    std::vector<double> times;
    for (const SeismicPick& row : card->FunctionRows(0))
        times.push_back(row.Time);
    EXPECT_EQ(times.size(), 20U);
    EXPECT_EQ(times[19], 1900);
    EXPECT_NEAR(card->FunctionRows(0)[18].Attribute, 2300, 0.01);
    ExpectPicks(*card);
}

TEST(FieldCreation, ExtendingALineAddsTheExtraLocationsAtEachEnd)
{
    TestJob job;
    SaveGeometry(job);
    const JobOutput field =
        RequireCompleted(FieldOnGeometry(job, {{"ExtendVelocityField", true}, {"ExtraLocs", 2}}));
    std::vector<float> locations;
    for (const SeismicTrace& trace : field.Records.at(0))
        locations.push_back(trace.Header.CmpLocation);
    // The stations reach 150 m, six CMP intervals, beyond the CMPs at each end.
    std::vector<float> expected(3 + 2 * 8);
    std::iota(expected.begin(), expected.end(), -7.0F);
    EXPECT_EQ(locations, expected);
    // Along a 2-D line the CMP holds the number of the CMP location.
    for (const SeismicTrace& trace : field.Records.at(0))
        EXPECT_EQ(trace.Header.Cmp, trace.Header.CmpLocation);
    EXPECT_EQ(field.Trace(0, 0).Header.CmpEasting, 25 - 8 * 25);
    EXPECT_EQ(field.Trace(0, 18).Header.CmpEasting, 75 + 8 * 25);
}

// Marine lines of shots every 25 m along northing into receivers 12.5 m apart behind them: their CMPs,
// every 6.25 m, are stored in whole metres, so that their steps are 6 or 7 m. The extension lays its CMPs
// where their numbers place them, to the receivers behind the first shot and the sources beyond the last
// CMP, and ExtraLocs more.
TEST(FieldCreation, ExtendedCmpsStandWhereTheirNumbersPlaceThem)
{
    struct Line
    {
        int Shots, Channels;
        double NearOffset;
        int ExtraLocs;
    };
    for (const Line& spread : {Line{40, 49, 100, 0}, Line{24, 96, 150, 0}, Line{24, 96, 150, 1},
                               Line{24, 96, 150, 3}, Line{3, 48, 25, 1}}) {
        SCOPED_TRACE(QString("%1 shots into %2 receivers from %3 m, ExtraLocs %4")
                         .arg(spread.Shots)
                         .arg(spread.Channels)
                         .arg(spread.NearOffset)
                         .arg(spread.ExtraLocs)
                         .toStdString());
        TestJob job;
        TestData shots = MakeGathers(
            {.Records = spread.Shots, .Traces = spread.Channels, .Samples = 50, .SampleInterval = 4},
            [](auto&, double) { return 0.0; });
        shots.Change([&](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            const double source = 1000 + 25.0 * header.FieldFile;
            const double receiver = source - spread.NearOffset - 12.5 * (header.Channel - 1);
            const double midpoint = (source + receiver) / 2;
            header.SourceLine = header.ReceiverLine = header.CmpLine = 1;
            header.SourceLocation = static_cast<float>(source / 25);
            header.ReceiverLocation = static_cast<float>(receiver / 12.5);
            header.SourceNorthing = source;
            header.ReceiverNorthing = receiver;
            header.CmpLocation = header.Cmp = static_cast<float>(midpoint / 6.25);
            header.CmpNorthing = std::round(midpoint);
            header.SourceEasting = header.ReceiverEasting = header.CmpEasting = 5000;
        });
        shots.Description.CmpInterval = 6.25F;
        shots.UpdateDescription();
        SaveDataset(job.Project, "geometry.sgy", shots);
        const JobOutput field = RequireCompleted(
            FieldOnGeometry(job, {{"ExtendVelocityField", true}, {"ExtraLocs", spread.ExtraLocs}}));
        const SeismicRecord& line = field.Records.at(0);
        double worst = 0;
        for (const SeismicTrace& trace : line) {
            worst = std::max(worst, std::abs(trace.Header.CmpNorthing - 6.25 * trace.Header.CmpLocation));
            EXPECT_NEAR(trace.Header.CmpEasting, 5000, 0.5);
        }
        // The line's own CMPs are off by their rounding.
        EXPECT_LE(worst, 0.5);
        // From the receivers of the first shot to the last source, each a whole number of CMP intervals
        // beyond the CMPs, and ExtraLocs more.
        const double firstReceiver = 1025 - spread.NearOffset - 12.5 * (spread.Channels - 1);
        const double lastSource = 1000 + 25.0 * spread.Shots;
        EXPECT_EQ(line[0].Header.CmpLocation, firstReceiver / 6.25 - spread.ExtraLocs);
        EXPECT_EQ(line[line.TraceCount() - 1].Header.CmpLocation, lastSource / 6.25 + spread.ExtraLocs);
    }
}

TEST(FieldCreation, DepthFromIntervalVelocitiesIsSummedLayerByLayer)
{
    // 2000 m/s for 400 ms reach 400 m; below, 3000 m/s add 6 m in each 4 ms.
    std::vector<float> velocities(200, 2000);
    std::fill(velocities.begin() + 101, velocities.end(), 3000);
    std::vector<float> depths(150, -1);
    TimeToDepth(velocities, 4, VelocityKind::Interval, 10, depths);
    EXPECT_EQ(depths[0], 2000);
    EXPECT_EQ(depths[30], 2000);
    EXPECT_EQ(depths[50], 3000);
    // Past the deepest sample, at 400 + 99 * 6 m, the deepest velocity holds.
    EXPECT_EQ(depths[120], 3000);

    // Average velocities give the depth of each sample directly.
    std::vector<float> average(100, 2500);
    TimeToDepth(average, 4, VelocityKind::Average, 5, depths);
    EXPECT_THAT(std::span(depths).first(20), Each(2500));
}

TEST(FieldCreation, SmoothingKeepsConstantsAndTheFirstSample)
{
    numerics::WorkArray<float, 2> line(5, 3);
    for (int trace = 0; trace < 3; ++trace)
        std::ranges::copy(std::vector<float>{1, 2, 3, 4, 5}, line[trace].begin());
    SmoothAcross(line, 3, 7);
    EXPECT_THAT(line[1], ElementsAre(FloatNear(1, 1e-5), FloatNear(2, 1e-5), FloatNear(3, 1e-5),
                                     FloatNear(4, 1e-5), FloatNear(5, 1e-5)));

    SmoothDown(line[0], 4);
    EXPECT_EQ(line[0][0], 1);
    EXPECT_GT(line[0][4], line[0][3]);
    EXPECT_LT(line[0][4], 5);

    // A single trace has no neighbours across the line.
    numerics::WorkArray<float, 2> single(3, 1);
    std::ranges::copy(std::vector<float>{2, 4, 8}, single[0].begin());
    SmoothAcross(single, 1, 5);
    EXPECT_THAT(single[0], ElementsAre(2, 4, 8));

    std::vector<float> step{1000, 1000, 3000, 3000};
    SmoothDown(step, 0);
    EXPECT_THAT(step, ElementsAre(1000, 1000, 3000, 3000));
}

TEST(FieldCreation, ALayerCakeOnAManualLine)
{
    TestJob job;
    Settings settings{{"UseCakelayeredModel", true}, {"UseVelocitypicks", false}, {"NbrOfCakeLayers", 3},
                      {"CakeDepthSample1", 0},       {"CakeDepthSample2", 100},   {"CakeDepthSample3", 250},
                      {"CakeVelocity1", 1500.0},     {"CakeVelocity2", 2000.0},   {"CakeVelocity3", 3000.0},
                      {"DepthSmoothingOperator", 0}, {"NbrOfLateralSamples", 4},  {"NbrOfDepthSamples", 300},
                      {"ScaleVelocities", 2.0},      {"UseCMPLoc", true}};
    job.NewFlow().Then<SbCreateVelocityField>(settings);
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 1U);
    ASSERT_EQ(output.Records[0].TraceCount(), 4);
    const std::vector<double> samples = output.Samples(0, 3);
    EXPECT_THAT(std::vector(samples.begin(), samples.begin() + 100), Each(3000));
    EXPECT_THAT(std::vector(samples.begin() + 100, samples.begin() + 250), Each(4000));
    EXPECT_THAT(std::vector(samples.begin() + 250, samples.end()), Each(6000));
    // Positions are numbered from FirstLateralSample, and each is a CMP of its own.
    const TraceHeaderValues& header = output.Trace(0, 3).Header;
    EXPECT_EQ(std::tuple(header.CmpLine, header.CmpLocation, header.Cmp, header.Offset),
              std::tuple(1, 3, 3, 3));

    job.Flow.Set(SbCreateVelocityField::Info.Code, {{"UseCMPLoc", false}, {"FirstLateralSample", 10}});
    const JobOutput byLines = RequireCompleted(job.Run());
    const TraceHeaderValues& byLine = byLines.Trace(0, 3).Header;
    EXPECT_EQ(std::tuple(byLine.CmpLine, byLine.CmpLocation, byLine.Cmp), std::tuple(13, 1, 1));
}

TEST(FieldCreation, RefusesWhatCannotMakeAField)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"UseCakelayeredModel", true}, {"NbrOfCakeLayers", 3}},
         "NbrOfCakeLayers is 3, but the flow gives fewer"},
        {{}, "no velocity function is linked"},
        {{{"UseManualGeometry", false}, {"UseCakelayeredModel", true}},
         "neither defined manually nor linked"},
        {{{"UseCakelayeredModel", true}, {"DepthInterval", 0}}, "DepthInterval must be above 0"},
        {{{"UseCakelayeredModel", true}, {"DepthSmoothingOperator", -1}}, "DepthSmoothingOperator"},
        {{{"UseCakelayeredModel", true}, {"ScaleVelocities", -1}},
         "ScaleVelocities must be above 0, not -1."},
        {{{"UseCakelayeredModel", true}, {"ScaleVelocities", 0}}, "ScaleVelocities must be above 0, not 0."},
    };
    for (const auto& [settings, text] : cases) {
        TestJob job;
        job.NewFlow().Then<SbCreateVelocityField>(settings);
        EXPECT_TRUE(job.Run().Failed()) << text;
        EXPECT_THAT(job.Console.ErrorText(), HasSubstr(text));
    }

    TestJob job;
    SaveGeometry(job);
    job.NewFlow()
        .Then<SbCreateVelocityField>({{"UseCakelayeredModel", true}, {"UseAuxiliaryGeometry", true}})
        .Link<SbSeismicFile>({{"FileName", "geometry.sgy"}});
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("defined manually, and also linked"));
}

namespace {

struct GridCmp
{
    float Line;
    float Location;
    double Easting;
};

/// One trace at each CMP, on a 3-D grid of bins 10 m along the lines and 30 m across.
void SaveGrid(TestJob& job, const std::vector<GridCmp>& cmps, double inlineBinSize = 10)
{
    TestData data = MakeGathers({.Records = 1, .Traces = static_cast<int>(cmps.size()), .Samples = 50},
                                [](auto&, double) { return 0.0; });
    data.Description.Dimension = 3;
    data.Description.Grid.LocationSpacing = inlineBinSize;
    data.Description.Grid.LineSpacing = 30;
    data.Change([&](SeismicTrace& trace) {
        const GridCmp& cmp = cmps[trace.Header.Channel - 1];
        trace.Header.CmpLine = cmp.Line;
        trace.Header.CmpLocation = cmp.Location;
        trace.Header.CmpEasting = cmp.Easting;
        trace.Header.CmpNorthing = 30 * cmp.Line;
        // Its shot and receiver stand at its CMP, for a field extended to cover them.
        trace.Header.SourceEasting = trace.Header.ReceiverEasting = cmp.Easting;
        trace.Header.SourceNorthing = trace.Header.ReceiverNorthing = 30 * cmp.Line;
    });
    SaveDataset(job.Project, "grid.sgy", data);
}

JobOutput CakeOnGrid(TestJob& job, Settings more = {})
{
    Settings settings{{"UseCakelayeredModel", true},
                      {"UseAuxiliaryGeometry", true},
                      {"UseManualGeometry", false},
                      {"OutputVelocityinDepth", false}};
    settings.insert(settings.end(), more.begin(), more.end());
    job.NewFlow().Then<SbCreateVelocityField>(settings).Link<SbSeismicFile>({{"FileName", "grid.sgy"}});
    return job.Run();
}

std::function<void(SurveyRecord&)> Grid(int locationIncrement = 1, double inlineBinSize = 10)
{
    return [=](SurveyRecord& survey) {
        survey.InlineBinSize = inlineBinSize;
        survey.CrosslineBinSize = 30;
        survey.InlineIncrement = 1;
        survey.CrosslineIncrement = locationIncrement;
    };
}

/// A grid of `inlineBinSize` bins along east and lines 30 m apart along north, numbered from 1 at the origin
/// 0, 0, its corners 100 m east and 90 m north.
std::function<void(SurveyRecord&)> GridFromTheOrigin(double inlineBinSize = 10,
                                                     BinReference definition = BinReference::Corner)
{
    return [=](SurveyRecord& survey) {
        Grid(1, inlineBinSize)(survey);
        survey.BinDefinition = definition;
        LayGridFromTheOrigin(survey);
    };
}

} // namespace

TEST(FieldCreation, GapsInALineAreFilledOrRenumbered)
{
    for (const int increment : {1, 2}) {
        SCOPED_TRACE(increment);
        TestJob job(SurveyType::ThreeD, Grid(increment));
        // Line 1 jumps three bins from location 2 to 5; line 2 is numbered 5 one bin after location 2.
        const auto cmp = [increment](float line, float location, double easting) {
            return GridCmp{line, location * static_cast<float>(increment), easting};
        };
        SaveGrid(job,
                 {cmp(1, 1, 10), cmp(1, 2, 20), cmp(1, 5, 50), cmp(2, 1, 10), cmp(2, 2, 20), cmp(2, 5, 30),
                  cmp(3, 1, 10), cmp(3, 2, 20), cmp(3, 3, 30), cmp(3, 4, 40), cmp(3, 5, 50)});
        const JobOutput field = RequireCompleted(CakeOnGrid(job));
        ASSERT_EQ(field.Records.size(), 3U);
        EXPECT_EQ(field.Description.Dimension, 3);
        for (int line = 0; line < 3; ++line) {
            std::vector<float> locations;
            for (const SeismicTrace& trace : field.Records[line]) {
                locations.push_back(trace.Header.CmpLocation / static_cast<float>(increment));
                EXPECT_EQ(trace.Header.CmpLine, line + 1);
            }
            EXPECT_THAT(locations, ElementsAre(1, 2, 3, 4, 5)) << line;
        }
        EXPECT_EQ(field.Trace(0, 2).Header.CmpEasting, 30);
        EXPECT_EQ(field.Trace(0, 3).Header.CmpEasting, 40);
        EXPECT_EQ(field.Trace(1, 2).Header.CmpEasting, 30);
        EXPECT_THAT(field.Samples(1, 4), Each(testing::DoubleNear(1500, 0.01)));
    }
}

// The seismic file holds coordinates to the metre: bins of 12.5 m lie 12 or 13 m apart in the headers, and
// the CMPs added beyond a line keep to its bins only when they take the line's mean step.
TEST(FieldCreation, ExtendingAGridKeepsTheNewCmpsOnTheirBins)
{
    constexpr double Bin = 12.5;
    TestJob job(SurveyType::ThreeD, GridFromTheOrigin(Bin));
    std::vector<GridCmp> cmps;
    for (const float line : {1, 2})
        for (int location = 1; location <= 20; ++location)
            cmps.push_back({line, float(location), std::round(Bin * location)});
    SaveGrid(job, cmps, Bin);
    const JobOutput field =
        RequireCompleted(CakeOnGrid(job, {{"ExtendVelocityField", true}, {"ExtraLocs", 4}}));
    ASSERT_FALSE(field.Records.empty());
    const SeismicRecord& first = field.Records.front();
    ASSERT_GT(first.TraceCount(), 28);
    EXPECT_LE(first[0].Header.CmpLocation, -3);
    EXPECT_GE(first[first.TraceCount() - 1].Header.CmpLocation, 25);
    double worst = 0;
    for (const SeismicTrace& trace : first)
        worst = std::max(worst, std::abs(trace.Header.CmpEasting - Bin * trace.Header.CmpLocation));
    EXPECT_LT(worst, 1);
}

// A grid of 3 lines 30 m apart and 10 locations 12.5 m apart, every CMP at the centre of its bin, with its
// source two bins back and a line below and its receiver two bins on and a line above. Its stations reach two
// locations and one line beyond the CMPs at each side, and the field extends one more, and ExtraLocs
// more, on every side alike: on a grid numbered from a bin's corner as on one numbered from its centre.
TEST(FieldCreation, AnExtendedGridCoversItsStationsAlikeOnEverySide)
{
    constexpr double Bin = 12.5, Across = 30;
    for (const BinReference definition : {BinReference::Corner, BinReference::Center}) {
        for (const int extra : {0, 1, 3}) {
            SCOPED_TRACE(QString("ExtraLocs %1, %2")
                             .arg(extra)
                             .arg(definition == BinReference::Corner ? "corners" : "centres")
                             .toStdString());
            TestJob job(SurveyType::ThreeD, GridFromTheOrigin(Bin, definition));
            // The centre of a bin, by its numbers, as the survey places it.
            const double shift = definition == BinReference::Corner ? 0.5 : 0;
            const auto east = [&](double location) { return Bin * (location - 1 + shift); };
            const auto north = [&](double line) { return Across * (line - 1 + shift); };
            TestData data =
                MakeGathers({.Records = 1, .Traces = 30, .Samples = 50}, [](auto&, double) { return 0.0; });
            data.Description.Dimension = 3;
            data.Description.Grid.LocationSpacing = Bin;
            data.Description.Grid.LineSpacing = Across;
            data.Change([&](SeismicTrace& trace) {
                TraceHeaderValues& header = trace.Header;
                const int line = 1 + (header.Channel - 1) / 10;
                const int location = 1 + (header.Channel - 1) % 10;
                header.CmpLine = static_cast<float>(line);
                header.CmpLocation = static_cast<float>(location);
                header.CmpEasting = east(location);
                header.CmpNorthing = north(line);
                header.SourceEasting = east(location - 2);
                header.SourceNorthing = north(line - 1);
                header.ReceiverEasting = east(location + 2);
                header.ReceiverNorthing = north(line + 1);
            });
            SaveDataset(job.Project, "grid.sgy", data);
            const JobOutput field =
                RequireCompleted(CakeOnGrid(job, {{"ExtendVelocityField", true}, {"ExtraLocs", extra}}));
            // Stations from location -1 to 12 and line 0 to 4.
            const int locations = 3 + extra, lines = 2 + extra;
            ASSERT_EQ(std::ssize(field.Records), 3 + 2 * lines);
            double worst = 0;
            for (int line = 0; line < std::ssize(field.Records); ++line) {
                const SeismicRecord& record = field.Records[line];
                ASSERT_EQ(record.TraceCount(), 10 + 2 * locations) << line;
                for (int index = 0; index < record.TraceCount(); ++index) {
                    const TraceHeaderValues& header = record[index].Header;
                    EXPECT_EQ(header.CmpLine, 1 - lines + line);
                    EXPECT_EQ(header.CmpLocation, 1 - locations + index);
                    worst = std::max({worst, std::abs(header.CmpEasting - east(header.CmpLocation)),
                                      std::abs(header.CmpNorthing - north(header.CmpLine))});
                }
            }
            // The headers hold the coordinates to the metre.
            EXPECT_LE(worst, 0.5);
        }
    }
}

TEST(FieldCreation, AGridMustAgreeWithTheSurvey)
{
    // The headers hold bin sizes in single precision.
    TestJob agreed(SurveyType::ThreeD, Grid(1, 12.3));
    SaveGrid(agreed, {{1, 1, 10}, {1, 2, 20}}, 12.3F);
    RequireCompleted(CakeOnGrid(agreed));

    TestJob mismatched(SurveyType::ThreeD, Grid(1, 10.0001));
    SaveGrid(mismatched, {{1, 1, 10}, {1, 2, 20}});
    EXPECT_TRUE(CakeOnGrid(mismatched).Failed());
    EXPECT_THAT(mismatched.Console.ErrorText(),
                HasSubstr("the InlineBinSize in the seismic header is different"));

    // The second line of the field is CMP line 3: the grid's midpoints miss line 2.
    TestJob single(SurveyType::ThreeD, Grid());
    SaveGrid(single, {{1, 1, 10}, {1, 2, 20}, {3, 2, 20}});
    EXPECT_TRUE(CakeOnGrid(single).Failed());
    EXPECT_THAT(
        single.Console.ErrorText(),
        HasSubstr("Gaps can't be field cmpline #1: CMP line 3 has its midpoints at a single location, 2"));
}

TEST(FieldCreation, InDepthBelowTheHighestStation)
{
    TestJob job;
    TestData geometry = MakeGathers({.Records = 2, .Traces = 2, .Samples = 500, .SampleInterval = 4},
                                    [](auto&, double) { return 0.0; });
    geometry.Change([](SeismicTrace& trace) {
        trace.Header.SourceElevation = trace.Header.ReceiverElevation = 100;
        trace.Header.CmpElevation = trace.Header.Cmp == 1 ? 100 : 25;
    });
    SaveDataset(job.Project, "geometry.sgy", geometry);
    const std::vector<std::pair<double, double>> picks = {{0, 1500},  {20, 1600},  {40, 1700},  {60, 1800},
                                                          {80, 1900}, {100, 2000}, {2000, 3000}};
    job.NewFlow()
        .Then<SbCreateVelocityField>({{"UseAuxiliaryGeometry", true},
                                      {"UseManualGeometry", false},
                                      {"MaximumDepth", 500},
                                      {"LateralSmoothingOperator", 0},
                                      {"DepthSmoothingOperator", 0}})
        .Link<SbSeismicFile>({{"FileName", "geometry.sgy"}});
    LinkVelocities(job, OneFunction(picks));
    const JobOutput field = RequireCompleted(job.Run());
    EXPECT_EQ(field.Description.StartValue, 100);
    EXPECT_EQ(field.Description.SampleInterval, 25);
    const std::vector<double> atDatum = field.Samples(0, 0);
    const std::vector<double> below = field.Samples(0, 1);
    ASSERT_EQ(atDatum.size(), 20U);
    ASSERT_NE(atDatum[3], atDatum[4]);
    // 75 m below the datum, three samples of air take the first value below them.
    EXPECT_THAT(std::vector(below.begin(), below.begin() + 3), Each(atDatum[4]));
    EXPECT_TRUE(std::equal(below.begin() + 3, below.end(), atDatum.begin() + 3));
    EXPECT_THAT(job.Console.Text(), HasSubstr("highest elevation of all sources/Receivers found in your data "
                                              "is 100, and it will be used as datum surface"));
}

TEST(FieldCreation, RefusesAnExtensionOrADepthBeyondWhatAFieldHolds)
{
    const auto onGrid = [](Settings settings) {
        return [settings]() mutable {
            TestJob job(SurveyType::ThreeD, GridFromTheOrigin());
            SaveGrid(job, {{1, 1, 10}, {1, 2, 20}, {2, 1, 10}, {2, 2, 20}});
            settings.insert(settings.begin(), {{"OutputVelocityinDepth", true}, {"SimpleDepthInterval", 25}});
            return CakeOnGrid(job, settings);
        };
    };
    const Refusal refused[] = {
        {onGrid({{"ExtendVelocityField", true}, {"ExtraLocs", 16777216}}),
         "ExtraLocs must be from 0 to 1000, not 16777216"},
        {onGrid({{"ExtendVelocityField", true}, {"ExtraLocs", 1001}}),
         "ExtraLocs must be from 0 to 1000, not 1001"},
        {onGrid({{"MaximumDepth", 1000000000}}),
         "MaximumDepth 1000000000 at a SimpleDepthInterval of 25 gives traces of 40000000 samples"},
        {onGrid({{"MaximumDepth", 2000000}}), "more than a trace may hold"},
    };
    ExpectRefused(refused);
    const Taken taken[] = {
        {onGrid({{"ExtendVelocityField", true}, {"ExtraLocs", 100}, {"MaximumDepth", 50}}), ""},
        {onGrid({{"ExtendVelocityField", true}, {"ExtraLocs", 0}}), ""},
        {onGrid({{"MaximumDepth", 1000000}}), ""},
    };
    ExpectTaken(taken);
}
