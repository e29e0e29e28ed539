/*
 * Drives the parameter dialogs of the velocity steps as a user would and checks the step's fields
 * after Ok. What a click greys out is checked while the dialog is open, and what it stores once
 * the dialog has closed. Several tests open a dialog twice on one step, so the second starts from
 * what the first stored.
 */
#include "steps/velocity/SbApplyLMO.h"
#include "steps/velocity/SbApplyNHNMO.h"
#include "steps/velocity/SbApplyNMO.h"
#include "steps/velocity/SbConstantEtaStacks.h"
#include "steps/velocity/SbMasw.h"
#include "steps/velocity/SbOffsetDependentLMO.h"
#include "steps/velocity/SbSemblance.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Opens the step's modal dialog, runs the given actions in it and then clicks Ok, so actions need
// no Ok of their own unless they expect a refusal. A failed assertion here ends only this
// function, and the calling test goes on.
void Edit(KajStep& step, const std::function<void(const Driver&)>& act)
{
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  act(dialog);
                                  dialog.Click("Ok");
                              }));
}

} // namespace

TEST(MoveoutDialogs, NormalMoveoutHasOneSourceAndNoStretchMuteWithWavelets)
{
    SbApplyNMO step;
    step.VelocityPort.InUse = true;
    Edit(step, [](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("UseCardVelocity"));
        EXPECT_FALSE(dialog.IsEnabled("MoveoutVelocity"));
        dialog.Click("UseSeismicVelocity");
        // Typed before the wavelets are chosen, the percentage is still stored as 12, although the
        // stretch mute ends up off.
        dialog.Type("PercentStretch", "12.0");
        dialog.Click("DoNostretchNMO");
        EXPECT_FALSE(dialog.IsEnabled("ApplyMuteFromFile"));
    });
    EXPECT_TRUE(step.FieldPort.InUse);
    EXPECT_FALSE(step.VelocityPort.InUse || step.UseConstantVelocity || step.Moveout.ApplyStretchMute);
    EXPECT_EQ(step.Moveout.PercentStretch, 12);
}

TEST(MoveoutDialogs, TheNonhyperbolicPortsFollowTheirBoxes)
{
    SbApplyNHNMO step;
    Edit(step, [](const Driver& dialog) {
        dialog.Click("UseCardVelocity");
        dialog.Click("UseCardEta");
        EXPECT_FALSE(dialog.IsEnabled("ConstantEta"));
    });
    EXPECT_TRUE(step.VelocityPort.InUse && step.EtaPort.InUse);
    EXPECT_FALSE(step.UseConstantVelocity || step.UseConstantEta);

    // The boxes open as the first edit left them, so this second click on the eta card clears it
    // and brings the constant back.
    Edit(step, [](const Driver& dialog) {
        dialog.Click("UseSeismicVelocity");
        dialog.Click("UseCardEta");
    });
    EXPECT_FALSE(step.VelocityPort.InUse || step.EtaPort.InUse || step.UseConstantVelocity);
    EXPECT_TRUE(step.UseSeismicVelocity && step.UseConstantEta);
}

TEST(MoveoutDialogs, LinearMoveoutSwitchesItsPortAndEditsItsWindows)
{
    SbApplyLMO constant;
    Edit(constant, [](const Driver& dialog) { dialog.Click("UsingLinearVelocityCard"); });
    EXPECT_TRUE(constant.VelocityPort.InUse && !constant.UsingConstantVelocity);

    SbOffsetDependentLMO step;
    Edit(step, [](const Driver& dialog) {
        // Rows count from 0; column 1 holds the start and column 3 the velocity. One window is
        // there at first, two are added and the last is deleted, which leaves rows 0 and 1 with
        // what was typed in them.
        dialog.Type("Table_0_3", "1500");
        dialog.Click("AddWindow");
        dialog.Click("AddWindow");
        dialog.Type("Table_1_1", "400");
        // Every window's velocity lies above 0.
        dialog.Type("Table_1_3", "1600");
        dialog.Click("DeleteWindow");
    });
    EXPECT_EQ(step.NumberOfWindows, 2);
    EXPECT_THAT(step.OffsetStarts, ElementsAre(0, 400));
    EXPECT_THAT(step.OffsetStops, ElementsAre(0, 0));
    EXPECT_THAT(step.Velocities, ElementsAre(1500, 1600));
}

TEST(ScanDialogs, RmsBalancedIsStoredAsTrueAmplitude)
{
    SbSemblance step;
    step.AmplitudeType = ScanAmplitudes::Relative;
    Edit(step, [](const Driver& dialog) { dialog.Click("RmsBalancedAmplitude"); });
    EXPECT_EQ(step.AmplitudeType, ScanAmplitudes::True);
    // The choice of RMS balancing is not remembered as such: the reopened dialog shows true
    // amplitude.
    Edit(step, [](const Driver& dialog) { EXPECT_TRUE(dialog.IsChecked("TrueAmplitude")); });
}

TEST(ScanDialogs, CardsGreyOutWhatTheyReplace)
{
    SbConstantEtaStacks step;
    Edit(step, [](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsEnabled("VelocityScalarValue"));
        dialog.Click("UseCardVelocity");
        dialog.Click("ApplyStretchMuteDataFile");
        EXPECT_TRUE(dialog.IsEnabled("VelocityScalarValue"));
        EXPECT_FALSE(dialog.IsEnabled("ConstantVelocityValue") || dialog.IsEnabled("ApplyStretchMute"));
    });
    // The stretch mute's box was greyed out, not cleared, so its value stays true beside the mute
    // card's port.
    EXPECT_TRUE(step.VelocityPort.InUse && step.MutePort.InUse && step.ApplyStretchMute);
}

// A range typed the wrong way round is refused, not swapped.
TEST(ScanDialogs, DispersionRangesMustBeInOrder)
{
    SbMasw step;
    // Must exist before the dialog opens, as it collects the text of the refusals shown during the
    // edit.
    const ScriptedPrompts prompts;
    // Each refused Ok leaves the dialog open with one range at fault: 200 against 140, then 3000
    // against 1500. With both corrected, the Ok that Edit clicks closes it. The upper limits are
    // never typed and come from the step.
    Edit(step, [](const Driver& dialog) {
        dialog.Type("MinFrequency", "200");
        dialog.Click("Ok");
        EXPECT_TRUE(dialog.Window().isVisible());
        dialog.Type("MinFrequency", "20");
        dialog.Type("FirstVelocity", "3000");
        dialog.Click("Ok");
        EXPECT_TRUE(dialog.Window().isVisible());
        dialog.Type("FirstVelocity", "300");
    });
    EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("The minimum frequency, 200, must not exceed 140."));
    EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("The first velocity, 3000, must not exceed 1500."));
    EXPECT_THAT((std::vector{step.MinFrequency, step.MaxFrequency, step.FirstVelocity, step.LastVelocity}),
                ElementsAre(20, 140, 300, 1500));
}
