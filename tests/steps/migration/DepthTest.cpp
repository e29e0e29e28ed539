#include "MigrationModels.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// A shot at 200 m into receivers 0 to 800 m every 10 m over a diffractor at 400 m and 600 m depth in
/// 2000 m/s. Trace 60 has its CMP at 400 m.
TestData Shot()
{
    TestData shot = ShotOverDiffractor(200, 81, 10, 400, 600, 2000);
    NumberStations(shot);
    return shot;
}

std::vector<double> ReceiverPlaces() { return PlacesEvery10(0, 800); }

void LinkTables(TestJob& job, const TestData& sources, const TestData& receivers)
{
    LinkDepthTables(job, sources, receivers);
}

JobOutput Migrate(const TestData& shot, const Settings& settings, float tableStart = 0)
{
    TestJob job;
    job.Input(shot).Then<SbKirchhoffPreStackDepth>(settings);
    LinkTables(job, StraightTables(TableKind::Sources, {200}, LocationEvery10, 2000, tableStart),
               StraightTables(TableKind::Receivers, ReceiverPlaces(), LocationEvery10, 2000, tableStart));
    return job.Run();
}

} // namespace

TEST(KirchhoffPreStackDepth, PointDiffractorImagesAtItsDepthBelowItsCmp)
{
    const Settings grid{{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}};
    const JobOutput image = RequireCompleted(Migrate(Shot(), grid));
    EXPECT_EQ(image.Description.SampleInterval, 10);
    EXPECT_EQ(image.Description.SamplesPerTrace, 100);
    ASSERT_EQ(image.Samples(0, 60).size(), 100U);
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_NEAR(peak.Trace, 60, 1);
    EXPECT_NEAR(peak.Sample, 60, 1);
    // The table time is 0 at the top of the source's own column, which contributes nothing there.
    for (int trace = 0; trace < 81; ++trace)
        for (const double sample : image.Samples(0, trace))
            ASSERT_TRUE(std::isfinite(sample)) << trace;

    // Tables and image that start deeper put sample k at the first depth plus k increments.
    const JobOutput deeper = RequireCompleted(
        Migrate(Shot(), {{"FirstDepth", 100}, {"DepthIncrement", 10}, {"LastDepth", 1000}}, 50));
    EXPECT_EQ(deeper.Description.StartValue, 100);
    const ImagePeak deeperPeak = EnvelopePeak(deeper);
    EXPECT_NEAR(deeperPeak.Trace, 60, 1);
    EXPECT_NEAR(deeperPeak.Sample, 50, 1);
}

TEST(KirchhoffPreStackDepth, DeadTracesAndUnreachedImagesGiveZeroTraces)
{
    TestData shot = Shot();
    shot.Trace(0, 60).Header.TraceType = DeadTraceType;
    shot.Trace(0, 10).Header.CmpLocation = 900; // no table trace there, nor at its place
    shot.Trace(0, 10).Header.CmpEasting = 900;
    const JobOutput image =
        RequireCompleted(Migrate(shot, {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}}));
    EXPECT_EQ(Rms(image.Samples(0, 60)), 0);
    EXPECT_EQ(Rms(image.Samples(0, 10)), 0);
    EXPECT_EQ(image.Trace(0, 10).Header.CmpLocation, 900);
    EXPECT_GT(Rms(image.Samples(0, 59)), 0);
    EXPECT_THAT(image.Console, HasSubstr("1 of the 81 image points of record 1, CMP 1/900 at easting 900 to "
                                         "CMP 1/900 at easting 900, lie at no CMP of the traveltime tables"));
    EXPECT_THAT(image.Console, HasSubstr("linked to its \"Source travel time table\" port, whose CMPs "
                                         "reach from easting 0 to 800: they get no image."));

    // Times of 1e8 ms or more say that no ray arrived.
    TestData unreached = StraightTables(TableKind::Receivers, ReceiverPlaces(), LocationEvery10);
    unreached.Change([](SeismicTrace& trace) {
        for (double& time : trace.Samples())
            time = time > 200 ? 1e8 : time;
    });
    TestJob job;
    job.Input(Shot()).Then<SbKirchhoffPreStackDepth>(
        {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}});
    LinkTables(job, StraightTables(TableKind::Sources, {200}, LocationEvery10), unreached);
    const JobOutput shallow = RequireCompleted(job.Run());
    const std::vector<double> column = shallow.Samples(0, 60);
    EXPECT_EQ(Rms(std::span(column).subspan(45)), 0);
}

