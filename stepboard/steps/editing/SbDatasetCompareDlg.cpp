/*
 * Lays out the parameter form of the dataset comparison, bound to the step's public fields, and
 * shows it as a dialog that adds nothing to the base dialog's behaviour.
 */
#include "steps/editing/SbDatasetCompare.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbDatasetCompareUi(SbDatasetCompare& step)
{
    // MaxRecords takes 0 or less to mean all records, which the form itself does not say. The
    // header list sits in a group of its own so that EnabledBy can switch it with the CheckHeader
    // tick box, found by name; Compare lets the chosen header count only while that box is ticked.
    return Column{
        Group{
            "",
            Number("MaxPcentChange", "Max trace % variation", step.MaxPcentChange)
                .LabelNamed("MaxPcentChangeTxt")
                .Tip(
                    "This is the ratio of RMS value of the difference between the auxiliary data trace "
                    "amplitudes and the input data trace amplitudes, and the input data trace amplitudes, "
                    "expressed as a prercentage. Any corresponding traces with data values differing by more "
                    "than this amount will be reported."),
            Number("MaxRecords", "Max records to check", step.MaxRecords).LabelNamed("MaxRecordsTxt"),
            Check("CheckAllHeaders", "Check All Headers", step.CheckAllHeaders)
                .Tip("Tick to check all auxiliary trace header values against the corresponding input trace "
                     "header values. The number of trace headers with a different value will be reported."),
            Check("CheckHeader", "Check a specific trace header", step.CheckHeader)
                .Tip(
                    "Tick to specify a particular trace header where any difference between the  values of "
                    "the input trace header value and the corresponding auxiliary trace header value will be "
                    "reported.")},
        Group{"", Combo("CheckedHeader", "Trace header to check", step.CheckedHeader, HeaderKeys())
                      .LabelNamed("CheckedHeaderTxt")
                      .Tip("Specify which trace header values to check.")}
            .Named("headerGroupBox")
            .EnabledBy("CheckHeader"),
    };
}
} // namespace Ui

class SbDatasetCompareDlg : public StepDialog
{
public:
    explicit SbDatasetCompareDlg(SbDatasetCompare& step) : StepDialog(step, Ui::SbDatasetCompareUi(step)) {}
};

// The dialog is a temporary that lives until exec returns, so its reference to the step stays
// valid throughout.
void SbDatasetCompare::EditParameters() { SbDatasetCompareDlg(*this).exec(); }
