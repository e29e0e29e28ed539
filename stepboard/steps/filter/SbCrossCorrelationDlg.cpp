#include "steps/filter/SbCrossCorrelation.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbCrossCorrelationUi(SbCrossCorrelation& step)
{
    using enum SbCrossCorrelation::Pilots;
    return Column{
        Group{"Input data", Number("InputStartTime", "Window start time", step.InputStartTime).Decimals(2),
              Number("InputEndTime", "Window end time", step.InputEndTime).Decimals(2)},
        RadioGroup{"Auxiliary data", step.AuxiliaryInputType,
                   Number("AuxiliaryStartTime", "Window start time", step.AuxiliaryStartTime).Decimals(2),
                   Number("AuxiliaryEndTime", "Window end time", step.AuxiliaryEndTime).Decimals(2),
                   Radio("TracePerRecord", "One input trace per record", PerRecord),
                   Radio("TracePerDataset", "One input trace per dataset", PerDataset)},
        Number("ZeroLagTime", "Zero lag time", step.ZeroLagTime).Decimals(2),
        Number("OutputLength", "Output length (ms)", step.OutputLength).Decimals(2),
    };
}

} // namespace Ui

class SbCrossCorrelationDlg : public StepDialog
{
public:
    explicit SbCrossCorrelationDlg(SbCrossCorrelation& step)
        : StepDialog(step, Ui::SbCrossCorrelationUi(step))
    {}
};

void SbCrossCorrelation::EditParameters() { SbCrossCorrelationDlg(*this).exec(); }
