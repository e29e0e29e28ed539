/*
 * Drives the parameter dialogs of four raytracing steps as a user would and checks what ends up in
 * the step. Each test sets up a step, passes its clicks and checks to a helper that opens the
 * dialog and confirms it, then reads the step's fields once the dialog has closed.
 */
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/raytracing/Sb2DPrestackDatuming.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"
#include "steps/raytracing/SbTimeDepth.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

namespace {

// Runs `act` while the modal dialog is open, then clicks Ok so that the edits reach the step. A
// failed assertion here returns from this helper only; the calling test goes on to its own
// expectations.
void Edit(KajStep& step, const std::function<void(const Driver&)>& act)
{
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  act(dialog);
                                  dialog.Click("Ok");
                              }));
}

} // namespace

TEST(RaytracingDialogs, TimeDepthNamesTheOutputAxisAndChoosesTheVelocity)
{
    SbTimeDepth step;
    Edit(step, [](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("IncrementTx"), "O/p Depth interval");
        EXPECT_FALSE(dialog.IsEnabled("UseBlockyVelocities"));
        dialog.Click("DepthToTime");
        EXPECT_EQ(dialog.Text("IncrementTx"), "O/p Time sampling (ms.)");
        dialog.Click("UseCardVelocity");
        // This box was disabled on opening, so it is clicked only after the choices before it.
        dialog.Click("UseBlockyVelocities");
        dialog.Type("NumberOutputSamples", "250");
    });
    EXPECT_TRUE(step.DepthToTime);
    EXPECT_TRUE(step.VelocityPort.InUse);
    EXPECT_FALSE(step.UseConstantVelocity);
    EXPECT_TRUE(step.UseBlockyVelocities);
    EXPECT_EQ(step.NumberOutputSamples, 250);
}

// Emergence angles typed the wrong way round are kept as they were typed, since the job takes them as the
// range between them.
TEST(RaytracingDialogs, ParaxialRayTracingKeepsEmergenceAnglesAsTyped)
{
    Sb2DParaxialRayTracing step;
    step.SetApertureX = true;
    // Cleared first, so that finding it set at the end shows that the dialog did it.
    step.VelocityPort.InUse = false;
    const ScriptedPrompts prompts;
    Edit(step, [](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsEnabled("ApertureX"));
        EXPECT_FALSE(dialog.IsEnabled("LateralIntervalInTime"));
        EXPECT_EQ(dialog.Text("TimeSampleInterval"), "0.002");
        EXPECT_EQ(dialog.Text("MaxEmergenceAngle"), "90");
        dialog.Type("MinEmergenceAngle", "70");
        dialog.Type("MaxEmergenceAngle", "30");
        // Clicked here, ahead of the click in Edit, so that the closing itself can be checked: a
        // dialog that turned down 70 to 30 would still be visible.
        dialog.Click("Ok");
        EXPECT_FALSE(dialog.Window().isVisible());
    });
    EXPECT_TRUE(prompts.Shown.empty());
    EXPECT_EQ(step.MinEmergenceAngle, 70);
    EXPECT_EQ(step.MaxEmergenceAngle, 30);
    EXPECT_TRUE(step.VelocityPort.InUse);
}

TEST(RaytracingDialogs, PrestackDatumingChoosesTheDatumHeadersOfSourcesOrReceivers)
{
    Sb2DPrestackDatuming step;
    step.SrcOrRec = 1;
    step.FromDatumHeaderValue = TraceHeaderKey::SourceDatum;
    Edit(step, [](const Driver& dialog) {
        // Opening shows the stored headers, not those of the choice.
        EXPECT_EQ(dialog.Text("FromDatumHeader"), "Source datum");
        EXPECT_FALSE(dialog.IsEnabled("OutputDepthInterval"));
        dialog.Click("ResampleOutput");
        EXPECT_TRUE(dialog.IsEnabled("OutputDepthInterval"));
        // A choice overwrites both header boxes, whatever was stored. Going to sources and back to
        // receivers therefore returns SrcOrRec to 1 but leaves the receivers' pair of headers, not
        // the SourceDatum set at the start.
        dialog.Choose("SrcOrRecHeader", "Redatum sources");
        EXPECT_EQ(dialog.Text("FromDatumHeader"), "Receiver easting");
        EXPECT_EQ(dialog.Text("ToDatumHeader"), "Receiver datum");
        dialog.Choose("SrcOrRecHeader", "Redatum receivers");
        // Typed with a decimal part, yet read back as the count 7.
        dialog.Type("NbrOfSrc", "7.0");
    });
    EXPECT_EQ(step.SrcOrRec, 1);
    EXPECT_EQ(step.FromDatumHeaderValue, TraceHeaderKey::ReceiverDepth);
    EXPECT_EQ(step.ToDatumHeaderValue, TraceHeaderKey::CmpEasting);
    EXPECT_EQ(step.NbrOfSrc, 7);
}

TEST(RaytracingDialogs, FiniteDifferencesRayTracingEnablesWhatItsBoxesGovern)
{
    SbFiniteDifferencesRayTracing step;
    step.VelocityPort.InUse = false;
    Edit(step, [](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("DefinedGridSpacing"), "50");
        EXPECT_FALSE(dialog.IsEnabled("DefinedGridSpacing"));
        EXPECT_FALSE(dialog.IsEnabled("Mute"));
        EXPECT_FALSE(dialog.IsEnabled("SrcElevationHeader"));
        // The spacing box shows 50 but is disabled until now, so this click has to come before the
        // typing.
        dialog.Click("DefineGridSpacing");
        dialog.Click("RecordSurface");
        EXPECT_TRUE(dialog.IsEnabled("Mute"));
        dialog.Type("DefinedGridSpacing", "12.5");
        dialog.Click("RayTraceReceivers");
    });
    EXPECT_TRUE(step.VelocityPort.InUse);
    EXPECT_TRUE(step.DefineGridSpacing);
    // An exact comparison holds because 12.5 has an exact binary form.
    EXPECT_EQ(step.DefinedGridSpacing, 12.5F);
    EXPECT_TRUE(step.RecordSurface);
    EXPECT_TRUE(step.RayTraceReceivers);
    EXPECT_FALSE(step.RayTraceSources);
}
