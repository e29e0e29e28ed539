#include "steps/editing/SbTraceHeaderCalculation.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbTraceHeaderCalculationUi(SbTraceHeaderCalculation& step)
{
    return Column{Group{"Select trace header to calculate", Check("Offset", "Offset", step.CalculateOffset),
                        Check("Azimuth", "Azimuth", step.CalculateAzimuth),
                        Check("Midpoint", "Midpoint coordinates", step.CalculateMidpoint)}};
}
} // namespace Ui

class SbTraceHeaderCalculationDlg : public StepDialog
{
public:
    explicit SbTraceHeaderCalculationDlg(SbTraceHeaderCalculation& step)
        : StepDialog(step, Ui::SbTraceHeaderCalculationUi(step))
    {}
};

void SbTraceHeaderCalculation::EditParameters() { SbTraceHeaderCalculationDlg(*this).exec(); }
