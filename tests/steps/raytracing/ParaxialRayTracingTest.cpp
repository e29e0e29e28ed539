#include "RayModels.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/velocity/SbCreateVelocityField.h"
#include "support/flow/FlowBuilder.h"
#include "voklib/segy/SegyIndex.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// A kilometre of line, 25 m between traces and depth samples.
const GradientMedium Gradient{.SurfaceVelocity = 2000, .Gradient = 0.5};
constexpr int Traces = 41;
constexpr float Interval = 25;

JobOutput Trace(TestJob& job, const std::vector<Station>& stations, Settings settings,
                const GradientMedium& medium = Gradient, int threads = 1)
{
    settings.insert(settings.begin(), {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}});
    job.NewFlow().Then<Sb2DParaxialRayTracing>(settings);
    LinkModel(job, VelocityField(medium, Traces, Interval, Traces, Interval), Stations(stations));
    return job.Run(threads);
}

/// The largest relative error of the reached nodes, and how many were reached.
std::pair<double, int> CompareWithMedium(const JobOutput& tables, int record, const GradientMedium& medium,
                                         double sourceDepth = 0)
{
    double largest = 0;
    int reached = 0;
    for (const SeismicTrace& trace : tables.Records.at(record)) {
        const TraceHeaderValues& header = trace.Header;
        for (int sample = 1; sample < trace.SampleCount(); ++sample) {
            const double milliseconds = trace.Samples()[sample];
            const double depth = sample * double{Interval};
            if (milliseconds >= 1e11 || depth <= sourceDepth)
                continue;
            const double expected =
                1000 * medium.Traveltime(header.UserDefined1, sourceDepth, header.Offset, depth);
            largest = std::max(largest, std::abs(milliseconds - expected) / expected);
            ++reached;
        }
    }
    return {largest, reached};
}

} // namespace

TEST(ParaxialRayTracing, TablesOfAGradientMediumHoldItsTraveltimes)
{
    TestJob job;
    // Out of order, and the last two within the merge tolerance of 12.6 of each other.
    const JobOutput tables =
        RequireCompleted(Trace(job,
                               {{.Line = 1, .Location = 30, .Easting = 750},
                                {.Line = 1, .Location = 10, .Easting = 250},
                                {.Line = 1, .Location = 20, .Easting = 500},
                                {.Line = 1, .Location = 21, .Easting = 510}},
                               {{"RayTraceSources", false}, {"NbrOfRays", 121}, {"IncTakeOffAngle", 1}}));

    const DatasetDescription& data = tables.Description;
    EXPECT_EQ(data.Kind, DatasetKind::ReceiverTraveltimes);
    EXPECT_EQ(data.SortKeys,
              (DataSortKeys{TraceHeaderKey::ReceiverLine, TraceHeaderKey::ReceiverLocation,
                            TraceHeaderKey::Offset, TraceHeaderKey::None, RecordFlag::OnSecondary}));
    EXPECT_EQ(data.TracesPerRecord, Traces);
    EXPECT_EQ(data.SamplesPerTrace, Traces);
    EXPECT_EQ(data.SampleInterval, Interval);
    EXPECT_EQ(data.RecordLength(), Traces * Interval);
    ASSERT_EQ(tables.Records.size(), 3U);

    const std::optional<TableGrid> grid = TableGridOf(data);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->FirstPositionOffset, 250);
    EXPECT_EQ(grid->PositionSpacing, 250);
    EXPECT_EQ(grid->FirstLateral, 0);
    EXPECT_EQ(grid->LateralInterval, Interval);

    for (int record = 0; record < 3; ++record) {
        const SeismicTrace& trace = tables.Trace(record, 7);
        EXPECT_EQ(trace.Header.ReceiverLocation, 10.0F * (record + 1));
        EXPECT_EQ(trace.Header.SourceEasting, 250.0 * (record + 1));
        EXPECT_EQ(trace.Header.UserDefined1, 250.0F * (record + 1));
        EXPECT_EQ(trace.Header.Offset, 7 * Interval);
        EXPECT_EQ(trace.Header.CmpEasting, 7 * Interval);
        EXPECT_EQ(trace.Header.CmpLocation, 8);

        const auto [error, reached] = CompareWithMedium(tables, record, Gradient);
        EXPECT_LT(error, 1e-3) << record;
        EXPECT_GT(reached, Traces * Traces / 2) << record;
    }
}

TEST(ParaxialRayTracing, SourceTablesOfAConstantVelocityAreStraightRayTimes)
{
    TestJob job;
    const GradientMedium constant{.SurfaceVelocity = 2500};
    const JobOutput tables = RequireCompleted(Trace(
        job, {{.Location = 1, .Easting = 500}}, {{"RayTraceSources", true}, {"Eikonal", false}}, constant));
    EXPECT_EQ(tables.Description.Kind, DatasetKind::SourceTraveltimes);
    EXPECT_EQ(tables.Description.SortKeys.Primary, TraceHeaderKey::SourceLine);
    ASSERT_EQ(tables.Records.size(), 1U);
    const auto [error, reached] = CompareWithMedium(tables, 0, constant);
    EXPECT_LT(error, 1e-5);
    // The default fan of 60 rays from -60 degrees leaves the corners at the top unreached.
    EXPECT_GT(reached, Traces * Traces / 3);
    EXPECT_EQ(tables.Trace(0, 0).Samples()[1], double{UnreachedTableTime});
}

