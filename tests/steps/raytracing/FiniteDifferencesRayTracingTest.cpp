#include "RayModels.h"
#include "project/SurveyRecord.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"
#include "steps/velocity/SbCreateVelocityField.h"
#include "support/flow/GridFromTheOrigin.h"
#include "support/flow/VelocityCube.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

constexpr int CubeTraces = 6, CubeLines = 5, CubeDepths = 7;

/// Record iy is CMP line iy + 1 at northing iy * across; trace ix is at easting ix * along, as a velocity
/// field made on a survey's bins holds them.
TestData Cube(float along, float across, float depthInterval, double velocity)
{
    TestData cube = MakeGathers(
        {.Records = CubeLines, .Traces = CubeTraces, .Samples = CubeDepths, .SampleInterval = depthInterval},
        [&](const TraceHeaderValues&, double) { return velocity; });
    for (int iy = 0; iy < CubeLines; ++iy)
        for (int ix = 0; ix < CubeTraces; ++ix) {
            TraceHeaderValues& header = cube.Trace(iy, ix).Header;
            header.CmpLine = static_cast<float>(iy + 1);
            header.CmpLocation = header.Cmp = static_cast<float>(ix + 1);
            header.CmpEasting = ix * double{along};
            header.CmpNorthing = iy * double{across};
        }
    using enum TraceHeaderKey;
    cube.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    cube.Description.Kind = DatasetKind::VelocityField;
    cube.Description.Dimension = 3;
    cube.Description.Grid.LineSpacing = across;
    cube.Description.Grid.LocationSpacing = -along;
    cube.Description.HeaderKeys.AddKey(CmpNorthing);
    cube.UpdateDescription();
    return cube;
}

TestData Cube(float spacing, float depthInterval, double velocity)
{
    return Cube(spacing, spacing, depthInterval, velocity);
}

struct Place
{
    float Location;
    double Easting, Northing;
};

TestData Positions(const std::vector<Place>& places)
{
    std::vector<Station> stations;
    for (const Place& place : places)
        stations.push_back({.Line = 1, .Location = place.Location, .Easting = place.Easting});
    TestData data = Stations(stations);
    for (std::size_t k = 0; k < places.size(); ++k)
        data.Trace(0, int(k)).Header.SourceNorthing = data.Trace(0, int(k)).Header.ReceiverNorthing =
            places[k].Northing;
    data.UpdateDescription();
    return data;
}

JobOutput RunTables(TestJob& job, const TestData& cube, const std::vector<Place>& places,
                    Settings settings = {}, int threads = 1)
{
    job.NewFlow().Then<SbFiniteDifferencesRayTracing>(settings);
    LinkModel(job, cube, Positions(places));
    return job.Run(threads);
}

} // namespace

TEST(FiniteDifferencesRayTracing, TablesOfAConstantVelocityHoldStraightRayTimes)
{
    TestJob job;
    // The third place lies within 0.1 of the first in line and location.
    const JobOutput tables =
        RequireCompleted(RunTables(job, Cube(20, 20, 2000), {{10, 40, 20}, {11, 60, 60}, {10.05F, 100, 80}},
                                   {{"RayTraceSources", true}}));
    const DatasetDescription& data = tables.Description;
    EXPECT_EQ(data.Kind, DatasetKind::SourceTraveltimes);
    EXPECT_EQ(data.SortKeys,
              (DataSortKeys{TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                            TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, RecordFlag::OnSecondary}));
    EXPECT_EQ(data.TracesPerRecord, CubeTraces * CubeLines);
    EXPECT_EQ(data.SamplesPerTrace, CubeDepths);
    EXPECT_EQ(data.RecordLength(), CubeDepths * 20.0F);
    ASSERT_EQ(tables.Records.size(), 2U);

    const SeismicTrace& fourth = tables.Trace(1, CubeTraces + 3);
    EXPECT_EQ(fourth.Header.CmpLine, 2);
    EXPECT_EQ(fourth.Header.CmpLocation, 4);
    EXPECT_EQ(fourth.Header.Offset, 60);
    EXPECT_EQ(fourth.Header.SourceLocation, 11);
    EXPECT_EQ(fourth.Header.SourceNorthing, 60);
    EXPECT_EQ(tables.Trace(1, CubeTraces).Header.Offset, 0);

    const std::pair<double, double> sources[] = {{40, 20}, {60, 60}};
    for (int record = 0; record < 2; ++record)
        for (const SeismicTrace& trace : tables.Records[record]) {
            const auto [east, north] = sources[record];
            for (int s = 0; s < CubeDepths; ++s) {
                const double distance =
                    std::sqrt(std::pow(trace.Header.CmpEasting - east, 2) +
                              std::pow(trace.Header.CmpNorthing - north, 2) + std::pow(s * 20.0, 2));
                EXPECT_NEAR(trace.Samples()[s], distance / 2, 1e-3) << record;
            }
        }
}

