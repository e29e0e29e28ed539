/*
 * Builds the settings form of the moveout step and runs it as a modal dialog. The form binds its
 * controls to the step's public members and shows three separate flags as one choice of velocity
 * source. Once the values are stored, the dialog settles the stretch mute, because the wavelet
 * method and the mute exclude one another.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbApplyNMO.h"

namespace Ui {
namespace {

enum class Source { Card, Field, Constant };

// A flow may have several of the three flags set. The one that takes effect is shown.
NumberBinding ChosenSource(SbApplyNMO& step)
{
    using enum Source;
    // The getter ranks the flags, field before card before constant, so with both ports in use the
    // form shows Field. Both lambdas refer to the step itself, which must therefore outlive the
    // form.
    return {[&step] { return step.FieldPort.InUse      ? Field
                             : step.VelocityPort.InUse ? Card
                                                       : Constant; },
            [&step](Source source) {
                // Storing writes all three flags from one value, so exactly one is left on:
                // choosing Card also clears the flags of the field and the constant.
                step.FieldPort.InUse = source == Field;
                step.VelocityPort.InUse = source == Card;
                step.UseConstantVelocity = source == Constant;
            }};
}

Form VelocityGroup(SbApplyNMO& step)
{
    return RadioGroup{"Velocity field definition",
                      ChosenSource(step),
                      Radio("UseCardVelocity", "Use velocity from card data file", Source::Card),
                      Radio("UseSeismicVelocity", "Use velocity from velocity-field file", Source::Field),
                      Radio("UseConstantVelocity", "Use constant velocity", Source::Constant),
                      Number("MoveoutVelocity", "Constant velocity", step.ConstantMoveoutVelocity)
                          .LabelNamed("MoveoutVelocityTxt")
                          .EnabledBy("UseConstantVelocity")
                          .Tip("Enter the NMO velocity. This constant velocity will be used if a set of "
                               "velocity function cards is NOT linked to the NMO correction step."),
                      VelocityScalar("Scale input velocities by multiplier", step.VelocityScalar)}
        .Named("groupBox")
        .Tip("A velocity field will be defined by your selections and entries to correct for hyperbolic "
             "moveout.");
}

} // namespace

Form SbApplyNMOUi(SbApplyNMO& step)
{
    const auto on_DoNostretchNMO_toggled = [](Controls& controls) {
        // Switching the wavelet method off ticks the stretch mute again, even if it was unticked
        // before the method was switched on.
        controls.SetValue("ApplyStretchMute", !controls.IsOn("DoNostretchNMO"));
    };
    return Column{
        VelocityGroup(step),
        MuteGroup({StretchMuteSwitch(step.Moveout.ApplyStretchMute).Tip(StretchPercentageTip),
                   StretchMuteFields(step.Moveout), CardMuteSwitch("ApplyMuteFromFile", step.MutePort)})
            .Named("timeGroup")
            .DisabledBy("DoNostretchNMO"),
        InterpolationGroup("LinearInterpolation", "QuadraticInterpolation", step.Moveout.InterpolationType)
            .Named("applyMode"),
        InverseMoveoutSwitch("Do inverse NMO application", step.ApplyInverseNMO),
        Check("AccountForEnergyAboveZero", "Account For Energy Above Zero").Disabled(),
        Check("DoNostretchNMO", "Use less stretch wavelet transform NMO algorithm (very slow)",
              step.DoNostretchNMO)
            .OnChange(on_DoNostretchNMO_toggled),
    };
}

} // namespace Ui

class SbApplyNMODlg : public StepDialog
{
public:
    explicit SbApplyNMODlg(SbApplyNMO& step) : StepDialog(step, Ui::SbApplyNMOUi(step)), m_step(step) {}

private:
    // The stretch-free method mutes nothing; a flow that sets both keeps them until the user chooses.
    void AfterStoring() override
    {
        // An unchanged choice leaves the mute alone. Turning the wavelet method on clears
        // ApplyStretchMute; turning it off ands with true and keeps the stored value.
        if (m_step.DoNostretchNMO != m_nostretchShown)
            m_step.Moveout.ApplyStretchMute &= !m_step.DoNostretchNMO;
    }

    SbApplyNMO& m_step;
    // Taken once, while the dialog is being built. It reads m_step, so it must stay declared after
    // it.
    const bool m_nostretchShown = m_step.DoNostretchNMO;
};

void SbApplyNMO::EditParameters() { SbApplyNMODlg(*this).exec(); }