// Every record of a table holds a node at each lateral position of the grid: one that lost a node, in its
// middle or at its end, is refused naming the port, the record, the node and the one that stands there in a
// whole record, as the traces at that place would otherwise add nothing to the image. The tables are read
// by CMP, so that the fourth receiver's lost node is the fourth node of the CMP's record.
TEST(KirchhoffPreStackDepth, RefusesATableThatLostANode)
{
    const TestData sources = StraightTables(TableKind::Sources, {200}, LocationEvery10);
    const TestData whole = StraightTables(TableKind::Receivers, ReceiverPlaces(), LocationEvery10);
    const int nodes = whole.Records[0].TraceCount();
    const int positions = static_cast<int>(whole.Records.size());
    for (const int lost : {nodes / 2, nodes - 1}) {
        TestData receivers = whole;
        receivers.Records[3].RemoveTrace(lost);
        receivers.UpdateDescription();
        TestJob job;
        job.Input(Shot()).Then<SbKirchhoffPreStackDepth>({{"LastDepth", 1000}});
        LinkTables(job, sources, receivers);
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Failed()) << lost;
        EXPECT_THAT(output.Console,
                    HasSubstr("every record of the traveltime tables holds a node at each lateral "
                              "position of their grid: trace 4 of record "));
        EXPECT_THAT(
            output.Console,
            HasSubstr(QString("receivers.sgy, linked to its \"Receiver travel time table\" port: Receiver "
                              "Location 5, record 1's 4; nodes %1, record 1's %2")
                          .arg(positions - 1)
                          .arg(positions)
                          .toStdString()));
    }
}

