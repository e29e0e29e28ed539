/*
 * Shows the horizontal median filter's parameters in a dialog whose controls are tied to the
 * step's fields.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbHorizontalMedianFilter.h"

namespace Ui {

// The quantile field can be edited only while UseQuantileMethod is on.
Form SbHorizontalMedianFilterUi(SbHorizontalMedianFilter& step)
{
    return Column{
        Number("WindowSamples", "Window length in traces", step.WindowSamples)
            .Tip("Median window length specified in samples."),
        Check("UseQuantileMethod", "Use quantile for median application", step.UseQuantileMethod),
        Number("QuantileValue", "Quantile value", step.QuantileValue)
            .Tip("The quantile value to use as the limit.")
            .EnabledBy("UseQuantileMethod"),
        Check("UseVSPUpgoingOnly", "Apply for VSP upgoing traces only", step.UseVSPUpgoingOnly),
    };
}

} // namespace Ui

// Adds no check of its own; a quantile beyond 0 to 100 is dealt with when the filter runs.
class SbHorizontalMedianFilterDlg : public StepDialog
{
public:
    explicit SbHorizontalMedianFilterDlg(SbHorizontalMedianFilter& step)
        : StepDialog(step, Ui::SbHorizontalMedianFilterUi(step))
    {}
};

void SbHorizontalMedianFilter::EditParameters() { SbHorizontalMedianFilterDlg(*this).exec(); }