TEST(ParaxialRayTracing, ShadowZonesAreFilledDownward)
{
    TestJob job;
    const GradientMedium constant{.SurfaceVelocity = 2500};
    const JobOutput tables = RequireCompleted(
        Trace(job, {{.Location = 1, .Easting = 500}}, {{"NbrOfRays", 11}, {"IncTakeOffAngle", 2}}, constant));
    // The narrow fan reaches below the source; the eikonal pass carries times down the sides.
    const std::span<const double> edge = tables.Trace(0, 0).Samples();
    EXPECT_EQ(edge[0], double{UnreachedTableTime});
    EXPECT_LT(edge.back(), 1e11);
    EXPECT_GT(edge.back(), 1000 * constant.Traveltime(500, 0, 0, 1000) * 0.95);
    EXPECT_LT(edge.back(), 1000 * constant.Traveltime(500, 0, 0, 1000) * 1.02);
}

TEST(ParaxialRayTracing, RefusesWhatItCannotTrace)
{
    struct Case
    {
        const char* Name;
        std::vector<Station> Stations;
        Settings Parameters;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"positions beyond the field",
         {{.Location = 1, .Easting = -50}, {.Location = 2, .Easting = 200}},
         {},
         "Source lies outside of specified velocity grid"},
        {"positions beyond the field, both named",
         {{.Location = 1, .Easting = -50}, {.Location = 2, .Easting = 200}},
         {},
         "linked to its \"Prestack data\" port: positions along the line -50 to 200 m, the velocity field's "
         "traces' 0 to "},
        {"table beyond the field",
         {{.Location = 1, .Easting = 200}},
         {{"TimeTabGeom", true}, {"FirstDepthSampleInTime", 990}, {"DepthIntervalInTime", 5}},
         "must be not less than 3"},
        {"a node interval beyond the field, named",
         {{.Location = 1, .Easting = 200}},
         {{"TimeTabGeom", true}, {"LateralIntervalInTime", 1e9}},
         "LateralIntervalInTime 1e+09 and DepthIntervalInTime 0, from FirstLateralSampleInTime 0 and "
         "FirstDepthSampleInTime 0, give 0 lateral and 40 depth samples"},
        {"a single position at the last trace", {{.Location = 1, .Easting = 1000}}, {}, "no spacing"},
        {"a window of no width",
         {{.Location = 1, .Easting = 200}},
         {{"SetApertureX", true}, {"ApertureX", -100}},
         "ApertureX must be above 0, not -100."},
        // The slowest velocity, 2000 m/s at the surface, crosses the field's 1414 m in 0.7 s.
        {"a time step that leaves the field",
         {{.Location = 1, .Easting = 200}},
         {{"TimeSampleInterval", 1e9}},
         "TimeSampleInterval 1e+09 s carries a ray 2e+12 in one step at the velocity field's slowest velocity, "
         "2000, beyond the field's extent, 1414.21: no ray would reach a node of the tables"},
        {"emergence angles that leave no angle",
         {{.Location = 1, .Easting = 200}},
         {{"MinEmergenceAngle", 90}, {"MaxEmergenceAngle", 0}},
         "MinEmergenceAngle 90 and MaxEmergenceAngle 0, read as 90 and 90 degrees, leave no angle at which a ray "
         "goes on"},
    };
    for (const Case& test : cases) {
        TestJob job;
        const JobOutput output = Trace(job, test.Stations, test.Parameters);
        EXPECT_TRUE(output.Failed()) << test.Name;
        EXPECT_THAT(output.Console, HasSubstr(test.Message)) << test.Name;
    }
}