TEST(KirchhoffPreStackDepth, RefusesWhatCannotMigrate)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"FirstDepth", 1000}, {"LastDepth", 1000}},
         "First depth to migrate should be smaller then the last depth: FirstDepth must be below LastDepth"},
        {{{"LastDepth", 1000}, {"DepthIncrement", 0.4}}, "Depth increment has to be atleast 0.5 meter"},
        {{{"LastDepth", 1000}, {"DepthIncrement", 1e9}},
         "DepthIncrement must leave two depths at least from FirstDepth 0 to LastDepth 1000, not 1e+09"},
        {{{"LastDepth", 1000}, {"DepthIncrement", 1000}},
         "DepthIncrement must leave two depths at least from FirstDepth 0 to LastDepth 1000, not 1000"},
        {{{"LastDepth", 1000}, {"LimitDipValue", -1}},
         "The dip limit value sould be between 0 and 90 degrees: LimitDipValue must be from 0 to 90 degrees, not"},
        {{{"LastDepth", 1001}}, "cannot exceed the maximum depth in the travel time tables"},
        {{{"FirstDepth", -10}, {"LastDepth", 1000}}, "cannot be shallower than the first depth"},
    };
    for (const auto& [settings, message] : cases) {
        const JobOutput output = Migrate(Shot(), settings);
        EXPECT_TRUE(output.Failed()) << message;
        EXPECT_THAT(output.Console, HasSubstr(message));
    }

    const auto run = [](const std::function<void(TestJob&)>& link, TestData shot = Shot()) {
        TestJob job;
        job.Input(std::move(shot)).Then<SbKirchhoffPreStackDepth>({{"LastDepth", 1000}});
        link(job);
        return job.Run();
    };
    const TestData sources = StraightTables(TableKind::Sources, {200}, LocationEvery10);
    const TestData receivers = StraightTables(TableKind::Receivers, ReceiverPlaces(), LocationEvery10);
    const JobOutput swapped = run([&](TestJob& job) { LinkTables(job, receivers, sources); });
    EXPECT_THAT(swapped.Console,
                HasSubstr("The first Auxiliary record has to be a Source Travel Times Table(s)!"));
    const JobOutput single = run([&](TestJob& job) {
        SaveDataset(job.Project, "sources.sgy", sources);
        job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}});
    });
    EXPECT_THAT(single.Console, HasSubstr("two traveltime tables must be linked"));
    const JobOutput unsorted = run([&](TestJob& job) {
        SaveDataset(job.Project, "sources.sgy", sources);
        SaveDataset(job.Project, "receivers.sgy", receivers);
        job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}});
        job.Flow.Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    });
    EXPECT_THAT(unsorted.Console, HasSubstr("has to be sorted as: CmpLine / CmpLoc / ReceiverLoc"));

    // Tables of two depth axes: either may be the one traced otherwise, and both are named with both axes.
    const JobOutput deeper = run([&](TestJob& job) {
        LinkTables(job, sources,
                   StraightTables(TableKind::Receivers, ReceiverPlaces(), LocationEvery10, 2000, 20));
    });
    EXPECT_TRUE(deeper.Failed());
    EXPECT_THAT(deeper.Console, HasSubstr("Both source and receiver travel time tables must have the same "
                                          "geometry. record 1 of "));
    EXPECT_THAT(deeper.Console,
                HasSubstr("receivers.sgy, linked to its \"Receiver travel time table\" port: "
                          "depths 101 every 10 m from 20 m, the source tables' 101 every 10 m "
                          "from 0 m; record 1 of "));
    EXPECT_THAT(deeper.Console,
                HasSubstr("sources.sgy, linked to its \"Source travel time table\" port: depths "
                          "101 every 10 m from 0 m, the receiver tables' 101 every 10 m from "
                          "20 m"));

    // A record none of whose receivers the tables hold adds nothing to the image, and is refused.
    TestData away = Shot();
    away.Change([](SeismicTrace& trace) { trace.Header.ReceiverLocation += 1000; });
    const JobOutput unpaired = run([&](TestJob& job) { LinkTables(job, sources, receivers); }, away);
    EXPECT_TRUE(unpaired.Failed());
    EXPECT_THAT(unpaired.Console,
                HasSubstr("the 81 traces of record 1 have no table in the traveltime tables: "
                          "trace "));
    EXPECT_THAT(unpaired.Console,
                HasSubstr("receivers.sgy, linked to its \"Receiver travel time table\" port: "
                          "the nearest receiver location "));

    qint64 fileTrace = 60;
    for (int record = 0; record < 40; ++record)
        fileTrace += receivers.Records.at(record).TraceCount();
    const JobOutput nan = run([&](TestJob& job) {
        LinkTables(job, sources, receivers);
        WriteNotANumber(job.Project, "receivers.sgy", fileTrace, 5);
    });
    EXPECT_THAT(nan.Console, HasSubstr("no number"));

    TestData elsewhere = Shot();
    elsewhere.Change([](SeismicTrace& trace) { trace.Header.SourceLocation = 40; });
    const JobOutput missing = run([&](TestJob& job) { LinkTables(job, sources, receivers); }, elsewhere);
    EXPECT_TRUE(missing.Failed());
    EXPECT_THAT(missing.Console,
                HasSubstr("doesn't contain a record for the folowing source Line/Loc 0/40: record 1 of "));
    EXPECT_THAT(missing.Console,
                HasSubstr("sources.sgy, linked to its \"Source travel time table\" port: the "
                          "nearest source location "));
}