// Bins of 10 m along the lines and 20 m across them, as the bins of a survey often are: each axis is read at
// its own bin size, so that every table holds the straight-ray times of a constant velocity.
TEST(FiniteDifferencesRayTracing, TablesOnUnequalBinsHoldStraightRayTimes)
{
    TestJob job;
    const std::vector<Place> places = {{1, 40, 60}, {2, 10, 80}, {3, 50, 20}};
    const JobOutput tables = RequireCompleted(RunTables(
        job, Cube(10, 20, 10, 2000), places, {{"DefineGridSpacing", true}, {"DefinedGridSpacing", 10}}));
    ASSERT_EQ(tables.Records.size(), places.size());
    EXPECT_EQ(tables.Trace(0, CubeTraces + 3).Header.Offset, 30);
    double worst = 0;
    for (std::size_t record = 0; record < places.size(); ++record)
        for (const SeismicTrace& trace : tables.Records[record]) {
            const Place& place = places[record];
            for (int s = 0; s < CubeDepths; ++s) {
                const double distance = std::hypot(trace.Header.CmpEasting - place.Easting,
                                                   trace.Header.CmpNorthing - place.Northing, s * 10.0);
                worst = std::max(worst, std::abs(trace.Samples()[s] - distance / 2));
            }
        }
    EXPECT_LT(worst, 1e-3);

    // Unequal bins without the grid spacing are refused with what to set.
    TestJob irregular;
    const JobOutput refused = RunTables(irregular, Cube(10, 20, 10, 2000), places);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("not regularly samples in Inline/Xline/Depth Dirrections"));
    EXPECT_THAT(refused.Console, HasSubstr("Dirrections, Please use the Grid spacing option: record 1 of "));
    EXPECT_THAT(refused.Console,
                HasSubstr("\"Velocity-field File\" port: line spacing 20, its CMP spacing 10"));
    EXPECT_THAT(refused.Console,
                HasSubstr("DefinedGridSpacing to the spacing of the computation, such as 10"));
}