// A ray ends where it leaves the field: time steps far beyond that cost nothing, and a whole circle of
// rays is traced, as is a fan that turns beyond it, whose further rays repeat the first ones.
TEST(ParaxialRayTracing, StepsThatNoRayTakesChangeNothing)
{
    const std::vector<Station> stations{{.Location = 1, .Easting = 500}};
    TestJob job;
    const JobOutput tables = RequireCompleted(Trace(job, stations, {}));
    TestJob longer;
    const JobOutput allowed = RequireCompleted(Trace(longer, stations, {{"NumberOfTimeSamples", 1 << 24}}));
    ASSERT_EQ(allowed.Records.size(), tables.Records.size());
    for (int trace = 0; trace < tables.Records.at(0).TraceCount(); ++trace)
        EXPECT_EQ(allowed.Samples(0, trace), tables.Samples(0, trace));
    TestJob circle;
    RequireCompleted(Trace(circle, stations, {{"NbrOfRays", 181}}));
    // Beyond it, the rays are read as the circle, which gives the circle's tables.
    TestJob whole, beyond;
    const JobOutput circleTables = RequireCompleted(Trace(whole, stations, {{"NbrOfRays", 180}}));
    const JobOutput repeated = RequireCompleted(Trace(beyond, stations, {{"NbrOfRays", 1 << 24}}));
    EXPECT_THAT(repeated.Console,
                HasSubstr("NbrOfRays 16777216 at 2 degrees apart turn the fan beyond a full "
                          "circle, whose further rays repeat the first ones: 180 rays are "
                          "traced"));
    ASSERT_EQ(repeated.Records.size(), circleTables.Records.size());
    for (int trace = 0; trace < circleTables.Records.at(0).TraceCount(); ++trace)
        EXPECT_EQ(repeated.Samples(0, trace), circleTables.Samples(0, trace));
}

TEST(ParaxialRayTracing, KeepsThePositionsThatTheFieldHolds)
{
    TestJob job;
    const JobOutput tables = RequireCompleted(Trace(job,
                                                    {{.Location = 1, .Easting = 400},
                                                     {.Location = 2, .Easting = 700},
                                                     {.Location = 3, .Easting = 1000},
                                                     {.Location = 4, .Easting = 1300}},
                                                    {}));
    EXPECT_THAT(tables.Console, HasSubstr("Only 3 sorces will be used"));
    EXPECT_THAT(tables.Console, HasSubstr("stations.sgy, linked to its \"Prestack data\" port, 1300 m: those "
                                          "past it get no table"));
    EXPECT_EQ(tables.Records.size(), 3U);
}

// A line that lacks a station within it gives the whole line's tables: the missing station gets the table
// of its place, and every other its own, at the places that the description gives.
TEST(ParaxialRayTracing, ALineWithAGapGivesTheWholeLinesTables)
{
    std::vector<Station> whole;
    for (int location = 1; location <= 7; ++location)
        whole.push_back({.Location = static_cast<float>(location), .Easting = 100.0 * location});
    std::vector<Station> gap = whole;
    gap.erase(gap.begin() + 3);
    TestJob full, lacking;
    const JobOutput expected = RequireCompleted(Trace(full, whole, {}));
    const JobOutput tables = RequireCompleted(Trace(lacking, gap, {}));
    EXPECT_THAT(tables.Console,
                HasSubstr("lack 1 of the places at the line's spacing, 100 m, which get tables "
                          "between their neighbours: 1 4."));
    const std::optional<TableGrid> grid = TableGridOf(tables.Description);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->PositionCount, 7);
    EXPECT_EQ(grid->FirstPositionOffset, 100);
    EXPECT_EQ(grid->PositionSpacing, 100);
    ASSERT_EQ(tables.Records.size(), expected.Records.size());
    for (std::size_t record = 0; record < expected.Records.size(); ++record) {
        SCOPED_TRACE(record);
        ASSERT_EQ(tables.Records[record].TraceCount(), expected.Records[record].TraceCount());
        for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace) {
            EXPECT_EQ(tables.Records[record][trace].Header, expected.Records[record][trace].Header);
            EXPECT_EQ(tables.Samples(static_cast<int>(record), trace),
                      expected.Samples(static_cast<int>(record), trace));
        }
    }
}

// A line of three positions that lacks one within it holds as many neighbours a gap apart as a spacing
// apart: it gives the whole line's tables too.
TEST(ParaxialRayTracing, AShortLineWithAGapGivesTheWholeLinesTables)
{
    std::vector<Station> whole;
    for (int location = 1; location <= 4; ++location)
        whole.push_back({.Location = static_cast<float>(location), .Easting = 100.0 * location});
    TestJob full;
    const JobOutput expected = RequireCompleted(Trace(full, whole, {}));
    for (const std::size_t lacked : {1U, 2U}) {
        SCOPED_TRACE(lacked);
        std::vector<Station> gap = whole;
        gap.erase(gap.begin() + static_cast<std::ptrdiff_t>(lacked));
        TestJob lacking;
        const JobOutput tables = RequireCompleted(Trace(lacking, gap, {}));
        EXPECT_THAT(tables.Console, HasSubstr("lack 1 of the places at the line's spacing, 100 m, which get "
                                              "tables between their neighbours: 1 " +
                                              std::to_string(lacked + 1) + "."));
        ASSERT_EQ(tables.Records.size(), expected.Records.size());
        for (std::size_t record = 0; record < expected.Records.size(); ++record)
            for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace)
                EXPECT_EQ(tables.Samples(static_cast<int>(record), trace),
                          expected.Samples(static_cast<int>(record), trace))
                    << record << " " << trace;
    }
}