namespace {

/// A velocity field's trace k: its CMP number and easting.
using FieldLayout = std::function<std::pair<float, double>(int)>;

/// CMP location easting / 5 + 1, every 5 m from 0 to 800 m, as the shot's CMPs are numbered.
const FieldLayout AsTheData = [](int k) { return std::pair{static_cast<float>(k + 1), 5.0 * k}; };

/// The tables that the 2-D ray tracing makes in a constant 2000 m/s: a field of `traces` traces laid out by
/// `layout`, depths every 10 m to 1000 m; stations every 10 m. `atDefaults` traces them at the step's
/// defaults, as a user who follows the migration's page does; else with a denser fan and a shorter record.
TestData TracedTables(TableKind kind, const FieldLayout& layout = AsTheData, int traces = 161,
                      bool atDefaults = false)
{
    TestData field = MakeGathers({.Traces = traces, .Samples = 101, .SampleInterval = 10},
                                 [](const TraceHeaderValues&, double) { return 2000.0; });
    field.Change([&](SeismicTrace& trace) {
        const auto [number, easting] = layout(trace.Header.Channel - 1);
        trace.Header.CmpLocation = trace.Header.Cmp = number;
        trace.Header.CmpEasting = easting;
    });
    using enum TraceHeaderKey;
    field.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = 5;

    const std::vector<double> places =
        kind == TableKind::Sources ? std::vector<double>{200} : PlacesEvery10(0, 800);
    const TestData stations = StationsAt(places);

    TestJob job;
    Settings tracing =
        atDefaults
            ? Settings{}
            : Settings{{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}};
    tracing.push_back({"RayTraceSources", kind == TableKind::Sources});
    tracing.push_back({"RayTraceReceivers", kind == TableKind::Receivers});
    job.NewFlow().Then<Sb2DParaxialRayTracing>(tracing);
    SaveDataset(job.Project, "field.sgy", field);
    SaveDataset(job.Project, "stations.sgy", stations);
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "stations.sgy"}});
    return RequireCompleted(job.Run());
}

} // namespace

TEST(KirchhoffPreStackDepth, TablesOfTheRayTracingImageTheDiffractorToo)
{
    TestJob job;
    job.Input(Shot()).Then<SbKirchhoffPreStackDepth>(
        {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}});
    LinkTables(job, TracedTables(TableKind::Sources), TracedTables(TableKind::Receivers));
    const JobOutput image = RequireCompleted(job.Run());
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_NEAR(peak.Trace, 60, 1);
    EXPECT_NEAR(peak.Sample, 60, 2);
}

// The image points take the tables' CMPs at their own places: a field numbered from 1001, or one whose
// eastings run the other way, gives the image of a field numbered as the data. A field with a trace every
// 10 m has no CMP at every other image point, and is refused, naming the CMPs.
TEST(KirchhoffPreStackDepth, TablesAreMatchedToTheImagePointsByPlace)
{
    const auto migrate = [](const FieldLayout& layout, int traces = 161,
                            const std::optional<FieldLayout>& receiverLayout = std::nullopt) {
        TestJob job;
        job.Input(Shot()).Then<SbKirchhoffPreStackDepth>(
            {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}});
        LinkTables(job, TracedTables(TableKind::Sources, layout, traces),
                   TracedTables(TableKind::Receivers, receiverLayout.value_or(layout), traces));
        return job.Run();
    };
    const JobOutput alike = RequireCompleted(migrate(AsTheData));
    const double peak = std::abs(alike.Samples(0, 60)[60]);
    ASSERT_GT(peak, 0);
    const std::vector<std::pair<const char*, FieldLayout>> layouts{
        {"numbered from 1001",
         [](int k) {
             return std::pair{static_cast<float>(k + 1001), 5.0 * k};
         }},
        {"running the other way", [](int k) {
             return std::pair{static_cast<float>(k + 1), 800 - 5.0 * k};
         }}};
    for (const auto& [name, layout] : layouts) {
        const JobOutput image = RequireCompleted(migrate(layout));
        EXPECT_THAT(image.Console, HasSubstr("each image point takes the tables' CMP at its own place"))
            << name;
        for (int trace = 0; trace < 81; ++trace) {
            const std::vector<double> expected = alike.Samples(0, trace), samples = image.Samples(0, trace);
            ASSERT_EQ(samples.size(), expected.size()) << name;
            for (std::size_t z = 0; z < samples.size(); ++z)
                ASSERT_NEAR(samples[z], expected[z], 0.01 * peak) << name << " " << trace << " " << z;
        }
    }

    const JobOutput coarse = migrate(
        [](int k) {
            return std::pair{static_cast<float>(k + 1), 10.0 * k};
        },
        81);
    ASSERT_EQ(coarse.Result, JobResult::Failed);
    EXPECT_THAT(
        coarse.Console,
        HasSubstr("the CMP of the input data lies at none of the CMPs of the traveltime tables: trace 11 "
                  "of record 1 of "));
    EXPECT_THAT(
        coarse.Console,
        HasSubstr(
            "sources.sgy, linked to its \"Source travel time table\" port: the nearest CMP 1/11 at easting "
            "100 and northing 0, the data's CMP 1/22 at easting 105 and northing 0; it lies 5 m from the "
            "nearest, and the tables' CMPs lie 10 m apart"));

    // Tables traced in two fields: the receiver table lacks the source table's CMPs, or holds them
    // elsewhere.
    const JobOutput lacking = migrate(AsTheData, 161, layouts[0].second);
    ASSERT_EQ(lacking.Result, JobResult::Failed);
    EXPECT_THAT(lacking.Console,
                HasSubstr("the two traveltime tables were traced in different velocity fields: "
                          "record "));
    // Named by the CMP that lies at the place of the source table's, not the one whose number is nearest.
    EXPECT_THAT(lacking.Console, HasSubstr("different velocity fields: record 21 of "));
    EXPECT_THAT(
        lacking.Console,
        HasSubstr(
            "receivers.sgy, linked to its \"Receiver travel time table\" port: the CMP at its place, easting "
            "100 and northing 0, 1/1021, the source table's 1/21; the tables number their CMPs "
            "otherwise"));
    const JobOutput elsewhere = migrate(AsTheData, 161, layouts[1].second);
    ASSERT_EQ(elsewhere.Result, JobResult::Failed);
    EXPECT_THAT(elsewhere.Console,
                HasSubstr("the two traveltime tables were traced in different velocity fields: trace 1 of "
                          "record 21 of "));
    EXPECT_THAT(
        elsewhere.Console,
        HasSubstr("receivers.sgy, linked to its \"Receiver travel time table\" port: CMP 1/21 at easting "
                  "700 and northing 0, the source table's easting 100 and northing 0"));
}

