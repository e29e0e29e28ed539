/*
 * Builds the parameter form of SbCoherentNoiseAttenuation, shows it from EditParameters and tests
 * the entered numbers in CheckValues, which looks them up by the control names given in the form.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbCoherentNoiseAttenuation.h"

namespace Ui {

Form SbCoherentNoiseAttenuationUi(SbCoherentNoiseAttenuation& step)
{
    // The radio buttons stand for the two values of one bool, the one by which Attenuate chooses
    // between zero and the neighbours' mean.
    return Column{
        Number("WindowLength", "Trace window length (ms.)", step.WindowLength)
            .Tip("Specify the length in milliseconds of the running trace window to be used."),
        Number("MaxPcentVariation", "Maximum trace amplitude variation (%)", step.MaxPcentVariation)
            .Tip("Specify the percentage size of the RMS value of the current trace window compared with the "
                 "average  RMS value of itself and surrounding trace windows to cause a sample to be "
                 "replaced."),
        Number("TraceStep", "Gap between traces to compare", step.TraceStep)
            .Tip("The traces to compare will be the specified number of traces either side of the current "
                 "one."),
        RadioGroup{"Outlier replacement options", step.SetToZero,
                   Radio("SetToAverage", "Set to average of adjacent samples", false).Otherwise(),
                   Radio("SetToZero", "Set to zero", true)},
    };
}

} // namespace Ui

class SbCoherentNoiseAttenuationDlg : public StepDialog
{
public:
    explicit SbCoherentNoiseAttenuationDlg(SbCoherentNoiseAttenuation& step)
        : StepDialog(step, Ui::SbCoherentNoiseAttenuationUi(step))
    {}

private:
    bool CheckValues() override
    {
        const double traceStep = Value("TraceStep");
        // These limits repeat those in the step's Describe, so a change to one belongs in the
        // other as well. Exactly 0 ms and exactly 100 percent are refused, while trace steps of 1
        // and 20 are accepted. The names passed to Value must match those in the form.
        return NoneApplies({
            {Value("WindowLength") <= 0, "The specified window length must be greater than zero.\n"},
            {Value("MaxPcentVariation") <= 100,
             "The specified maximum percentage variation must be greater than one hundred.\n"},
            {traceStep < 1, "The specified trace step must be at least one.\n"},
            {traceStep > 20, "The specified trace step must not exceed 20.\n"},
        });
    }
};

void SbCoherentNoiseAttenuation::EditParameters() { SbCoherentNoiseAttenuationDlg(*this).exec(); }
