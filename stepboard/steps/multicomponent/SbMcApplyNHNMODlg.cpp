/*
 * Builds the dialog of the nonhyperbolic moveout step as one column: mute, interpolation, the
 * inverse switch, then the sources of P velocity and gamma. EditParameters passes the step through
 * the form to a modal dialog, and the controls work on the step's own members.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbMcApplyNHNMO.h"

namespace Ui {
namespace {

// The constant can be edited only while UseConstantVelocity is checked, yet that check box is for
// the dialog alone: the job goes by whether a card is linked.
Form VelocityGroup(SbMcApplyNHNMO& step)
{
    return Group{
        "P-wave velocity field definition",
        SourceChecks("Velocity", step.VelocityPort, step.UseSeismicVelocity, step.UseConstantVelocity),
        Number("MoveoutVelocity", "Constant velocity", step.ConstantMoveoutVelocity)
            .LabelNamed("MoveoutVelocityTxt")
            .EnabledBy("UseConstantVelocity")
            .Tip("Enter the P-wave RMS velocity. This constant velocity is used when no velocity function "
                 "card is linked."),
        VelocityScalar("Scale input velocities by (%)", step.VelocityScalar)}
        .Named("groupBox");
}

// Built like the velocity group, with its own port, switches and constant, so that a card for one
// quantity can be combined with a constant for the other.
Form GammaGroup(SbMcApplyNHNMO& step)
{
    return Group{"Gamma field definition",
                 SourceChecks("Gamma", step.GammaPort, step.UseSeismicGamma, step.UseConstantGamma),
                 Number("ConstantGamma", "Constant gamma", step.ConstantGamma)
                     .LabelNamed("ConstantGammaTxt")
                     .EnabledBy("UseConstantGamma")
                     .Tip("Enter the constant ratio of P-wave to S-wave velocity."),
                 Number("GammaScalar", "Scale input gamma values by (%)", step.GammaScalar)
                     .LabelNamed("GammaScalarTxt")}
        .Named("groupBox_2");
}

} // namespace

Form SbMcApplyNHNMOUi(SbMcApplyNHNMO& step)
{
    // The inverse switch is shown but disabled, because the step's correction is always forward.
    return Column{
        MuteGroup({StretchMuteSwitch(step.Moveout.ApplyStretchMute), StretchMuteFields(step.Moveout)})
            .Named("timeGroup"),
        InterpolationGroup("LinearInterpolation", "QuadraticInterpolation", step.Moveout.InterpolationType)
            .Named("applyMode"),
        InverseMoveoutSwitch("Do inverse moveout application", step.ApplyInverseNMO).Disabled(),
        VelocityGroup(step),
        GammaGroup(step),
    };
}

} // namespace Ui

class SbMcApplyNHNMODlg : public StepDialog
{
public:
    explicit SbMcApplyNHNMODlg(SbMcApplyNHNMO& step) : StepDialog(step, Ui::SbMcApplyNHNMOUi(step)) {}
};

void SbMcApplyNHNMO::EditParameters() { SbMcApplyNHNMODlg(*this).exec(); }
