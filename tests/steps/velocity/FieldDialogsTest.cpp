/*
 * Drives the parameter dialogs of three velocity field steps as a user would, then reads the
 * step's fields to see what Ok stored. Edit opens the dialog and hands a Driver to the test's
 * function, which types, clicks and checks what is enabled while the dialog is up. Refused values
 * show up as warnings in a RecordingConsole given to the step through SetDefaults.
 */
#include "steps/velocity/SbCreateVelocityField.h"
#include "steps/velocity/SbExtractFunctions.h"
#include "steps/velocity/SbInterpolateField.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// An ASSERT in a helper leaves only the helper, so after a dialog that fails the calling test
// still goes on to its own checks.
template <class Step>
void Edit(Step& step, const std::function<void(const Driver&)>& act)
{
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); }, act));
}

} // namespace

TEST(FieldDialogs, TheLayerTableFollowsItsCount)
{
    SbCreateVelocityField step;
    Edit(step, [](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsShown("Table"));
        dialog.Click("UseCakelayeredModel");
        EXPECT_TRUE(dialog.IsShown("Table"));
        EXPECT_FALSE(dialog.IsEnabled("LateralSmoothingOperator") || dialog.IsEnabled("IntervalVel"));
        // The count goes in first, since the table takes its rows from it. Rows and columns count
        // from 0: Table_2_1 is the third layer's depth sample and Table_2_2 its velocity, and both
        // turn up at index 2 of the stored vectors. The rows left alone keep 0 and 1500.
        dialog.Type("NbrOfCakeLayers", "3");
        dialog.Type("Table_2_1", "250");
        dialog.Type("Table_2_2", "3000");
        SavePicture(dialog.Window(), "velocity-field-layers");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.UseCakelayeredModel);
    // Choosing the layered model also switches the velocity port off.
    EXPECT_FALSE(step.VelocityPort.InUse);
    EXPECT_EQ(step.NbrOfCakeLayers, 3);
    EXPECT_THAT(step.CakeDepthSamples, ElementsAre(0, 0, 250));
    EXPECT_THAT(step.CakeVelocities, ElementsAre(1500, 1500, 3000));
}

TEST(FieldDialogs, ADepthAxisNeedsTheGeometryOfADataset)
{
    SbCreateVelocityField step;
    Edit(step, [](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsEnabled("OutputVelocityinDepth") || dialog.IsEnabled("ExtraLocs"));
        dialog.Click("AuxiliaryGeometry");
        EXPECT_TRUE(dialog.IsEnabled("OutputVelocityinDepth") && dialog.IsEnabled("ExtendVelocityField"));
        // The geometry of a dataset makes the depth axis available without selecting it, and
        // closes the manual count of lateral samples.
        EXPECT_FALSE(dialog.IsChecked("OutputVelocityinDepth") || dialog.IsEnabled("NbrOfLateralSamples"));
        EXPECT_FALSE(dialog.IsEnabled("UseCMPLoc"));
        dialog.Click("OutputVelocityinDepth");
        dialog.Type("MaximumDepth", "3500");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.GeometryPort.InUse && step.OutputVelocityinDepth);
    EXPECT_FALSE(step.UseManualGeometry);
    EXPECT_EQ(step.MaximumDepth, 3500);

    // Set by hand so that the second dialog opens with both options on; going back to manual
    // geometry must then clear them, not just disable them.
    step.ExtendVelocityField = true;
    Edit(step, [](const Driver& dialog) {
        dialog.Click("ManualGeometry");
        EXPECT_FALSE(dialog.IsChecked("ExtendVelocityField") || dialog.IsChecked("OutputVelocityinDepth"));
        dialog.Click("Ok");
    });
    EXPECT_FALSE(step.ExtendVelocityField || step.OutputVelocityinDepth || step.GeometryPort.InUse);
}

