/*
 * Lays out the parameters of the statistical noise edit as a form tied directly to the step's
 * fields, and runs it as a dialog.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbStatisticalNoiseEdit.h"

namespace Ui {

Form SbStatisticalNoiseEditUi(SbStatisticalNoiseEdit& step)
{
    // Ticking "UseWindowDefinition" links the card port and locks the four inputs of the inner
    // column. The step still measures with the values stored in them, so they keep their meaning
    // while locked.
    return Column{
        Number("BinDimension", "Dimension of bin in units of distance", step.BinDimension),
        Number("StandardDeviationCutoff", "Standard deviation cutoff", step.StandardDeviationCutoff),
        Column{
            Number("StartTime", "Analysis window start (ms)", step.StartTime),
            Number("WindowLength", "Analysis window length (ms)", step.WindowLength),
            Number("LmoVelocity", "Linear moveout velocity", step.Velocity),
            Check("UseLMO", "Apply LMO to autocorrelation window start time", step.ApplyLMO),
        }
            .DisabledBy("UseWindowDefinition"),
        Check("UseWindowDefinition", "Import window definition file for analysis times",
              step.WindowPort.InUse),
    };
}

} // namespace Ui

class SbStatisticalNoiseEditDlg : public StepDialog
{
public:
    explicit SbStatisticalNoiseEditDlg(SbStatisticalNoiseEdit& step)
        : StepDialog(step, Ui::SbStatisticalNoiseEditUi(step))
    {}
};

void SbStatisticalNoiseEdit::EditParameters() { SbStatisticalNoiseEditDlg(*this).exec(); }
