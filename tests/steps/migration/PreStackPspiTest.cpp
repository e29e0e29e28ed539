/*
 * Runs the prestack PSPI step on synthetic frequency slices and checks the image it makes: where a
 * point diffractor focuses, the phase of a flat reflector, which inputs are refused, and how the
 * dialog ties its options together. Most tests pass model slices and a settings list through
 * Migrate, which builds a one-step job and returns its output. Tests of an image then wrap that
 * output in RequireCompleted and ImageOf, while the refusal test reads its failure flag and
 * console directly. The depth tests share the base settings in DepthImage and add their own
 * through With.
 */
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
    // Velocities at the CMP are the base case; the test of velocities along the legs turns this
    // off again.
    settings.push_back({"UseCMPVelocity", true});
    return settings;
}();

// Appends instead of replacing: a name that DepthImage already sets then stands twice, as
// UseCMPVelocity does with true first and false last. Overrides therefore count on the later entry
// taking effect.
Settings With(const Settings& more)
{
    Settings settings = DepthImage;
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// Takes the slices by value, so a caller can migrate one const model several times. The output
// comes back whether or not the job succeeded, which the refusal test needs.
JobOutput Migrate(TestData slices, const Settings& settings, int threads = 1)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(std::move(slices)).Then<Sb2DPreStackPSPIMigration>(settings);
    return job.Run(threads);
}

/// The diffractor's slices of 16 offsets every 20 m from `firstOffset`, all on one side of 0, as a line
/// whose receivers all trail its sources gives them.
TestData OneSidedDiffractorSlices(double firstOffset) { return DiffractorSlices(50, 16, firstOffset); }

} // namespace

TEST(PreStackPspiMigration, DiffractorFocusesAtItsPlace)
{
    const JobOutput output = RequireCompleted(Migrate(DiffractorSlices(), DepthImage));
    const TestData image = ImageOf(output);
    ASSERT_EQ(image.Records.size(), 1u);
    EXPECT_EQ(image.Records[0].TraceCount(), Cmps);
    EXPECT_EQ(output.Description.SampleInterval, 10);
    // Depths from 0 to 800 at a step of 10 give 800 / 10 + 1 = 81 samples, so the diffractor's
    // sample 50 lies at depth 500.
    EXPECT_EQ(output.Description.SamplesPerTrace, 81);
    // The envelope peaks at the event whatever the wavelet's phase, so this test fixes the place
    // only; the flat reflector's test below checks the phase.
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, 80);
    EXPECT_NEAR(peak.Sample, 50, 1);
    // A smeared image could still peak at the right sample, so the width is bounded too.
    EXPECT_LE(HalfMaximumWidth(image, peak), 4);
    // Traces count from 0 and CMPs from 1, hence CMP 81 on trace 80.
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
    // Compares for exact equality, with no tolerance: sharing the work among threads may not
    // change even the rounding of a sum. The traces are the diffractor's own and one 20 to either
    // side.
    for (const int trace : {60, 80, 100})
        EXPECT_EQ(four.Samples(0, trace), one.Samples(0, trace)) << trace;
}

// The half-offset axis reaches from zero half-offset, where the image is taken, to the farthest offset on
// either side: offsets that all lie below 0, far from it, image the diffractor as their mirror images above
// 0 do, at its place.
TEST(PreStackPspiMigration, OffsetsAllBelowZeroImageAsTheirMirrorImagesAbove)
{
    const Settings settings = With({{"HighCutFrequency", 40}, {"HighPassFrequency", 30}});
    const TestData above = ImageOf(RequireCompleted(Migrate(OneSidedDiffractorSlices(300), settings)));
    // Sixteen offsets every 20 m from -600 end at -300, the exact mirror of 300 to 600 above.
    const TestData below = ImageOf(RequireCompleted(Migrate(OneSidedDiffractorSlices(-600), settings)));
    ASSERT_EQ(below.Records.size(), 1U);
    const ImagePeak peak = EnvelopePeak(above);
    EXPECT_EQ(peak.Trace, 80);
    EXPECT_NEAR(peak.Sample, 50, 1);
    for (const int trace : {60, 80, 100})
        EXPECT_LT(LargestDifference(below.Samples(0, trace), above.Samples(0, trace)), 1e-3 * peak.Value)
            << trace;
}

TEST(PreStackPspiMigration, RefusesWhatItCannotMigrate)
{
    struct Case
    {
        Settings Parameters;
        const char* Message;
        // Edits the slices before the run; cases that only change settings leave it empty, and the
        // loop tests for that before calling it.
        std::function<void(TestData&)> Change = {};
    };
    // The Padding cases cover both ends of its range and then the sum: 720720 is allowed by
    // itself, but with the 160 CMPs it makes 720880, over the limit.
    const Case cases[] = {
        {{{"MigrationStep", 51}}, "MigrationStep must be from 1 to 50, not 51."},
        {{{"DampingFactor", 1.5}}, "DampingFactor must be above 0, and at most 1, not 1.5."},
        {{{"HighCutFrequency", 70}}, "the slices end at or below HighCutFrequency"},
        {{{"Padding", -3}}, "Padding must be from 0 to 720720, and with the CMPs, at most 720720, not -3."},
        {{{"Padding", 720721}},
         "Padding must be from 0 to 720720, and with the CMPs, at most 720720, not 720721."},
        {{{"Padding", 720720}},
         "Padding of 720720 and the 160 CMPs are more than the transform takes, 720720"},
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
        // Built anew for each case, so that one case's change cannot reach the next.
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
    // Set by hand before the dialog opens, since no job links a velocity input here.
    step.VelocityPort.InUse = true;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      // The order of the clicks matters: this option stays disabled until
                      // DepthMigration is chosen, and choosing it in turn fixes MigrationStep at 1
                      // and locks it.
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
    // The step's fields are read after Ok has closed the dialog, to see that the choices reached
    // the step itself.
    EXPECT_TRUE(step.DepthMigration);
    EXPECT_FALSE(step.UseCMPVelocity);
    EXPECT_EQ(step.MigrationStep, 1);
}

// A flat reflector's image comes out at its time and zero phase, on lines of any length: the step turns
// back the 45 degrees that gathering the offsets at zero half-offset gives.
TEST(PreStackPspiMigration, AFlatReflectorComesOutZeroPhaseAtItsTime)
{
    // A complete list for a time image at constant velocity, passed without With so that none of
    // the depth settings apply.
    const Settings time{{"MaxTime", 800},
                        {"HighCutFrequency", 75},
                        {"HighPassFrequency", 60},
                        {"UseConstantVelocity", true},
                        {"ConstantVelocityValue", 2000},
                        {"UseAuxiliaryVelocityField", false}};
    // Odd and even CMP counts, short and long lines, and two numbers of offsets, so that a phase
    // turn depending on the line's size would show.
    for (const auto& [cmps, offsets] : {std::pair{41, 31}, std::pair{161, 31}, std::pair{80, 61}}) {
        const TestData image =
            ImageOf(RequireCompleted(Migrate(FlatReflectorSlices(cmps, offsets, 20), time)));
        ASSERT_EQ(image.Records.size(), 1U);
        for (const int trace : {cmps / 4, cmps / 2}) {
            const PeakPhase peak = PhaseAtPeak(image.Samples(0, trace));
            EXPECT_NEAR(peak.Sample, 100, 0.5) << cmps << " " << trace;
            // Were the 45 degrees not turned back, the phase would miss this tolerance of 10 by
            // far.
            EXPECT_NEAR(peak.Phase, 0, 10) << cmps << " " << trace;
        }
    }
}
