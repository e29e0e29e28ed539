/*
 * Builds the parameter form of the nonhyperbolic moveout step and runs it as a dialog. The
 * velocity and eta groups are built alike, each pairing a choice of source with a constant and a
 * scale. The form stacks them above the mute, interpolation and inverse controls, and everything
 * is bound directly to the step's fields.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbApplyNHNMO.h"

namespace Ui {
namespace {

// The constant can be edited only while the switch named UseConstantVelocity is on. No control
// here declares that name, so it has to match what SourceChecks builds from the word "Velocity".
Form VelocityGroup(SbApplyNHNMO& step)
{
    return Group{
        "P-wave velocity field definition",
        SourceChecks("Velocity", step.VelocityPort, step.UseSeismicVelocity, step.UseConstantVelocity),
        Number("MoveoutVelocity", "Constant velocity", step.ConstantMoveoutVelocity)
            .LabelNamed("MoveoutVelocityTxt")
            .EnabledBy("UseConstantVelocity")
            .Tip("Enter the short-spread P-wave NMO velocity. This constant velocity will be used if a "
                 "P-wave stacking velocity function is NOT selected."),
        VelocityScalar("Scale input velocities by (%)", step.VelocityScalar)}
        .Named("groupBox")
        .Tip("P-wave velocity field will be defined by your selections and entries to correct for "
             "non-hyperbolic moveout.");
}

// The same naming tie holds here: "Eta" given to SourceChecks must lead to the switch
// UseConstantEta that enables the constant.
Form EtaGroup(SbApplyNHNMO& step)
{
    return Group{"Eta field definition",
                 SourceChecks("Eta", step.EtaPort, step.UseSeismicEta, step.UseConstantEta),
                 Number("ConstantEta", "Constant eta", step.ConstantEta)
                     .LabelNamed("ConstantEtaTxt")
                     .EnabledBy("UseConstantEta")
                     .Tip("Enter constant eta."),
                 Number("EtaScalar", "Scale input eta values by (%)", step.EtaScalar)
                     .LabelNamed("EtaScalarTxt")
                     .Tip("Enter a percentage to scale input eta values.")}
        .Named("groupBox_2")
        .Tip(
            "Eta field will be defined by your selections and entries to correct for non-hyperbolic moveout.");
}

} // namespace

Form SbApplyNHNMOUi(SbApplyNHNMO& step)
{
    // The inverse switch is disabled because the step corrects forward whatever its value, so the
    // user sees it but cannot change it.
    return Column{
        VelocityGroup(step),
        EtaGroup(step),
        MuteGroup({StretchMuteSwitch(step.Moveout.ApplyStretchMute), StretchMuteFields(step.Moveout)})
            .Named("timeGroup"),
        InterpolationGroup("LinearInterpolation", "QuadraticInterpolation", step.Moveout.InterpolationType)
            .Named("applyMode"),
        InverseMoveoutSwitch("Do inverse moveout application", step.ApplyInverseNMO).Disabled(),
    };
}

} // namespace Ui

class SbApplyNHNMODlg : public StepDialog
{
public:
    explicit SbApplyNHNMODlg(SbApplyNHNMO& step) : StepDialog(step, Ui::SbApplyNHNMOUi(step)) {}
};

// The call blocks until the dialog closes, and the dialog is destroyed at the end of the
// statement.
void SbApplyNHNMO::EditParameters() { SbApplyNHNMODlg(*this).exec(); }