namespace {

/// How far the tables of a source at the surface, in the middle of a cube whose velocity rises with
/// depth, lie from the times of the gradient's circular rays: the largest lateness of the nodes within 4
/// meshes of the source, from 4 to 8 and beyond 8, as a fraction of the exact time; the earliest node
/// anywhere; the largest error straight below the source, and beyond 8 meshes on the source's line.
struct GradientTableErrors
{
    double lateNear = 0, lateMiddle = 0, lateFar = 0;
    double early = 0;
    double below = 0;
    double alongTheLine = 0;
};

GradientTableErrors TablesOfAGradient(double surfaceVelocity, double perMetre, double mesh)
{
    const GradientMedium gradient{.SurfaceVelocity = surfaceVelocity, .Gradient = perMetre};
    constexpr int Locations = 41, Lines = 5, Depths = 41;
    const TestData cube = VelocityCubeInDepth(Lines, Locations, Depths, mesh, 0, 0,
                                              [&](double depth) { return gradient.VelocityAt(depth); });

    TestJob job;
    const Place source{21, 20 * mesh, 2 * mesh};
    const JobOutput tables = RequireCompleted(RunTables(job, cube, {source}, {{"RayTraceSources", true}}));
    GradientTableErrors errors;
    for (const SeismicTrace& trace : tables.Records.at(0)) {
        const double x =
            std::hypot(trace.Header.CmpEasting - source.Easting, trace.Header.CmpNorthing - source.Northing);
        for (int s = 1; s < Depths; ++s) {
            const double exact = 1000 * gradient.Traveltime(0, 0, x, s * mesh);
            const double error = (trace.Samples()[s] - exact) / exact;
            const double meshes = std::hypot(x, s * mesh) / mesh;
            double& late = meshes < 4 ? errors.lateNear : meshes < 8 ? errors.lateMiddle : errors.lateFar;
            late = std::max(late, error);
            errors.early = std::min(errors.early, error);
            if (x == 0)
                errors.below = std::max(errors.below, std::abs(error));
            else if (trace.Header.CmpNorthing == source.Northing && meshes >= 8)
                errors.alongTheLine = std::max(errors.alongTheLine, std::abs(error));
        }
    }
    return errors;
}

} // namespace

// In a velocity that rises with depth each cell is crossed at its own span's slowness, and the tables hold
// the times of the gradient's circular rays, computed by hand, as closely as the finite differences time a
// curved wavefront: straight below the source to the solver's arithmetic, elsewhere late by what the
// plane-wave operators lose on a front that is timed exactly only at the corners of the source's cells (on
// the grid of half the mesh that times the nodes around it), most a few meshes from the source, between the
// axes and the diagonals. That loss is the method's: it is the same for another gradient or mesh, and the
// page's figures hold on each.
// A cell read at its first node's velocity, half a mesh above its middle, would make every time late by
// half a mesh's change of slowness per mesh down.
TEST(FiniteDifferencesRayTracing, TablesOfAVelocityGradientHoldItsTraveltimes)
{
    struct Model
    {
        const char* name;
        double surfaceVelocity, perMetre, mesh;
    };
    // The page's model first, within the page's rounding; its neighbours within a tenth of a per cent.
    const Model models[] = {
        {"2000 m/s + 0.5/s, 25 m", 2000, 0.5, 25},
        {"2000 m/s + 0.25/s, 25 m", 2000, 0.25, 25},
        {"1800 m/s + 1/s, 20 m", 1800, 1, 20},
    };
    for (double tolerance = 0.0005; const Model& model : models) {
        const GradientTableErrors errors =
            TablesOfAGradient(model.surfaceVelocity, model.perMetre, model.mesh);
        EXPECT_LT(errors.below, 2e-4) << model.name;
        EXPECT_GT(errors.early, -1e-3) << model.name;
        EXPECT_LT(errors.alongTheLine, 2e-2) << model.name;
        EXPECT_NEAR(errors.lateNear, 0.049, tolerance) << model.name;
        EXPECT_NEAR(errors.lateMiddle, 0.034, tolerance) << model.name;
        EXPECT_NEAR(errors.lateFar, 0.024, tolerance) << model.name;
        tolerance = 0.001;
    }
}

TEST(FiniteDifferencesRayTracing, AResampledGridAndAMutedSurface)
{
    TestJob job;
    TestData stations = Positions({{1, 40, 40}});
    stations.Change([](SeismicTrace& trace) { trace.Header.ReceiverElevation = -30; });
    stations.Description.HeaderKeys.AddKey(TraceHeaderKey::ReceiverElevation);
    job.NewFlow().Then<SbFiniteDifferencesRayTracing>(
        {{"DefineGridSpacing", true},
         {"DefinedGridSpacing", 10},
         {"RecordSurface", true},
         {"SrcElevationHeaderValue", TraceHeaderKey::ReceiverElevation}});
    LinkModel(job, Cube(20, 20, 2500), stations);
    const JobOutput tables = RequireCompleted(job.Run());
    ASSERT_EQ(tables.Records.size(), 1U);
    EXPECT_EQ(tables.Description.Kind, DatasetKind::ReceiverTraveltimes);
    const SeismicTrace& below = tables.Trace(0, 2 * CubeTraces + 2);
    EXPECT_EQ(below.Header.ReceiverElevation, -30);
    // ceil(30 / 20) samples lie above the receiver.
    EXPECT_EQ(below.Samples()[0], 1e9);
    EXPECT_EQ(below.Samples()[1], 1e9);
    EXPECT_NEAR(below.Samples()[2], 10 / 2.5, 1e-3);
    EXPECT_NEAR(below.Samples()[4], 50 / 2.5, 1e-3);
}

