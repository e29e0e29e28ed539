/*
 * Lays out the parameter form of the surface-consistent deconvolution step and runs it as a
 * dialog. Two radio groups set the operator type and the output type, and number fields beside the
 * first set the lengths and the white noise.
 */
#include "steps/decon/SbSCDeconvolution.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbSCDeconvolutionUi(SbSCDeconvolution& step)
{
    using enum SbSCDeconvolution::Operator;
    using enum SbSCDeconvolution::Product;
    // Each radio button carries its own enumerator, so the buttons may stand in any order: the
    // wavelet comes first on screen though its value is 2. PredictionLength alone depends on the
    // operator type, and is found through the name of the predictive button.
    return Column{
        RadioGroup{
            "Deconvolution parameters", step.OperatorType,
            Radio("SpikingDeconvolution", "Spiking deconvolution", Spiking)
                .Otherwise()
                .Tip("Weiner-Levinson spiking deconvolution."),
            Radio("PredictiveDeconvolution", "Predictive deconvolution", Predictive)
                .Tip("Weiner-Levinson predictive or gapped deconvolution."),
            Number("PredictionLength", "Prediction length (ms)", step.PredictionLength)
                .LabelNamed("PredictionLengthTxt")
                .Tip("Enter the prediction length in milliseconds.")
                .EnabledBy("PredictiveDeconvolution"),
            Number("WhiteNoise", "Pre-whitening (%)", step.WhiteNoise)
                .Tip("Enter the amount of white noise to add.  The zero lag of the autocorrelation "
                     "function is increased by this amount to induce stability in the matrix solution."),
            Number("FilterLength", "Inverse filter length (ms)", step.FilterLength)
                .LabelNamed("FiltLengthTx")
                .Tip("Enter the length in milliseconds of the deconvolution design window.")}
            .Named("groupBox"),
        RadioGroup{"Output type", step.OutputType,
                   Radio("OutputWavelet", "Output estimated min phase wavelet", Wavelets),
                   Radio("OutputData", "Output deconvolved trace data", Traces),
                   Radio("OutputOperators", "Output deconvolution operators", Operators)}
            .Named("groupBox_2"),
    };
}

} // namespace Ui

// Adds no check of its own. The ranges are declared in SbSCDeconvolution::Describe, and the limits
// that depend on the input are tested in InputObjection.
class SbSCDeconvolutionDlg : public StepDialog
{
public:
    explicit SbSCDeconvolutionDlg(SbSCDeconvolution& step) : StepDialog(step, Ui::SbSCDeconvolutionUi(step))
    {}
};

void SbSCDeconvolution::EditParameters() { SbSCDeconvolutionDlg(*this).exec(); }
