/*
 * Migrates a synthetic shot over a point diffractor at a series of constant velocities, then
 * checks the focus, the headers and the refusal of bad settings. Panels runs the step in a job of
 * its own, by default with a velocity card of 2000 m/s, the shot's own velocity. The panels of an
 * input trace lie side by side in the output: with n velocities, panel p of trace t is output
 * trace t * n + p.
 */
#include "MigrationModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "support/cards/CardFiles.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// The shot of the pre-stack time migration: trace 48 has its CMP above the diffractor, 0.4 s down.
TestData Shot() { return ShotOverDiffractor(0, 97, 12.5, 300, 400, 2000); }

// Both knots of the card hold the same velocity, so the window of velocities to migrate has the
// same centre at all times.
void LinkCard(TestJob& job, double velocity = 2000)
{
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName",
          job.Project.Write("Auxiliary/v.txt",
                            CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                NumberLines({{1}, {1, 1, 2, 0, 0}, {0, velocity}, {4000, velocity}}))}});
}

JobOutput Panels(const TestData& shot, const Settings& settings, bool card = true)
{
    TestJob job;
    job.Input(shot).Then<SbConstantVelocityPrestackMig>(settings);
    // Without the card the step has no velocities to centre its window on, which the last test
    // needs for its refusal.
    if (card)
        LinkCard(job);
    return job.Run();
}

/// The envelope at the diffractor's image of the panel of velocity index `panel`, of `count` panels.
double Focus(const JobOutput& output, int panel, int count)
{
    // Trace 48 is 600 m from the shot, so its arrival comes at 2 * 500 / 2000 = 0.5 s, and moveout
    // at 2000 m/s takes it to sqrt(0.25 - 0.09) = 0.4 s, sample 100 at 4 ms. At 1900 m/s it would
    // land near 0.388 s.
    return Envelope(output.Samples(0, 48 * count + panel))[100];
}

} // namespace

TEST(ConstantVelocityPrestackMig, TheRightVelocityFocusesBest)
{
    // The velocities run from 1800 to 2200, so index 2 is the true one, and the window is wide
    // enough to keep all five.
    const Settings series{{"FirstVelocity", 1800},
                          {"VelocityIncrement", 100},
                          {"NumberOfVelocities", 5},
                          {"VelocityWindow", 1000},
                          {"MigrateZeros", true}};
    const JobOutput output = RequireCompleted(Panels(Shot(), series));
    ASSERT_EQ(output.Records.at(0).TraceCount(), 97 * 5);
    EXPECT_EQ(output.Trace(0, 48 * 5 + 2).Header.Attribute, 2000);
    EXPECT_EQ(output.Trace(0, 48 * 5 + 2).Header.Channel, 49);
    // Beyond the data the default end time of 8 s gives way to the record length.
    EXPECT_EQ(output.Description.SamplesPerTrace, 250);
    EXPECT_NEAR(PeakIndex(Envelope(output.Samples(0, 48 * 5 + 2))), 100, 1);
    for (const int other : {0, 1, 3, 4})
        EXPECT_GT(Focus(output, 2, 5), 1.2 * Focus(output, other, 5)) << other;
}

TEST(ConstantVelocityPrestackMig, OnlyTheWindowAroundTheCardsVelocityIsMigrated)
{
    const Settings series{{"FirstVelocity", 1900},
                          {"VelocityIncrement", 20},
                          {"NumberOfVelocities", 11},
                          {"VelocityWindow", 100},
                          {"MigrateZeros", true}};
    const JobOutput output = RequireCompleted(Panels(Shot(), series));
    for (int panel = 0; panel < 11; ++panel) {
        const double velocity = 1900 + 20 * panel;
        // The window of 100 is a full width, 50 either side of the card's 2000. Panels 3 to 7
        // (1960 to 2040) are inside; the others are still given, but hold zeros.
        const bool inside = velocity >= 1950 && velocity <= 2050;
        EXPECT_EQ(Rms(output.Samples(0, 48 * 11 + panel)) > 0, inside) << velocity;
    }
}

TEST(ConstantVelocityPrestackMig, StartTimeShiftsTheOutputInMilliseconds)
{
    const TestData shot = Shot();
    const JobOutput output = RequireCompleted(Panels(shot, {{"FirstVelocity", 2000},
                                                            {"NumberOfVelocities", 1},
                                                            {"ConstantStartTime", true},
                                                            {"ConstantStartTimeValue", 0.2},
                                                            {"MigrateZeros", true}}));
    // The parameter is in seconds, the description and headers in milliseconds. Starting at 200 ms
    // drops 50 of the 250 samples.
    EXPECT_EQ(output.Description.StartValue, 200);
    EXPECT_EQ(output.Description.SamplesPerTrace, 200);
    EXPECT_EQ(output.Trace(0, 48).Header.StartTime, 200);
    // Output sample k is input sample 50 + k, so the image at 0.4 s lies at sample 50.
    EXPECT_NEAR(PeakIndex(Envelope(output.Samples(0, 48))), 50, 1);
    EXPECT_EQ(output.Samples(0, 48)[0], 0);
}

TEST(ConstantVelocityPrestackMig, RefusesWhatCannotMigrate)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"NumberOfVelocities", 0}}, "NumberOfVelocities"},
        // A record of panels beyond the memory of one is refused before any is made.
        {{{"NumberOfVelocities", 16777216}}, "with NumberOfVelocities 16777216, a record of 5 traces is"},
        {{{"FirstVelocity", 0}},
         "Error: Constant Velocity PSKTM: First velocity value should be greater then zero: FirstVelocity must "
         "be at least 1, not 0.  Correct and resubmit."},
        {{{"VelocityIncrement", 0}},
         "Velocity increment value should be greater then zero: VelocityIncrement must be at least 1, not 0."},
        {{{"LimitDipValue", 91}},
         "The dip limit value sould be between 0 and 90 degrees: LimitDipValue must be from 0 to 90 degrees, "
         "not 91."},
        {{{"ConstantStartTime", true}, {"ConstantStartTimeValue", 3}},
         "Starting time is greater than recording length"},
        // A reversed window around the card's velocity holds none.
        {{{"VelocityWindow", -100}}, "VelocityWindow must be at least 0, not -100"},
        {{{"MaxOffset", true}, {"MaxOffsetValue", -10}}, "MaxOffsetValue must be above 0, not -10"},
    };
    const TestData shot = ShotOverDiffractor(0, 5, 12.5, 20, 100, 2000, 50);
    // A window of 0 is the lowest accepted. This run also shows that the small shot migrates with
    // its card, so a failure below comes from the setting its case changes.
    RequireCompleted(Panels(shot, {{"VelocityWindow", 0}}));
    for (const auto& [settings, message] : cases) {
        const JobOutput output = Panels(shot, settings);
        EXPECT_TRUE(output.Failed()) << message;
        EXPECT_THAT(output.Console, HasSubstr(message));
    }
    EXPECT_THAT(Panels(shot, {}, false).Console, HasSubstr("No velocity card was detected!"));
}
