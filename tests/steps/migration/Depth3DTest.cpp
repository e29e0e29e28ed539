/*
 * Runs the 3-D Kirchhoff pre-stack depth migration on a synthetic shot over a point diffractor and
 * checks where the diffractor images, what a dead trace gives, and which settings and traveltime
 * tables are refused with which console text. In these jobs the shot is the flow's input and two
 * tables are linked to the migration, the source table before the receiver table. Migrate builds
 * such a job from ready-made tables; tests that need damaged or ray-traced ones save them into the
 * job's project and link them themselves, in the same order.
 */
#include "CubeModels.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

using namespace cube;

// Returns the output unchecked, so that a caller can expect either a finished job or a refusal.
// With `swap` the tables are linked the other way round, which the migration must refuse.
JobOutput Migrate(const TestData& shot, const Settings& settings, bool swap = false)
{
    TestJob job(SurveyType::ThreeD);
    job.Input(shot).Then<Sb3DKirchhoffPreStackDepth>(settings);
    LinkCubeTables(job, swap);
    return job.Run();
}

// Gives (1000 - 0) / 10 = 100 samples, at 0, 10 and so on to 990 m: LastDepth bounds the image and
// gets no sample of its own.
const Settings Grid{{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}};

} // namespace

TEST(KirchhoffPreStackDepth3D, PointDiffractorImagesAtItsDepthBelowItsCmp)
{
    const JobOutput image = RequireCompleted(Migrate(CubeShot(), Grid));
    EXPECT_EQ(image.Description.SamplesPerTrace, 100);
    EXPECT_EQ(image.Description.StartValue, 0);
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, ImageTrace);
    // Sample 60 times 10 m puts the diffractor at 600 m, give or take one increment.
    EXPECT_NEAR(peak.Sample, 60, 1);

    // Sample k lies at FirstDepth + k increments: from 100 m the image lies at sample 50.
    const JobOutput deeper = RequireCompleted(
        Migrate(CubeShot(), {{"FirstDepth", 100}, {"DepthIncrement", 10}, {"LastDepth", 1000}}));
    EXPECT_EQ(deeper.Description.StartValue, 100);
    // The first depth must stand in the trace header too: StartTime holds metres on a depth axis.
    EXPECT_EQ(deeper.Trace(0, ImageTrace).Header.StartTime, 100);
    EXPECT_NEAR(PeakIndex(Envelope(deeper.Samples(0, ImageTrace))), 50, 1);
}

TEST(KirchhoffPreStackDepth3D, DeadTracesGetNoImageAndGiveNone)
{
    TestData shot = CubeShot();
    shot.Trace(0, ImageTrace).Header.TraceType = DeadTraceType;
    const JobOutput image = RequireCompleted(Migrate(shot, Grid));
    EXPECT_EQ(Rms(image.Samples(0, ImageTrace)), 0);
    // The dead trace's place stays in the output with its header, so the traces after it keep
    // their positions; channels count from 1, trace indices from 0.
    EXPECT_EQ(image.Trace(0, ImageTrace).Header.Channel, ImageTrace + 1);
    // The neighbour still images, from the traces that are left alive.
    EXPECT_GT(Rms(image.Samples(0, ImageTrace + 1)), 0);
}

// Tables whose CMP of an image point's number lies elsewhere, as those of a cube numbered otherwise than
// the data's bins, are refused, naming both places.
TEST(KirchhoffPreStackDepth3D, RefusesTablesWhoseCmpsLieElsewhere)
{
    TestData shot = CubeShot();
    // Only the easting moves and the CMP numbers stay, so CMP 8/6 is found in the tables by its
    // number, but at 100 m where the data has 120 m.
    shot.Change([](SeismicTrace& trace) { trace.Header.CmpEasting += 20; });
    const JobOutput refused = Migrate(shot, Grid);
    ASSERT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("the velocity cube that the traveltime tables were traced in numbers its CMPs "
                          "otherwise than the data's bins: trace 47 of record 1 of "));
    EXPECT_THAT(
        refused.Console,
        HasSubstr("sources.sgy, linked to its \"Source travel time table\" port: CMP 8/6 at easting 100 "
                  "and northing 175, the data's easting 120 and northing 175; 20 m apart"));
}

