/*
 * Offers the median step's choice of output and its three box sizes in a dialog, opened from the
 * step's EditParameters. The form function binds the controls to the step's fields, and the dialog
 * class adds a console warning through the step it refers to.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/Sb3DMedianFilter.h"

namespace Ui {

Form Sb3DMedianFilterUi(Sb3DMedianFilter& step)
{
    // The radio values 0 and 1 stand for false and true of RemoveMedian. No lower limit is set on
    // the sizes here: InitializeJob warns of a size below 1 and the filter takes it as 1.
    return Column{
        RadioGroup{"", step.RemoveMedian,
                   Radio("ApplyMedian", "Apply median filter", 0)
                       .Otherwise()
                       .Tip("If checked, the data will be replaced by the calculated median values."),
                   Radio("RemoveMedian", "Remove median values", 1)
                       .Tip("If checked the calculated median values will be removed from the data.")}
            .Named("amplitudeGroup")
            .Tip("Select true or relative amplitude processing."),
        Group{
            "Filter Size",
            Number("WindowWidth", "Width in traces", step.WindowWidth)
                .Tip("Median window width specified in traces. For stacked data this might be the number of "
                     "CMP locations."),
            Number("WindowDepth", "Depth (records) in traces", step.WindowDepth)
                .Tip("Median window depth specified in traces. For stacked data this might be the number of "
                     "CMPs. A value of zero or one here would be the equivalent of (but not as efficient as) "
                     "the 2D Median Filter."),
            Number("WindowHeight", "Height in samples", step.WindowHeight)
                .Tip("Median window height specified in samples. A value of zero or one here would be "
                     "equivalent to a time slice median filter.")}
            .Named("filterSizeGroup"),
    };
}

} // namespace Ui

class Sb3DMedianFilterDlg : public StepDialog
{
public:
    explicit Sb3DMedianFilterDlg(Sb3DMedianFilter& step)
        : StepDialog(step, Ui::Sb3DMedianFilterUi(step)), m_step(step)
    {}

private:
    // The step gives its lines late: with a WindowDepth of 3, the call for record 5 gives record
    // 4.
    void AfterStoring() override
    {
        m_step.Console()->Warning(
            "Please ensure this process is followed immediately by data output to a Seismic File! \n", true);
    }

    // Bound after the base has been built, hence the form above takes the constructor's parameter.
    Sb3DMedianFilter& m_step;
};

void Sb3DMedianFilter::EditParameters() { Sb3DMedianFilterDlg(*this).exec(); }
