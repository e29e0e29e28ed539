/*
 * Builds the notch filter's parameter form and shows it in a dialog when EditParameters is called.
 * The dialog adds no checks of its own; the limits on the values stand in SbNotchFilter::Describe.
 */
#include "steps/filter/SbNotchFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbNotchFilterUi(SbNotchFilter& step)
{
    // UseHeaderNotch switches between two sources of the frequency: ticking it enables the header
    // key and disables the fixed frequency.
    return Group{
        "Application window",
        Check("UseHeaderFlag", "Apply filter based on a trace header flag", step.UseHeaderFlag),
        Combo("FlagHeader", "Trace header field", step.FlagHeader, HeaderKeys()).EnabledBy("UseHeaderFlag"),
        Number("FlagValue", "Trace header value", step.FlagValue).EnabledBy("UseHeaderFlag"),
        Check("UseHeaderNotch", "Notch frequency is in a trace header field", step.UseHeaderNotch),
        Combo("NotchHeader", "Trace header field", step.NotchHeader, HeaderKeys())
            .EnabledBy("UseHeaderNotch"),
        Number("NotchFrequency", "Notch frequency (Hz)", step.NotchFrequency).DisabledBy("UseHeaderNotch"),
        Number("NotchWidth", "Notch width (Hz)", step.NotchWidth),
    };
}

} // namespace Ui

class SbNotchFilterDlg : public StepDialog
{
public:
    explicit SbNotchFilterDlg(SbNotchFilter& step) : StepDialog(step, Ui::SbNotchFilterUi(step)) {}
};

void SbNotchFilter::EditParameters() { SbNotchFilterDlg(*this).exec(); }