TEST(FiniteDifferencesRayTracing, RefusesWhatItCannotCompute)
{
    struct Case
    {
        const char* Name;
        float DepthInterval;
        std::vector<Place> Places;
        Settings Parameters;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"an irregular cube", 10, {{1, 40, 40}}, {}, "not regularly samples"},
        // The workers' copies refuse the later positions beyond it in the same words.
        {"a position beyond the cube",
         20,
         {{1, 40, 40}, {2, 60, 40}, {3, 40, 60}, {4, 140, 40}, {5, 60, 60}, {6, 160, 40}, {7, 180, 40}},
         {},
         "right on the edge of the velocity cube. (Record #4): trace 4 of record 1 of "},
        {"no grid spacing",
         20,
         {{1, 40, 40}},
         {{"DefineGridSpacing", true}, {"DefinedGridSpacing", 0}},
         "DefinedGridSpacing"},
    };
    for (const Case& test : cases) {
        for (const int threads : {1, 4, 8}) {
            SCOPED_TRACE(testing::Message() << test.Name << " at " << threads << " workers");
            TestJob job;
            const JobOutput output =
                RunTables(job, Cube(20, test.DepthInterval, 2000), test.Places, test.Parameters, threads);
            EXPECT_TRUE(output.Failed());
            ASSERT_FALSE(job.Console.Errors().isEmpty());
            EXPECT_THAT(job.Console.Errors().front().toStdString(), HasSubstr(test.Message));
            if (std::string_view(test.Name) == "a position beyond the cube") {
                EXPECT_THAT(output.Console,
                            HasSubstr("\"Prestack data\" port: receiver easting and northing (140, 40), the "
                                      "velocity cube's from (0, 0) to "));
                EXPECT_THAT(output.Console,
                            HasSubstr("\"Velocity-field File\" port: its first CMP at (0, 0)"));
            }
        }
    }

    TestJob job;
    job.NewFlow().Then<SbFiniteDifferencesRayTracing>();
    SaveDataset(job.Project, "field.sgy", Cube(20, 20, 2000));
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}});
    const JobOutput alone = job.Run();
    EXPECT_TRUE(alone.Failed());
    EXPECT_THAT(alone.Console, HasSubstr("No Auxiliary Prestack data file detected"));
}

// A table of one position is computed on every thread of the job, with the bytes of one thread: on a grid
// of 60 x 50 x 70 nodes through a slow surface over a fast medium, with a faster block beside the
// position, whose head waves carry times across the sides and back.
TEST(FiniteDifferencesRayTracing, ATableSharedAmongThreadsHasTheBytesOfOneThread)
{
    TestData cube = Cube(40, 40, 40, 2000);
    cube.Change([](SeismicTrace& trace) {
        const std::span<double> velocities = trace.Samples();
        for (std::size_t s = 0; s < velocities.size(); ++s)
            velocities[s] = s == 0 ? 1500 : trace.Header.CmpEasting > 100 && s < 4 ? 5000 : 3500;
    });
    const Settings settings{
        {"RayTraceSources", true}, {"DefineGridSpacing", true}, {"DefinedGridSpacing", 4}};
    std::vector<JobOutput> tables;
    for (const int threads : {1, 2, 4}) {
        TestJob job;
        job.NewFlow().Then<SbFiniteDifferencesRayTracing>(settings);
        LinkModel(job, cube, Positions({{1, 90, 70}}));
        tables.push_back(RequireCompleted(job.Run(threads)));
        ASSERT_EQ(tables.back().Records.size(), 1U);
    }
    const int traces = tables.front().Records[0].TraceCount();
    ASSERT_EQ(traces, CubeTraces * CubeLines);
    // The wave through the fast medium comes first at the far traces.
    EXPECT_LT(tables.front().Samples(0, traces - 1)[0], std::hypot(200 - 90, 160 - 70) / 1500 * 1000 - 5);
    for (std::size_t run = 1; run < tables.size(); ++run)
        for (int t = 0; t < traces; ++t)
            ASSERT_EQ(tables[run].Samples(0, t), tables.front().Samples(0, t)) << run << " " << t;
}