TEST(FieldDialogs, ExtractionChoosesItsPointsByTheInputKind)
{
    RecordingConsole console;
    SbExtractFunctions step;
    step.SetDefaults(&console, {});
    Edit(step, [](const Driver& dialog) {
        dialog.Click("IntervalVel_input");
        EXPECT_TRUE(dialog.IsChecked("UseKneePoints"));
        dialog.Click("RMSVel_input");
        EXPECT_TRUE(dialog.IsChecked("UseRegularSampling"));
        EXPECT_FALSE(dialog.IsEnabled("AverageKneePoints"));
        // This interval is refused, so the first Ok leaves the dialog open and the clicks after it
        // act on the same dialog.
        dialog.Type("RegularInterval", "2000");
        dialog.Click("Ok");
        dialog.Click("UseAllLocations");
        EXPECT_FALSE(dialog.IsEnabled("FirstLocation"));
        // Stored as 40: the fraction is dropped, not rounded.
        dialog.Type("RegularInterval", "40.9");
        dialog.Click("UseFileGamma");
        EXPECT_FALSE(dialog.IsEnabled("RMSVel_output"));
        dialog.Click("Ok");
    });
    // A single warning shows that the second Ok was accepted.
    EXPECT_EQ(console.WarningText(), "The specified Regular Sampling Interval is invalid.\n");
    EXPECT_FALSE(step.UseKneePoints || step.UseRegularLocations || step.Cards.Velocity.InUse);
    EXPECT_TRUE(step.UseRegularSampling && step.Cards.Gamma.InUse);
    EXPECT_EQ(step.RegularInterval, 40);
}

TEST(FieldDialogs, InterpolationChecksItsSampling)
{
    RecordingConsole console;
    SbInterpolateField step;
    step.SetDefaults(&console, {});
    // With etas in place of velocities the choice of RMSVel has no use and must be disabled.
    step.Cards.Velocity.InUse = false;
    step.Cards.Eta.InUse = true;
    Edit(step, [](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsEnabled("RMSVel"));
        dialog.Click("SetSampling");
        dialog.Type("SpecifiedSampling", "4");
        // A depth of 2 is refused beside a sampling of 4. The dialog stays open and keeps the
        // sampling, so only the depth is typed again before the second Ok.
        dialog.Type("SpecifiedDepth", "2");
        dialog.Click("Ok");
        dialog.Type("SpecifiedDepth", "3000");
        dialog.Click("Ok");
    });
    EXPECT_EQ(console.WarningText(), "The specified depth is invalid.\n");
    EXPECT_TRUE(step.SetSampling);
    EXPECT_EQ(step.SpecifiedSampling, 4);
    EXPECT_EQ(step.SpecifiedDepth, 3000);
}

// Etas and gammas are not smoothed, so their smoothing length goes unjudged, in the dialog as in the job.
TEST(FieldDialogs, InterpolationJudgesTheSmoothingLengthOfVelocitiesOnly)
{
    for (const bool velocities : {true, false}) {
        SCOPED_TRACE(velocities ? "velocities" : "etas");
        RecordingConsole console;
        SbInterpolateField step;
        step.SetDefaults(&console, {});
        step.Cards.Velocity.InUse = velocities;
        step.Cards.Eta.InUse = !velocities;
        step.ApplyVerticalSmoothing = true;
        step.SmoothingLength = 0;
        bool closed = false;
        Edit(step, [&](const Driver& dialog) {
            dialog.Click("Ok");
            // A refused Ok leaves the dialog visible. Cancel then has to end it, or the modal call
            // would not return.
            closed = !dialog.Window().isVisible();
            if (!closed)
                dialog.Click("Cancel");
        });
        EXPECT_EQ(closed, !velocities);
        EXPECT_EQ(console.WarningText(), velocities ? "The specified smoothing length is invalid.\n" : "");
        // SmoothingLength is still 0 here in both rounds, as Ok stored the same 0 or Cancel stored
        // nothing, so the step is asked about the very value the dialog judged.
        EXPECT_EQ(step.ObjectionTo(DatasetDescription{}).contains("SmoothingLength"), velocities);
    }
}
