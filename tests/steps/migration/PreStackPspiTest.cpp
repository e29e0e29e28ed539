#include "SliceModels.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <complex>

using testing::HasSubstr;

namespace {

constexpr int Cmps = PreStackCmps;

const Settings DepthImage = [] {
    Settings settings = PspiDepthImage(800);
    settings.push_back({"UseCMPVelocity", true});
    return settings;
}();

Settings With(const Settings& more)
{
    Settings settings = DepthImage;
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

JobOutput Migrate(TestData slices, const Settings& settings, int threads = 1)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(std::move(slices)).Then<Sb2DPreStackPSPIMigration>(settings);
    return job.Run(threads);
}

/// The record that holds the image.
TestData ImageOf(const JobOutput& output)
{
    TestData image;
    image.Description = output.Description;
    for (const SeismicRecord& record : output.Records)
        if (record.TraceCount() > 0)
            image.Records.push_back(record);
    return image;
}

} // namespace

TEST(PreStackPspiMigration, DiffractorFocusesAtItsPlace)
{
    const JobOutput output = RequireCompleted(Migrate(DiffractorSlices(), DepthImage));
    const TestData image = ImageOf(output);
    ASSERT_EQ(image.Records.size(), 1u);
    EXPECT_EQ(image.Records[0].TraceCount(), Cmps);
    EXPECT_EQ(output.Description.SampleInterval, 10);
    EXPECT_EQ(output.Description.SamplesPerTrace, 81);
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, 80);
    EXPECT_NEAR(peak.Sample, 50, 1);
    EXPECT_LE(HalfMaximumWidth(image, peak), 4);
    EXPECT_EQ(image.Trace(0, 80).Header.Cmp, 81);
    EXPECT_EQ(image.Trace(0, 80).Header.Offset, 0);
}

TEST(PreStackPspiMigration, VelocitiesAlongTheLegsFocusAsWell)
{
    const JobOutput output = RequireCompleted(Migrate(DiffractorSlices(), With({{"UseCMPVelocity", false}})));
    const TestData image = ImageOf(output);
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, 80);
    EXPECT_NEAR(peak.Sample, 50, 1);
    EXPECT_LE(HalfMaximumWidth(image, peak), 4);
}

TEST(PreStackPspiMigration, TheImageIsTheSameAtAnyWorkerCount)
{
    const TestData slices = DiffractorSlices();
    const TestData one = ImageOf(RequireCompleted(Migrate(slices, DepthImage)));
    const TestData four = ImageOf(RequireCompleted(Migrate(slices, DepthImage, 4)));
    ASSERT_EQ(four.Records.size(), 1u);
    for (const int trace : {60, 80, 100})
        EXPECT_EQ(four.Samples(0, trace), one.Samples(0, trace)) << trace;
}

TEST(PreStackPspiMigration, RefusesWhatItCannotMigrate)
{
    struct Case
    {
        Settings Parameters;
        const char* Message;
        std::function<void(TestData&)> Change = {};
    };
    const Case cases[] = {
        {{{"MigrationStep", 51}}, "MigrationStep must be from 1 to 50, not 51."},
        {{{"DampingFactor", 1.5}}, "DampingFactor must be above 0, and at most 1, not 1.5."},
        {{{"HighCutFrequency", 70}}, "the slices end at or below HighCutFrequency"},
        {{{"Padding", -3}}, "Padding must be at least 0, not -3."},
        {{},
         "the frequency step of the slices",
         [](TestData& data) { data.Description.FrequencyIncrement = -1; }},
        {{},
         "Expected 81 cmp lines, but 160 complex samples read",
         [](TestData& data) { data.Description.CmpNumberIncrement = 2; }},
        {{},
         "the slices do not hold two or more offsets on an even grid",
         [](TestData& data) { data.Description.TraceKeyCount = 30; }},
        {{},
         "slice 0 lies outside the frequencies",
         [](TestData& data) { data.Trace(1, 0).Header.SliceNumber = 0; }},
    };
    for (const Case& test : cases) {
        TestData slices = DiffractorSlices();
        if (test.Change)
            test.Change(slices);
        const JobOutput output = Migrate(slices, With(test.Parameters));
        EXPECT_TRUE(output.Failed()) << test.Message;
        EXPECT_THAT(output.Console, HasSubstr(test.Message));
    }
}

TEST(PreStackPspiMigration, DialogChoosesTheSamplingWithTheMode)
{
    Sb2DPreStackPSPIMigration step;
    step.VelocityPort.InUse = true;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("UseCMPOffsetVelocity"));
                      dialog.Click("DepthMigration");
                      EXPECT_TRUE(dialog.IsEnabled("UseCMPOffsetVelocity"));
                      dialog.Click("UseCMPOffsetVelocity");
                      EXPECT_EQ(dialog.Text("MigrationStep"), "1");
                      EXPECT_FALSE(dialog.IsEnabled("MigrationStep"));
                      dialog.Type("DzOut", "10");
                      dialog.Type("MaxDepth", "1000");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.DepthMigration);
    EXPECT_FALSE(step.UseCMPVelocity);
    EXPECT_EQ(step.MigrationStep, 1);
}