// Positions off the places of the line's spacing by more than a fifth of it are refused, naming the
// position, its place, where the spacing places it and the port: their tables would be described at places
// that they do not lie at.
TEST(ParaxialRayTracing, RefusesPositionsOffTheLinesSpacing)
{
    std::vector<Station> stations;
    for (const int location : {1, 2, 3, 4, 5, 6, 7})
        stations.push_back({.Location = static_cast<float>(location), .Easting = 100.0 * location});
    stations[3].Easting = 440;
    TestJob job;
    const JobOutput refused = Trace(job, stations, {});
    ASSERT_TRUE(refused.Failed());
    EXPECT_THAT(
        refused.Console,
        HasSubstr("the receiver positions do not lie at one spacing along the line, 100 m from the first at "
                  "100 m: position 4 of 7, 1 4 (easting 440, northing 0): trace 4 of record 1 of " +
                  job.Project.Path("Seismic/stations.sgy").toStdString() +
                  ", linked to its \"Prestack data\" port: place along the line 440 m, the nearest at the "
                  "line's spacing 400 m;"));
    // Within a fifth of the spacing, it keeps its place.
    stations[3].Easting = 415;
    TestJob kept;
    EXPECT_EQ(RequireCompleted(Trace(kept, stations, {})).Records.size(), 7U);
}

// A field whose eastings fall while its CMP numbers rise is taken from its last trace: every position has
// its table, of straight-ray times from its own place, and the table traces carry the CMPs at their places.
TEST(ParaxialRayTracing, AFieldWhoseCoordinatesRunTheOtherWayGivesEveryPosition)
{
    const GradientMedium constant{.SurfaceVelocity = 2500};
    TestData field = VelocityField(constant, Traces, Interval, Traces, Interval);
    field.Change([](SeismicTrace& trace) {
        trace.Header.CmpEasting = (Traces - 1) * double{Interval} - trace.Header.CmpEasting;
    });
    std::vector<Station> stations;
    for (int k = 0; k < 5; ++k)
        stations.push_back({.Location = static_cast<float>(k + 1), .Easting = 200.0 + 150 * k});
    TestJob job;
    job.NewFlow().Then<Sb2DParaxialRayTracing>({{"NumberOfTimeSamples", 1000},
                                                {"TimeSampleInterval", 0.002},
                                                {"RayTraceSources", true},
                                                {"NbrOfRays", 121},
                                                {"FirstTakeOffAngle", -89},
                                                {"IncTakeOffAngle", 1.5}});
    LinkModel(job, field, Stations(stations));
    const JobOutput tables = RequireCompleted(job.Run());
    EXPECT_THAT(tables.Console, HasSubstr("The velocity field's CMP coordinates run against the source "
                                          "positions: the tables' lateral places count from its last trace, "
                                          "CMP 1/41."));
    ASSERT_EQ(tables.Records.size(), 5U);
    for (int record = 0; record < 5; ++record) {
        EXPECT_FLOAT_EQ(tables.Trace(record, 0).Header.UserDefined1, 200 + 150 * record) << record;
        const auto [error, reached] = CompareWithMedium(tables, record, constant);
        EXPECT_LT(error, 1e-4) << record;
        EXPECT_GT(reached, Traces * Traces / 3) << record;
        for (int node = 0; node < Traces; ++node) {
            const TraceHeaderValues& header = tables.Trace(record, node).Header;
            ASSERT_DOUBLE_EQ(header.CmpEasting, node * double{Interval}) << node;
            ASSERT_EQ(header.CmpLocation, Traces - node) << node;
        }
    }
}

// Tables twice as fine as the field: each node carries the CMP coordinates of its own place, between two
// velocity traces where it lies between them.
TEST(ParaxialRayTracing, NodesOfTablesFinerThanTheFieldLieAtTheirOwnPlaces)
{
    TestJob job;
    const JobOutput tables = RequireCompleted(
        Trace(job, {{.Location = 1, .Easting = 500}},
              {{"RayTraceSources", true}, {"TimeTabGeom", true}, {"LateralIntervalInTime", Interval / 2}}));
    ASSERT_EQ(tables.Records.at(0).TraceCount(), 2 * (Traces - 1));
    for (int node = 0; node < tables.Records.at(0).TraceCount(); ++node) {
        const TraceHeaderValues& header = tables.Trace(0, node).Header;
        ASSERT_NEAR(header.CmpEasting, header.Offset, 1e-3) << node;
        ASSERT_NEAR(header.Offset, node * Interval / 2, 1e-3) << node;
    }
}

