#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspDecon.h"

namespace Ui {

Form SbVspDeconUi(SbVspDecon& step)
{
    return Column{
        Group{"Operator type selection", FlagRadio("DoSpikingDecon", "Spiking", step.DoSpikingDecon),
              FlagRadio("DoPredictiveDecon", "Predictive", step.DoPredictiveDecon),
              Number("PredictionLength", "Prediction length (ms)", step.PredictionLength)
                  .LabelNamed("PredictionLengthTxt")
                  .EnabledBy("DoPredictiveDecon")}
            .Named("applyMode"),
        Number("PrewhitenPercent", "Pre-whitening %", step.PrewhitenPercent)
            .LabelNamed("PrewhitenPercentTxt"),
        Number("OperatorLength", "Operator length (ms)", step.OperatorLength).LabelNamed("OperatorLengthTxt"),
        Number("WindowStart", "Window start (ms)", step.WindowStart).LabelNamed("WindowStartTxt"),
        Number("WindowLength", "Window length (ms)", step.WindowLength).LabelNamed("WindowLengthTxt"),
        Check("UseDowngoingAsInput", "Input downgoing data and apply operators to upgoing data",
              step.DowngoingPort.InUse),
    };
}

} // namespace Ui

class SbVspDeconDlg : public StepDialog
{
public:
    explicit SbVspDeconDlg(SbVspDecon& step) : StepDialog(step, Ui::SbVspDeconUi(step)) {}
};

void SbVspDecon::EditParameters() { SbVspDeconDlg(*this).exec(); }
