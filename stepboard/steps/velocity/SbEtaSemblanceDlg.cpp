/*
 * Lays out the eta semblance dialog from groups shared with other moveout and scan steps, tied to
 * the fields of the step. The name strings given to the elements match those in the step's
 * Describe, such as EtaIncrement and PercentStretchValue.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbEtaSemblance.h"
#include "steps/velocity/ScanForms.h"

namespace Ui {

Form SbEtaSemblanceUi(SbEtaSemblance& step)
{
    const Form etas = Group{"Eta range", Number("FirstEtaValue", "First eta value", step.FirstEtaValue),
                            Number("LastEtaValue", "Last eta value", step.LastEtaValue),
                            Number("EtaIncrement", "Eta value increment", step.EtaIncrement)};
    // The card mute and the stretch mute have separate switches: the first sets the InUse flag of
    // MutePort, the second ApplyStretchMute.
    const Form mutes = MuteGroup(
        {CardMuteSwitch("ApplyMuteFromFile", step.MutePort), StretchMuteSwitch(step.ApplyStretchMute),
         StretchMuteFields(StretchPercentage("PercentStretchValue", step.PercentStretch),
                           MuteTaperLength("MuteTaperLengthValue", step.TaperLength))});
    const Form amplitudes =
        AmplitudeGroup({FlagRadio("UseTrueAmplitude", TrueAmplitudeText, step.UseTrueAmplitude),
                        FlagRadio("UseRelativeAmplitude", RelativeAmplitudeText, step.UseRelativeAmplitude),
                        FlagRadio("UseRmsBalancedAmplitude", RmsBalancedText, step.UseRmsBalancedAmplitude)});

    return Column{
        Row{Column{etas.Named("groupBox"), SemblanceWindowGroup(step.SemblanceLength),
                   InterpolationGroup(step.UseLinearInterpolation, step.UseQuadraticInterpolation)
                       .Named("interpolationType")},
            Column{mutes.Named("methodGroup"), amplitudes}},
        ReferenceVelocityGroup(step, false),
    };
}

} // namespace Ui

class SbEtaSemblanceDlg : public StepDialog
{
public:
    // The title is ShownName, which the step also passes to its base class, so it differs from the
    // Title in Info.
    explicit SbEtaSemblanceDlg(SbEtaSemblance& step) : StepDialog(step, Ui::SbEtaSemblanceUi(step))
    {
        setWindowTitle(SbEtaSemblance::ShownName);
        Widget("Help").setEnabled(false);
    }
};

void SbEtaSemblance::EditParameters() { SbEtaSemblanceDlg(*this).exec(); }