TEST(ParaxialRayTracing, RefusesAFieldWithoutVelocitiesOrCoordinates)
{
    TestJob job;
    const JobOutput output = Trace(job, {{.Location = 1, .Easting = 500}}, {}, {.SurfaceVelocity = 0});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console,
                HasSubstr("the velocity field holds velocities above 0 alone: trace 1 of record 1 of "));
    EXPECT_THAT(output.Console,
                HasSubstr("linked to its \"Velocity-field File\" port: velocity at 0 m 0, the ray "
                          "tracing's above 0"));

    TestData field = VelocityField(Gradient, Traces, Interval, Traces, Interval);
    field.Change([](SeismicTrace& trace) { trace.Header.CmpEasting = trace.Header.Offset = 0; });
    job.NewFlow().Then<Sb2DParaxialRayTracing>();
    LinkModel(job, field, Stations({{.Location = 1, .Easting = 500}, {.Location = 2, .Easting = 600}}));
    const JobOutput unplaced = job.Run();
    EXPECT_TRUE(unplaced.Failed());
    EXPECT_THAT(unplaced.Console,
                HasSubstr("do not advance along the line, nor do their offsets: trace 41 of "
                          "record 1 of "));
    EXPECT_THAT(unplaced.Console,
                HasSubstr("linked to its \"Velocity-field File\" port: distance from trace 1 0 m, "
                          "the ray tracing's more than 0 m; set SetCmpInterval"));
}

// Create Velocity Field lays a line of its own out with no map coordinates: every CMP easting is 0, and
// the distance along the line stands in Offset. The tables follow the line, with and without the interval
// given.
TEST(ParaxialRayTracing, TracesAFieldMadeOnAManualLine)
{
    const GradientMedium constant{.SurfaceVelocity = 2500};
    for (const bool interval : {false, true}) {
        SCOPED_TRACE(interval);
        TestJob job;
        job.NewFlow().Then<SbCreateVelocityField>({{"UseManualGeometry", true},
                                                   {"UseCakelayeredModel", true},
                                                   {"NbrOfLateralSamples", Traces},
                                                   {"LateralInterval", Interval},
                                                   {"NbrOfDepthSamples", Traces},
                                                   {"DepthInterval", Interval},
                                                   {"UseCMPLine", false},
                                                   {"UseCMPLoc", true},
                                                   {"NbrOfCakeLayers", 1},
                                                   {"CakeVelocity1", constant.SurfaceVelocity}});
        const JobOutput field = RequireCompleted(job.Run());
        ASSERT_EQ(field.Trace(0, Traces - 1).Header.CmpEasting, 0);

        job.NewFlow().Then<Sb2DParaxialRayTracing>({{"NumberOfTimeSamples", 1000},
                                                    {"TimeSampleInterval", 0.002},
                                                    {"RayTraceSources", true},
                                                    {"Eikonal", false},
                                                    {"SetCmpInterval", interval},
                                                    {"CmpInterval", Interval}});
        LinkModel(job, field, Stations({{.Location = 1, .Easting = 500}, {.Location = 2, .Easting = 750}}));
        const JobOutput tables = RequireCompleted(job.Run());
        ASSERT_EQ(tables.Records.size(), 2U);
        EXPECT_EQ(tables.Description.TracesPerRecord, Traces);
        for (int record = 0; record < 2; ++record) {
            EXPECT_EQ(tables.Trace(record, 0).Header.UserDefined1, 500 + 250 * record);
            EXPECT_EQ(tables.Trace(record, Traces - 1).Header.Offset, (Traces - 1) * Interval);
            const auto [error, reached] = CompareWithMedium(tables, record, constant);
            EXPECT_LT(error, 1e-5) << record;
            EXPECT_GT(reached, Traces * Traces / 3) << record;
        }
    }
}

namespace {

/// The traveltime tables of one source at 500 m, traced through `field` by a flow of the job's.
template <class Field>
JobOutput SourceTablesThrough(TestJob& job, const Field& field)
{
    job.NewFlow().Then<Sb2DParaxialRayTracing>({{"NumberOfTimeSamples", 1000},
                                                {"TimeSampleInterval", 0.002},
                                                {"RayTraceSources", true},
                                                {"Eikonal", false}});
    LinkModel(job, field, Stations({{.Location = 1, .Easting = 500}}));
    return RequireCompleted(job.Run());
}

} // namespace

// The velocity traces lie along the line at the distances between their CMP coordinates: a field that lacks
// a CMP gives the whole field's tables, its nodes at the line's spacing, and the console names the gap.
TEST(ParaxialRayTracing, AFieldThatLacksACmpGivesTheWholeFieldsTables)
{
    TestData field = VelocityField(Gradient, Traces, Interval, Traces, Interval);
    field.Records[0].RemoveTrace(20);
    field.UpdateDescription();
    TestJob job;
    const JobOutput tables = SourceTablesThrough(job, field);
    ASSERT_EQ(tables.Records.size(), 1U);
    EXPECT_EQ(tables.Description.TracesPerRecord, Traces);
    EXPECT_EQ(tables.Trace(0, Traces - 1).Header.Offset, (Traces - 1) * Interval);
    const auto [error, reached] = CompareWithMedium(tables, 0, Gradient);
    EXPECT_LT(error, 0.01);
    EXPECT_GT(reached, Traces * Traces / 3);
    EXPECT_THAT(tables.Console,
                HasSubstr("has no trace between CMP 19 and CMP 21, 50 apart on a line of traces 25 "
                          "apart: the velocities that run between theirs fill the 1 places"));
}

