/*
 * Lays out the form of the spherical divergence step, with its time, velocity and curve options,
 * and opens it as a dialog. The controls write to the step's own fields.
 */
#include "steps/amplitude/SbSphDivCorr.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbSphDivCorrUi(SbSphDivCorr& step)
{
    // Some controls' names differ from the parameter names in Describe, such as UseNormalizedGain
    // for UseNormalization. EnabledBy refers to the name of a control, so UseVelocityFile has to
    // be spelled the same in both places here.
    return Column{
        Group{"Time correction",
              Number("TimeMultiplier", "Time multiplier", step.TimeMultiplier)
                  .Tip("Enter the time multiplier in the gain equation."),
              Number("TimeExponent", "Time exponent", step.TimeExponent)
                  .Tip("Enter the time exponent in the gain equation.")},
        Group{"Velocity correction",
              Check("UseVelocityFile", "Use velocity field for gain correction", step.VelocityPort.InUse),
              Column{Number("VelocityMultiplier", "Velocity multiplier", step.VelocityMultiplier),
                     Number("VelocityExponent", "Velocity exponent", step.VelocityExponent)}
                  .EnabledBy("UseVelocityFile")},
        Check("ApplyInverseCorrection", "Apply inverse function", step.DoInverse)
            .Tip("If checked, an inverse spherical divergence correction will be applied to your data."),
        Check("UseNormalizedGain", "Use normalized gain function", step.UseNormalization),
    };
}

} // namespace Ui

class SbSphDivCorrDlg : public StepDialog
{
public:
    explicit SbSphDivCorrDlg(SbSphDivCorr& step) : StepDialog(step, Ui::SbSphDivCorrUi(step)) {}
};

void SbSphDivCorr::EditParameters() { SbSphDivCorrDlg(*this).exec(); }
