/*
 * Lays out the parameter dialog of the spectrum step and opens it. SbFKSpectrumUi builds the form
 * from the step's fields, the dialog's constructor hands that form to StepDialog, and
 * EditParameters runs a temporary dialog on the step itself.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbFKSpectrum.h"

namespace Ui {

Form SbFKSpectrumUi(SbFKSpectrum& step)
{
    using Step = SbFKSpectrum;
    // EnabledBy finds its check box by the name given as the first argument of Check, so renaming
    // one means changing both strings. The zero dB pair and the trace spacing depend on their
    // switches here just as their limits do in Describe. Otherwise stands on the choices that are
    // also the step's initial values, true amplitude and decibel.
    return Column{
        RadioGroup{"Input amplitude treatment", step.InputAmplitudeTreatment,
                   Radio("TrueAmplitude", "True amplitude", Step::InputAmplitudes::True).Otherwise(),
                   Radio("RelativeAmplitude", "Relative amplitude", Step::InputAmplitudes::Relative)}
            .Named("filterType"),
        RadioGroup{"Output amplitude scale", step.OutputAmplitudeTreatment,
                   Radio("UseAmplitudeScale", "Amplitude", Step::OutputScale::Amplitude),
                   Radio("UseDecibelScale", "Decibel", Step::OutputScale::Decibel).Otherwise()}
            .Named("filterType_2"),
        Group{
            "dB scale control", Check("SetZeroDBValue", "Set 0dB value", step.SetZeroDBValue),
            Row{Number("ZeroDBValue", "Zero dB value", step.ZeroDBValue).LabelNamed("ZeroDBValueTxt"),
                Number("ZeroDBExponential", "e+", step.ZeroDBExponential).LabelNamed("ZeroDBExponentialTxt")}
                .EnabledBy("SetZeroDBValue")}
            .Named("filterType_3"),
        Group{"Trace spacing",
              Check("SpecifyTraceSpacing", "Specify trace spacing", step.SpecifyTraceSpacing),
              Number("TrueTraceSpacing", "True trace spacing (m or ft)", step.UserTraceSpacing)
                  .LabelNamed("TrueTraceSpacingTxt")
                  .EnabledBy("SpecifyTraceSpacing")}
            .Named("groupBox"),
    };
}

} // namespace Ui

class SbFKSpectrumDlg : public StepDialog
{
public:
    explicit SbFKSpectrumDlg(SbFKSpectrum& step) : StepDialog(step, Ui::SbFKSpectrumUi(step)) {}
};

void SbFKSpectrum::EditParameters() { SbFKSpectrumDlg(*this).exec(); }