// Create Velocity Field makes its field in depth below a datum at the highest elevation, which its first
// sample's value gives: the ray tracing takes that sample as the surface, as of a field from 0 m.
TEST(ParaxialRayTracing, TracesAFieldMadeInDepthBelowItsDatum)
{
    const GradientMedium constant{.SurfaceVelocity = 2500};
    TestData geometry = VelocityField(constant, Traces, Interval, 10, 4);
    geometry.Description.Kind = DatasetKind::Stack;
    geometry.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.SourceEasting = trace.Header.ReceiverEasting = trace.Header.CmpEasting;
        trace.Header.SourceElevation = trace.Header.ReceiverElevation = 172;
    });
    TestJob job;
    SaveDataset(job.Project, "geometry.sgy", geometry);
    job.NewFlow()
        .Then<SbCreateVelocityField>({{"UseAuxiliaryGeometry", true},
                                      {"UseManualGeometry", false},
                                      {"OutputVelocityinDepth", true},
                                      {"SimpleDepthInterval", Interval},
                                      {"MaximumDepth", (Traces - 1) * Interval},
                                      {"LateralSmoothingOperator", 0},
                                      {"DepthSmoothingOperator", 0},
                                      {"UseCakelayeredModel", true},
                                      {"UseVelocitypicks", false},
                                      {"NbrOfCakeLayers", 1},
                                      {"CakeDepthSample1", 0},
                                      {"CakeVelocity1", constant.SurfaceVelocity}})
        .Link<SbSeismicFile>({{"FileName", "geometry.sgy"}});
    const JobOutput field = RequireCompleted(job.Run());
    ASSERT_FLOAT_EQ(field.Description.StartValue, 172);

    const JobOutput tables = SourceTablesThrough(job, field);
    ASSERT_EQ(tables.Records.size(), 1U);
    const auto [error, reached] = CompareWithMedium(tables, 0, constant);
    EXPECT_LT(error, 1e-5);
    EXPECT_GT(reached, Traces * Traces / 3);
}

// The rays of one fan are shared among the job's threads: at any thread count the table is the same.
TEST(ParaxialRayTracing, AFanSharedAmongThreadsGivesTheSameTable)
{
    const Settings fan{{"RayTraceSources", true}, {"NbrOfRays", 3000}, {"IncTakeOffAngle", 0.1}};
    TestJob alone, shared;
    const JobOutput one = RequireCompleted(Trace(alone, {{.Location = 1, .Easting = 500}}, fan, Gradient, 1));
    const JobOutput four =
        RequireCompleted(Trace(shared, {{.Location = 1, .Easting = 500}}, fan, Gradient, 4));
    ASSERT_EQ(one.Records.size(), 1U);
    ASSERT_EQ(four.Records.size(), 1U);
    ASSERT_EQ(one.Records[0].TraceCount(), four.Records[0].TraceCount());
    for (int t = 0; t < one.Records[0].TraceCount(); ++t)
        ASSERT_EQ(one.Samples(0, t), four.Samples(0, t)) << t;
}

TEST(ParaxialRayTracing, SourcesLieOnTheRecordingSurface)
{
    TestJob job;
    TestData field = VelocityField(Gradient, Traces, Interval, Traces, Interval);
    field.Change([](SeismicTrace& trace) { trace.Header.ReceiverElevation = -100; });
    job.NewFlow().Then<Sb2DParaxialRayTracing>(
        {{"NumberOfTimeSamples", 1000},
         {"NbrOfRays", 121},
         {"IncTakeOffAngle", 1},
         {"RecordSurface", true},
         {"SrcElevationHeaderValue", TraceHeaderKey::ReceiverElevation}});
    LinkModel(job, field, Stations({{.Location = 1, .Easting = 300}, {.Location = 2, .Easting = 600}}));
    const JobOutput tables = RequireCompleted(job.Run());
    ASSERT_EQ(tables.Records.size(), 2U);
    for (int record = 0; record < 2; ++record) {
        const auto [error, reached] = CompareWithMedium(tables, record, Gradient, 100);
        EXPECT_LT(error, 1e-3) << record;
        EXPECT_GT(reached, Traces * Traces / 3) << record;
    }
}

