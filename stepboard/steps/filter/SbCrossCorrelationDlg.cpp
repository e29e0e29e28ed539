/*
 * Lays out the correlation's parameters and runs them in a dialog when the step is edited. The
 * form is built from the step that is passed in, and the dialog adds no logic of its own.
 */
#include "steps/filter/SbCrossCorrelation.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbCrossCorrelationUi(SbCrossCorrelation& step)
{
    using enum SbCrossCorrelation::Pilots;
    // The four window times can be edited but do not alter the result, as the step's parameter
    // table says. The two radio buttons stand for the values of AuxiliaryInputType, which decides
    // whether one pilot serves the dataset or each record has its own.
    return Column{
        Group{"Input data", Number("InputStartTime", "Window start time", step.InputStartTime),
              Number("InputEndTime", "Window end time", step.InputEndTime)},
        RadioGroup{"Auxiliary data", step.AuxiliaryInputType,
                   Number("AuxiliaryStartTime", "Window start time", step.AuxiliaryStartTime),
                   Number("AuxiliaryEndTime", "Window end time", step.AuxiliaryEndTime),
                   Radio("TracePerRecord", "One input trace per record", PerRecord),
                   Radio("TracePerDataset", "One input trace per dataset", PerDataset)},
        Number("ZeroLagTime", "Zero lag time", step.ZeroLagTime),
        Number("OutputLength", "Output length (ms)", step.OutputLength),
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