TEST(KirchhoffPreStackDepth, ReceiverGathersTakeTheReceiverAsTheirCommonEnd)
{
    // The shot with its sources and receivers swapped: one receiver at 200 m, sources every 10 m.
    TestData gather = Shot();
    gather.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        std::swap(header.SourceEasting, header.ReceiverEasting);
        std::swap(header.SourceLocation, header.ReceiverLocation);
    });
    using enum TraceHeaderKey;
    const auto readAs = [](const char* file, TraceHeaderKey primary, TraceHeaderKey secondary,
                           TraceHeaderKey tertiary) {
        return Settings{{"FileName", file},
                        {"PrimarySortKey", primary},
                        {"SecondarySortKey", secondary},
                        {"TertiarySortKey", tertiary},
                        {"RecordKey", 1},
                        {"OverrideSort", true}};
    };
    // Any type but 0 is read as receiver gathers, and one other than 1 is said.
    for (const int type : {1, 2}) {
        TestJob job;
        job.Input(gather).Then<SbKirchhoffPreStackDepth>(
            {{"InputDataType", type}, {"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}});
        SaveDataset(job.Project, "sources.sgy",
                    StraightTables(TableKind::Sources, ReceiverPlaces(), LocationEvery10));
        SaveDataset(job.Project, "receivers.sgy",
                    StraightTables(TableKind::Receivers, {200}, LocationEvery10));
        job.Flow.Link<SbSeismicFile>(readAs("sources.sgy", CmpLine, CmpLocation, SourceLocation));
        job.Flow.Link<SbSeismicFile>(readAs("receivers.sgy", ReceiverLine, ReceiverLocation, Offset));
        const JobOutput output = RequireCompleted(job.Run());
        const ImagePeak peak = EnvelopePeak(output);
        EXPECT_NEAR(peak.Trace, 60, 1) << type;
        EXPECT_NEAR(peak.Sample, 60, 1) << type;
        const char* const warning =
            "InputDataType 2 is neither 0 nor 1: the records are taken as receiver gathers, as with 1.";
        EXPECT_EQ(output.Console.find(warning) != std::string::npos, type == 2) << type;
    }
}

TEST(KirchhoffPreStackDepth, FlatReflectorImagesAtItsDepthWithTheDipLimitOn)
{
    // A reflector at 400 m: each trace sees it at sqrt(offset² + 800²) / 2000 s.
    TestData shot = Shot();
    shot.Change([](SeismicTrace& trace) {
        const double offset = trace.Header.ReceiverEasting - trace.Header.SourceEasting;
        const double time = std::hypot(offset, 800.0) / 2000;
        for (int j = 0; j < trace.SampleCount(); ++j)
            trace.Samples()[static_cast<std::size_t>(j)] = Ricker(4.0 * j - 1000 * time);
    });
    const JobOutput image =
        RequireCompleted(Migrate(shot, {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}}));
    std::vector<double> heights;
    for (const int trace : {30, 40, 50}) {
        const std::vector<double> column = Envelope(image.Samples(0, trace));
        EXPECT_NEAR(PeakIndex(column), 40, 1) << trace;
        heights.push_back(column[40]);
    }
    // Not only the steep paths: without the dip limit the image is no more than a little stronger.
    const JobOutput all = RequireCompleted(
        Migrate(shot, {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}, {"LimitDip", false}}));
    EXPECT_GT(heights[1], 0.7 * Envelope(all.Samples(0, 40))[40]);
}