// A header that puts the surface below the field leaves no node that a ray from a position could reach.
TEST(ParaxialRayTracing, RefusesPositionsThatTheSurfaceLaysBelowTheField)
{
    TestJob job;
    TestData field = VelocityField(Gradient, Traces, Interval, Traces, Interval);
    field.Change([](SeismicTrace& trace) { trace.Header.ReceiverElevation = trace.Header.CmpEasting + 600; });
    job.NewFlow().Then<Sb2DParaxialRayTracing>(
        {{"NumberOfTimeSamples", 1000},
         {"RecordSurface", true},
         {"SrcElevationHeaderValue", TraceHeaderKey::ReceiverElevation}});
    LinkModel(job, field, Stations({{.Location = 1, .Easting = 300}, {.Location = 2, .Easting = 600}}));
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Failed());
    EXPECT_THAT(job.Console.Text(),
                HasSubstr("the receiver position 2, 1 2 (easting 600, northing 0), lies on the recording "
                          "surface that Receiver elevation of the velocity field "));
    EXPECT_THAT(
        job.Console.Text(),
        HasSubstr("below its last depth: no ray from it would reach the tables: trace 2 of record 1 of " +
                  job.Project.Path("Seismic/stations.sgy").toStdString() +
                  ", linked to its \"Prestack data\" port: depth 1200 m, the field's last depth 1000 m"));
}

// Positions that give the tables no spacing are refused naming the record and trace of the position, and
// where it lies against where it must.
TEST(ParaxialRayTracing, RefusesPositionsWithoutASpacingNamingTheirTrace)
{
    const struct
    {
        std::vector<Station> Stations;
        float GroupInterval;
        std::string Told;
    } cases[] = {
        {{{.Location = 1, .Easting = (Traces - 1) * double{Interval}}},
         25,
         "the positions have no spacing: a single one lies within 1 of the last velocity trace: trace 1 of "
         "record 1 of STATIONS: distance from the velocity field's last trace 0 m, the ray tracing's more "
         "than 1 m"},
        // Below a group interval of 0 no two traces are taken for one station.
        {{{.Location = 1, .Easting = 500}, {.Location = 2, .Easting = 500}},
         -1,
         "the positions have no spacing: the first and the last lie at one place: trace 2 of record 1 of "
         "STATIONS: place easting 500, northing 0, the first position's easting 500, northing 0 (trace 1 of "
         "record 1)"},
    };
    for (const auto& refused : cases) {
        TestJob job;
        job.NewFlow().Then<Sb2DParaxialRayTracing>({{"NumberOfTimeSamples", 1000}});
        LinkModel(job, VelocityField(Gradient, Traces, Interval, Traces, Interval),
                  Stations(refused.Stations, refused.GroupInterval));
        ASSERT_TRUE(job.Run().Failed()) << refused.Told;
        QString told = QString::fromStdString(refused.Told);
        told.replace("STATIONS",
                     job.Project.Path("Seismic/stations.sgy") + ", linked to its \"Prestack data\" port");
        EXPECT_THAT(job.Console.Text(), HasSubstr(told.toStdString()));
    }
}

// Settings that the step reads in its own way say how, and trace as they are read.
TEST(ParaxialRayTracing, SaysHowItReadsSettingsOutOfTheirRange)
{
    const std::vector<Station> stations{{.Location = 1, .Easting = 200}};
    TestJob job;
    const JobOutput swapped = Trace(job, stations, {{"MinEmergenceAngle", 90}, {"MaxEmergenceAngle", 1}});
    ASSERT_TRUE(swapped.Completed()) << swapped.Console;
    EXPECT_THAT(swapped.Console,
                HasSubstr("MinEmergenceAngle 90 lies above MaxEmergenceAngle 1: the rays end "
                          "outside 1 to 90 degrees"));
    TestJob reference;
    const JobOutput ordered =
        Trace(reference, stations, {{"MinEmergenceAngle", 1}, {"MaxEmergenceAngle", 90}});
    ASSERT_TRUE(ordered.Completed()) << ordered.Console;
    EXPECT_EQ(swapped.Samples(0, 5), ordered.Samples(0, 5));

    TestJob rays;
    const JobOutput defaults = Trace(rays, stations, {{"NbrOfRays", 0}, {"RadiusFactor", -1}});
    ASSERT_TRUE(defaults.Completed()) << defaults.Console;
    EXPECT_THAT(defaults.Console, HasSubstr("NbrOfRays 0 is 1 or below: each fan holds 61 rays"));
    EXPECT_THAT(defaults.Console, HasSubstr("RadiusFactor -1 is not above 0: it is taken as 0.01"));
    // A window that only the aperture's switch reads takes any width without it.
    TestJob wide;
    EXPECT_TRUE(Trace(wide, stations, {{"SetApertureX", false}, {"ApertureX", -100}}).Completed());
}