namespace {

constexpr double AlongBin = 12.5, AcrossBin = 25, SurveyVelocity = 2500;

/// A 3-D survey of bins 12.5 m along the lines and 25 m across: location k at easting 12.5 (k - 1), line l
/// at northing 25 (l - 1).
void SurveyOfBins(SurveyRecord& survey)
{
    survey.InlineBinSize = AlongBin;
    survey.CrosslineBinSize = AcrossBin;
    survey.InlineIncrement = survey.CrosslineIncrement = 1;
    LayGridFromTheOrigin(survey);
}

/// Create Velocity Field, extended, of a constant velocity in depth on the midpoints of lines 1 to 10 but
/// those `missed`, each with locations 1 to 12; a shot and a receiver stand at every midpoint.
JobOutput FieldOnMidpoints(TestJob& job, const std::vector<int>& missed)
{
    std::vector<std::pair<int, int>> midpoints;
    for (int line = 1; line <= 10; ++line)
        for (int location = 1; location <= 12; ++location)
            if (std::ranges::find(missed, line) == missed.end())
                midpoints.emplace_back(line, location);
    TestData geometry =
        MakeGathers({.Traces = int(midpoints.size()), .Samples = 50}, [](auto&, double) { return 0.0; });
    geometry.Description.Dimension = 3;
    geometry.Description.Grid.LocationSpacing = AlongBin;
    geometry.Description.Grid.LineSpacing = AcrossBin;
    geometry.Change([&](SeismicTrace& trace) {
        const auto [line, location] = midpoints[trace.Header.Channel - 1];
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(line);
        header.CmpLocation = static_cast<float>(location);
        header.CmpEasting = header.SourceEasting = header.ReceiverEasting = AlongBin * (location - 1);
        header.CmpNorthing = header.SourceNorthing = header.ReceiverNorthing = AcrossBin * (line - 1);
    });
    SaveDataset(job.Project, "midpoints.sgy", geometry);
    job.NewFlow()
        .Then<SbCreateVelocityField>({{"UseCakelayeredModel", true},
                                      {"CakeVelocity1", SurveyVelocity},
                                      {"UseAuxiliaryGeometry", true},
                                      {"UseManualGeometry", false},
                                      {"ExtendVelocityField", true},
                                      {"ExtraLocs", 2},
                                      {"OutputVelocityinDepth", true},
                                      {"SimpleDepthInterval", AlongBin},
                                      {"MaximumDepth", 100}})
        .Link<SbSeismicFile>({{"FileName", "midpoints.sgy"}});
    return RequireCompleted(job.Run());
}

/// The largest difference in milliseconds between the tables and straight rays from their sources.
double WorstStraightRayError(const JobOutput& tables, const std::vector<Place>& places, float depthInterval)
{
    double worst = 0;
    for (std::size_t record = 0; record < places.size(); ++record)
        for (const SeismicTrace& trace : tables.Records.at(record))
            for (int s = 0; s < trace.SampleCount(); ++s) {
                const double distance =
                    std::hypot(trace.Header.CmpEasting - places[record].Easting,
                               trace.Header.CmpNorthing - places[record].Northing, s * double{depthInterval});
                worst = std::max(worst, std::abs(trace.Samples()[s] - 1000 * distance / SurveyVelocity));
            }
    return worst;
}

} // namespace