// The summation along the line turns a reflector's wavelet by 45 degrees, which the step's filter takes
// back, so that the reflector comes out zero phase at its depth. Where every trace's contribution is in
// phase, at a point diffractor, the image keeps the filter's turn, as the post-stack migration's does.
// Through the tables that the ray tracing makes at its defaults, as the page's road makes them.
TEST(KirchhoffPreStackDepth, AReflectorComesOutZeroPhaseAtItsDepth)
{
    const Settings grid{{"FirstDepth", 0}, {"DepthIncrement", 5}, {"LastDepth", 1000}};
    const auto migrate = [&](const TestData& shot) {
        TestJob job;
        job.Input(shot).Then<SbKirchhoffPreStackDepth>(grid);
        LinkTables(job, TracedTables(TableKind::Sources, AsTheData, 161, true),
                   TracedTables(TableKind::Receivers, AsTheData, 161, true));
        return RequireCompleted(job.Run());
    };
    TestData diffractor = ShotOverDiffractor(200, 81, 10, 400, 600, 2000, 400);
    NumberStations(diffractor);
    TestData reflector = diffractor;
    reflector.Change([](SeismicTrace& trace) {
        const double offset = trace.Header.ReceiverEasting - trace.Header.SourceEasting;
        const double time = std::hypot(offset, 1200.0) / 2000;
        for (int j = 0; j < trace.SampleCount(); ++j)
            trace.Samples()[static_cast<std::size_t>(j)] = Ricker(4.0 * j - 1000 * time);
    });
    const JobOutput flat = migrate(reflector);
    for (const int trace : {40, 50}) {
        const PeakPhase peak = PhaseAtPeak(flat.Samples(0, trace));
        EXPECT_NEAR(peak.Sample, 120, 1) << trace;
        EXPECT_NEAR(peak.Phase, 0, 10) << trace;
    }
    const PeakPhase point = PhaseAtPeak(migrate(diffractor).Samples(0, 60));
    EXPECT_NEAR(point.Sample, 120, 1);
    EXPECT_NEAR(std::abs(point.Phase), 45, 0.5);
}

// Tables over a velocity field whose CMPs are numbered every 5 m, of data whose CMPs are numbered every
// 2.5 m: each image point takes the tables' CMP at its place, and the image is the one of data numbered like
// the field.
TEST(KirchhoffPreStackDepth, TablesNumberedUnlikeTheDataAreTakenByTheirCmpsPlaces)
{
    const Settings grid{{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}};
    const JobOutput alike = RequireCompleted(Migrate(Shot(), grid));
    TestData renumbered = Shot();
    renumbered.Change([](SeismicTrace& trace) {
        trace.Header.CmpLocation = static_cast<float>(trace.Header.CmpEasting / 2.5 + 1);
    });
    const JobOutput image = RequireCompleted(Migrate(renumbered, grid));
    EXPECT_THAT(image.Console,
                HasSubstr("The traveltime tables number their CMPs every 5 m, and the input data "
                          "otherwise: each image point takes the tables' CMP at its own place."));
    for (int trace = 0; trace < 81; ++trace) {
        ASSERT_EQ(image.Samples(0, trace), alike.Samples(0, trace)) << trace;
        EXPECT_EQ(image.Trace(0, trace).Header.CmpLocation, renumbered.Trace(0, trace).Header.CmpLocation);
    }
}