TEST(KirchhoffPreStackDepth3D, RefusesWhatCannotMigrate)
{
    // Each case's settings stand alone and are not added to Grid. Some settings appear twice
    // because their message is matched in two pieces, around the part that names the file's place.
    // The tables reach from 0 to 1000 m, so 1010 and -10 m each overstep them by 10 m.
    const std::pair<Settings, const char*> cases[] = {
        {{{"FirstDepth", 500}, {"LastDepth", 500}},
         "First depth to migrate should be smaller then the last depth: FirstDepth must be below LastDepth"},
        {{{"LastDepth", 1000}, {"DepthIncrement", 0}}, "DepthIncrement"},
        {{{"LastDepth", 1000}, {"LimitDipValue", 91}},
         "The dip limit value sould be between 0 and 90 degrees: LimitDipValue must be from 0 to 90 degrees, not"},
        {{{"LastDepth", 1010}}, "cannot exceed the maximum depth in the travel time tables. record 1 of "},
        {{{"LastDepth", 1010}},
         "sources.sgy, linked to its \"Source travel time table\" port: last depth 1000 m, "
         "LastDepth 1010 m; so are those of "},
        {{{"FirstDepth", -10}, {"LastDepth", 1000}},
         "cannot be shallower than the first depth in the travel time tables. record 1 of "},
        {{{"FirstDepth", -10}, {"LastDepth", 1000}},
         "sources.sgy, linked to its \"Source travel time table\" port: first depth 0 m, FirstDepth -10 m; so are "
         "those of "},
        {{{"LastDepth", 1000}, {"ApplyAntiAlias", true}, {"SpacialScale", 0}},
         "SpacialScale must be above 0, not 0"},
    };
    // Without the anti-alias cut-off the scale is not read.
    RequireCompleted(Migrate(CubeShot(), {{"LastDepth", 1000}, {"SpacialScale", 0}}));
    for (const auto& [settings, message] : cases) {
        const JobOutput output = Migrate(CubeShot(), settings);
        EXPECT_TRUE(output.Failed()) << message;
        EXPECT_THAT(output.Console, HasSubstr(message));
    }
    EXPECT_THAT(Migrate(CubeShot(), Grid, true).Console,
                HasSubstr("The first Auxiliary record has to be a Source Travel Times Table(s)!"));

    // A time that is no number, met by one of the threads that share the record, fails the job.
    const TestData receivers = CubeTables(TableKind::Receivers, Receivers());
    TestJob broken(SurveyType::ThreeD);
    broken.Input(CubeShot()).Then<Sb3DKirchhoffPreStackDepth>(Grid);
    SaveDataset(broken.Project, "sources.sgy", CubeTables(TableKind::Sources, {Source}));
    SaveDataset(broken.Project, "receivers.sgy", receivers);
    // WriteNotANumber takes a trace's index in the whole file, so the traces of the first ten
    // records are added up to reach the first of record 11, which is Records[10].
    qint64 firstOfRecord11 = 0;
    for (int record = 0; record < 10; ++record)
        firstOfRecord11 += receivers.Records.at(record).TraceCount();
    // Every trace of the record is spoiled, so the job fails whichever node is read first; the
    // checks below therefore leave the trace number open. Index 3 is the 60 m of the message, at
    // 20 m a sample from 0 m.
    for (int trace = 0; trace < receivers.Records.at(10).TraceCount(); ++trace)
        WriteNotANumber(broken.Project, "receivers.sgy", firstOfRecord11 + trace, 3);
    broken.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    const JobOutput nan = broken.Run(8);
    EXPECT_TRUE(nan.Failed());
    EXPECT_THAT(nan.Console,
                HasSubstr("the traveltime tables hold a time at every depth of every node: trace "));
    EXPECT_THAT(nan.Console, HasSubstr(" of record 11 of "));
    EXPECT_THAT(nan.Console,
                HasSubstr("receivers.sgy, linked to its \"Receiver travel time table\" port: time at "
                          "60 m no number, the migration's a time"));

    TestData elsewhere = CubeShot();
    // The source table holds a record for Source alone, so no record answers to location 40.
    elsewhere.Change([](SeismicTrace& trace) { trace.Header.SourceLocation = 40; });
    const JobOutput missing = Migrate(elsewhere, Grid);
    EXPECT_TRUE(missing.Failed());
    EXPECT_THAT(missing.Console, HasSubstr("doesn't contain a record for the folowing source Line/Loc 1/40: "
                                           "record 1 of "));
    EXPECT_THAT(missing.Console,
                HasSubstr("sources.sgy, linked to its \"Source travel time table\" port: the "
                          "nearest source Line/Loc "));
}

namespace {

// Traces the tables in the velocity cube with a job of its own, for the one source or for the
// receivers as `kind` says. The flow has no input: the field is linked first and the stations
// second.
TestData TracedCubeTables(TableKind kind)
{
    TestJob job(SurveyType::ThreeD);
    job.NewFlow().Then<SbFiniteDifferencesRayTracing>({{"RayTraceSources", kind == TableKind::Sources}});
    SaveDataset(job.Project, "field.sgy", VelocityCube());
    SaveDataset(job.Project, "stations.sgy",
                PositionsOf(kind == TableKind::Sources ? std::vector{Source} : Receivers(20)));
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "stations.sgy"}});
    return RequireCompleted(job.Run());
}

} // namespace

TEST(KirchhoffPreStackDepth3D, TablesOfTheRayTracingImageTheDiffractorToo)
{
    TestJob job(SurveyType::ThreeD);
    // The shot takes the same 20 as the Receivers in TracedCubeTables, so that its receivers are
    // those the tables were traced for.
    job.Input(CubeShot(20)).Then<Sb3DKirchhoffPreStackDepth>(Grid);
    SaveDataset(job.Project, "sources.sgy", TracedCubeTables(TableKind::Sources));
    SaveDataset(job.Project, "receivers.sgy", TracedCubeTables(TableKind::Receivers));
    job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}});
    job.Flow.Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    const ImagePeak peak = EnvelopePeak(RequireCompleted(job.Run()));
    EXPECT_EQ(peak.Trace, ImageTrace);
    // Two samples, 20 m, are allowed here against one with the ready-made tables, as these times
    // come from a finite-difference solution.
    EXPECT_NEAR(peak.Sample, 60, 2);
}