// The field made on midpoints that miss lines 5 and 8 has no records for them: each record stands at its
// own line, the lines between are filled, and the tables hold straight-ray times as on the full survey.
TEST(FiniteDifferencesRayTracing, ACubeThatMissesLinesHoldsStraightRayTimes)
{
    const std::vector<Place> places = {{1, 50, 100}, {2, 75, 175}, {3, 100, 125}};
    const Settings settings{
        {"RayTraceSources", true}, {"DefineGridSpacing", true}, {"DefinedGridSpacing", 12.5}};
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing);
        TestJob job(SurveyType::ThreeD, SurveyOfBins);
        const JobOutput field = FieldOnMidpoints(job, missing ? std::vector{5, 8} : std::vector<int>{});
        std::vector<float> lines;
        for (const SeismicRecord& record : field.Records)
            lines.push_back(record[0].Header.CmpLine);
        EXPECT_EQ(std::ranges::find(lines, 5.0F) != lines.end(), !missing);
        EXPECT_NE(std::ranges::find(lines, 6.0F), lines.end());

        job.NewFlow().Then<SbFiniteDifferencesRayTracing>(settings);
        LinkModel(job, field, Positions(places));
        const JobOutput tables = RequireCompleted(job.Run());
        ASSERT_EQ(tables.Records.size(), places.size());
        EXPECT_EQ(tables.Description.TracesPerRecord, field.Description.TracesPerRecord * int(lines.size()));
        EXPECT_LT(WorstStraightRayError(tables, places, field.Description.SampleInterval), 4);
        if (missing) {
            EXPECT_THAT(tables.Console, HasSubstr("has no record for CMP line 5, 8: the velocities there"));
        }
    }
}

// Records whose lines do not lie whole line steps apart cannot be placed: lines 2 and 4 lie two apart, lines
// 4 and 7 three.
TEST(FiniteDifferencesRayTracing, RefusesACubeWhoseLinesAreNoWholeStepsApart)
{
    TestData cube = Cube(20, 20, 2000);
    cube.Change([](SeismicTrace& trace) {
        constexpr float Lines[CubeLines] = {2, 4, 7, 9, 11};
        trace.Header.CmpLine = Lines[static_cast<int>(trace.Header.CmpLine) - 1];
    });
    TestJob job;
    const JobOutput refused = RunTables(job, cube, {{1, 40, 40}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("trace 1 of record 3 of "));
    EXPECT_THAT(refused.Console,
                HasSubstr("\"Velocity-field File\" port: CMP line 7, record 2's 4, the lines lying 2 apart"));
}

// Without the coordinates in the prestack data's index every position would lie at the cube's first trace.
TEST(FiniteDifferencesRayTracing, PositionsThatTheIndexLacksAreRefusedNamingItsColumns)
{
    TestData stations = Positions({{1, 40, 40}, {2, 60, 60}});
    for (const TraceHeaderKey key : {TraceHeaderKey::ReceiverEasting, TraceHeaderKey::ReceiverNorthing})
        stations.Description.HeaderKeys.RemoveKey(key);
    TestJob job;
    job.NewFlow().Then<SbFiniteDifferencesRayTracing>();
    LinkModel(job, Cube(20, 20, 2000), stations);
    const JobOutput refused = job.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("does not hold Receiver easting, Receiver northing, which give the "
                          "receiver positions"));
    EXPECT_THAT(refused.Console,
                HasSubstr("Segy Import step that sets IndexReceiverEasting, IndexReceiverNorthing on"));

    // The source tables read other columns, which the index holds.
    TestJob sources;
    EXPECT_EQ(RequireCompleted(RunTables(sources, Cube(20, 20, 2000), {{1, 40, 40}, {2, 60, 60}},
                                         {{"RayTraceSources", true}}))
                  .Records.size(),
              2U);
}