// The positions come from the prestack data's index, which must hold them: one without their coordinates
// would put every shot at easting and northing 0. Twenty-one shots 50 m apart give one table each where the
// index holds them; indexed without them, or by a Segy Import that indexes no position, the job is refused,
// naming the columns and the flags that add them.
TEST(ParaxialRayTracing, PositionsThatTheIndexLacksAreRefusedNamingItsColumns)
{
    std::vector<Station> shots;
    for (int shot = 0; shot < 21; ++shot)
        shots.push_back({.Line = 1, .Location = float(shot + 1), .Easting = 50.0 * shot});
    const Settings settings{
        {"RayTraceSources", true}, {"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}};
    const TestData field = VelocityField(Gradient, Traces, Interval, Traces, Interval);

    TestJob indexed;
    indexed.NewFlow().Then<Sb2DParaxialRayTracing>(settings);
    LinkModel(indexed, field, Stations(shots));
    EXPECT_EQ(RequireCompleted(indexed.Run()).Records.size(), shots.size());

    TestData withoutCoordinates = Stations(shots);
    for (const TraceHeaderKey key : {TraceHeaderKey::SourceEasting, TraceHeaderKey::SourceNorthing,
                                     TraceHeaderKey::ReceiverEasting, TraceHeaderKey::ReceiverNorthing})
        withoutCoordinates.Description.HeaderKeys.RemoveKey(key);
    TestJob lacking;
    lacking.NewFlow().Then<Sb2DParaxialRayTracing>(settings);
    LinkModel(lacking, field, withoutCoordinates);
    const JobOutput refused = lacking.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("does not hold Source easting, Source northing, which give the "
                                           "source positions"));
    EXPECT_THAT(refused.Console, HasSubstr("Segy Import step that sets IndexSourceEasting, "
                                           "IndexSourceNorthing on"));

    TestJob imported;
    const QString shotFile = SaveDataset(imported.Project, "shots.sgy", Stations(shots));
    ASSERT_TRUE(QFile::remove(SegyIndex::IndexPath(shotFile)));
    imported.NewFlow().Then<SbSegyImport>(ShotByShotImport("shots.sgy"));
    RequireCompleted(imported.Run());
    SaveDataset(imported.Project, "field.sgy", field);
    imported.NewFlow()
        .Then<Sb2DParaxialRayTracing>(settings)
        .Link<SbSeismicFile>({{"FileName", "field.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
    const JobOutput plain = imported.Run();
    EXPECT_TRUE(plain.Failed());
    EXPECT_THAT(plain.Console, HasSubstr("does not hold Source line, Source location, Source easting, "
                                         "Source northing"));
    EXPECT_THAT(plain.Console, HasSubstr("IndexSourceLineNumber, IndexSourceLocationNumber, "
                                         "IndexSourceEasting, IndexSourceNorthing on"));
}

// A prestack dataset whose index holds runs appended out of order names its positions by the records and
// traces that the dataset reads: a gather of CMP 0 appended after that of CMP 1 is its first record, and
// traces appended to the gather of CMP 1 join it in the order of their offsets.
TEST(ParaxialRayTracing, NamesAPositionByTheRecordThatTheDatasetReadsItIn)
{
    struct Case
    {
        float Cmp;
        const char* Named; ///< The trace of the station off the line's spacing, easting 540.
    };
    for (const Case& appendedTo : {Case{0, "trace 1 of record 1"}, Case{1, "trace 2 of record 1"}}) {
        SCOPED_TRACE(appendedTo.Cmp);
        std::vector<Station> stations;
        for (const int location : {1, 2, 3, 4})
            stations.push_back({.Location = static_cast<float>(location), .Easting = 100.0 * location});
        TestJob job;
        job.NewFlow().Then<Sb2DParaxialRayTracing>(
            {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}});
        LinkModel(job, VelocityField(Gradient, Traces, Interval, Traces, Interval), Stations(stations));

        // Two more stations, the first off the line's spacing, at offsets 0 and 100 m.
        TestData appended = Stations({{.Location = 5, .Easting = 540}, {.Location = 6, .Easting = 600}});
        for (SeismicTrace& trace : appended.Records[0])
            trace.Header.Cmp = trace.Header.CmpLocation = appendedTo.Cmp;
        const QString path = job.Project.Path("Seismic/stations.sgy");
        RecordingConsole console;
        {
            DatasetDescription incoming = appended.Description;
            SegyFormat format;
            format.SetDefaults(true);
            incoming.SampleFormatCode = SegyData::WrittenSampleFormat(format);
            SegyData data(&console, path, SegyData::Appending(), incoming);
            ASSERT_TRUE(data.IsValid()) << console.Text();
            data.TallyAppendedTraces();
            ASSERT_TRUE(data.WriteRecord(appended.Records[0]) && data.Close()) << console.Text();
            ASSERT_EQ(data.IndexAppendedTraces(), std::optional(true)) << console.Text();
        }
        {
            SegyData read(&console, path, IndexMode::FullRead);
            ASSERT_TRUE(read.IsValid()) << console.Text();
            SeismicRecord first;
            ASSERT_TRUE(read.ReadRecordAt(first, 1)) << console.Text();
            const int trace = appendedTo.Cmp == 0 ? 0 : 1;
            ASSERT_EQ(first.TraceCount(), appendedTo.Cmp == 0 ? 2 : 6);
            ASSERT_EQ(first[trace].Header.ReceiverEasting, 540);
        }
        const JobOutput refused = job.Run();
        ASSERT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console,
                    HasSubstr(std::string("(easting 540, northing 0): ") + appendedTo.Named + " of " +
                              path.toStdString() + ", linked to its \"Prestack data\" port"));
    }
}
