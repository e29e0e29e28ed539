/*
 * Lays out the semblance step's dialog and runs it on request. The form is built from groups
 * shared with other moveout dialogs, and its controls are bound to the step's own fields, so the
 * step has to outlive the dialog.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbSemblance.h"
#include "steps/velocity/ScanForms.h"

namespace Ui {

Form SbSemblanceUi(SbSemblance& step)
{
    using enum ScanAmplitudes;
    return Row{
        Column{VelocityRangeGroup(step), SemblanceWindowGroup(step.SemblanceLength),
               InterpolationGroup("LinearType", "QuadraticType", step.Moveout.InterpolationType)
                   .Named("interpolationType")},
        Column{ScanMuteGroup(step.MutePort, step.Moveout),
               AmplitudeGroup(
                   {Radios{step.AmplitudeType, Radio("TrueAmplitude", TrueAmplitudeText, True).Otherwise(),
                           Radio("RelativeAmplitude", RelativeAmplitudeText, Relative),
                           Radio("RmsBalancedAmplitude", RmsBalancedText, True)}})},
    };
}

} // namespace Ui

class SbSemblanceDlg : public StepDialog
{
public:
    explicit SbSemblanceDlg(SbSemblance& step) : StepDialog(step, Ui::SbSemblanceUi(step)) {}
};

// The dialog is a temporary that lasts for this one call, hence it never outlives the step.
void SbSemblance::EditParameters() { SbSemblanceDlg(*this).exec(); }
