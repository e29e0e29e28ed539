/*
 * Lays out the parameter form of the Q filter over the fields of the step it is given, and shows
 * it when the step's parameters are edited. The form is built by a free function, and the dialog
 * class only passes it on with the step.
 */
#include "steps/decon/SbQFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbQFilterUi(SbQFilter& step)
{
    using enum SbQFilter::Direction;
    using enum SbQFilter::Compensation;
    // EnabledBy refers to the inverse radio by its name, so the two strings must change together.
    // Forward Q never reads GainLimit.
    return Column{
        RadioGroup{"Operator type", step.OperatorType,
                   Radio("ForwardQ", "Forward Q - modelling", Forward).Otherwise(),
                   Radio("InverseQ", "Inverse Q - compensation", Inverse)}
            .Named("applyMode"),
        RadioGroup{"Compensation type", step.CompensationType, Radio("PhaseOnly", "Phase only", PhaseOnly),
                   Radio("PhaseAndAmplitude", "Phase and amplitude", PhaseAndAmplitude).Otherwise()}
            .Named("applyMode_2"),
        Number("ConstantQ", "Constant Q", step.ConstantQ).LabelNamed("HighCutFrequencyTxt"),
        Number("ReferenceFrequency", "Reference frequency (Hz)", step.ReferenceFrequency)
            .LabelNamed("HighCutFrequencyTxt_2"),
        Number("GainLimit", "Gain limit (dB)", step.GainLimit)
            .LabelNamed("GainLimitTxt")
            .EnabledBy("InverseQ"),
    };
}

} // namespace Ui

class SbQFilterDlg : public StepDialog
{
public:
    explicit SbQFilterDlg(SbQFilter& step) : StepDialog(step, Ui::SbQFilterUi(step)) {}
};

// The dialog is a temporary that lives until exec returns.
void SbQFilter::EditParameters() { SbQFilterDlg(*this).exec(); }
