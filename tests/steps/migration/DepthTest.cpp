#include "MigrationModels.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"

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
    shot.Trace(0, 10).Header.CmpLocation = 900; // no table trace there
    const JobOutput image =
        RequireCompleted(Migrate(shot, {{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}}));
    EXPECT_EQ(Rms(image.Samples(0, 60)), 0);
    EXPECT_EQ(Rms(image.Samples(0, 10)), 0);
    EXPECT_EQ(image.Trace(0, 10).Header.CmpLocation, 900);
    EXPECT_GT(Rms(image.Samples(0, 59)), 0);
}

TEST(KirchhoffPreStackDepth, RefusesWhatCannotMigrate)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"FirstDepth", 1000}, {"LastDepth", 1000}}, "First depth to migrate should be smaller then the last depth!"},
        {{{"LastDepth", 1000}, {"DepthIncrement", 0.4}}, "Depth increment has to be atleast 0.5 meter"},
        {{{"LastDepth", 1000}, {"LimitDipValue", -1}}, "The dip limit value sould be between 0 and 90 degrees!"},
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
    EXPECT_THAT(swapped.Console, HasSubstr("The first Auxiliary record has to be a Source Travel Times Table(s)!"));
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

    TestData broken = receivers;
    broken.Trace(40, 60).Samples()[5] = std::nan("");
    const JobOutput nan = run([&](TestJob& job) { LinkTables(job, sources, broken); });
    EXPECT_THAT(nan.Console, HasSubstr("no number"));

    TestData elsewhere = Shot();
    elsewhere.Change([](SeismicTrace& trace) { trace.Header.SourceLocation = 40; });
    const JobOutput missing = run([&](TestJob& job) { LinkTables(job, sources, receivers); }, elsewhere);
    EXPECT_TRUE(missing.Failed());
    EXPECT_THAT(missing.Console, HasSubstr("doesn't contain a record for the folowing source Line/Loc 0/40"));
}
