/*
 * Builds the parameter dialog of the deconvolution steps from a tree of controls bound to the
 * step's members. OperatorTable gives the rows for each operator, SbDeconUi sets the common layout
 * around it, and SbMultiChannelDeconUi hands that layout an extra block for the design range.
 * Controls refer to each other by name, so a renamed control must be renamed wherever CountedBy,
 * EnabledBy or Value uses it.
 */
#include "steps/decon/DeconTips.h"
#include "steps/decon/SbDecon.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form OperatorTable(SbDecon& step)
{
    // Proposes a start for a new row that overlaps the gate above: after one from 0 ms that lasts
    // 1000 ms, with an overlap of 100 ms, it is 900 ms. The start and length are taken from the
    // end of the row, because the prediction column is not always there; they must stay the last
    // two columns, in this order.
    const auto afterGateAbove = [&step](std::span<const double> above, const Controls&) {
        const std::span<const double> startAndLength = above.last(2);
        return startAndLength[0] + startAndLength[1] - step.WindowOverlap;
    };
    // The row count follows the NumOperators control, which SbDeconUi creates. For spiking
    // variants, an empty form stands in place of the prediction column.
    return Table{"Table",
                 RowNumbers("Operator"),
                 NumberColumn("Prewhiten %", step.Prewhitening).Decimals(2),
                 NumberColumn("Operator length (ms)", step.OperatorLengths).Decimals(2),
                 step.Is.Predictive
                     ? NumberColumn("Prediction length (ms)", step.PredictionLengths).Decimals(2)
                     : Form(),
                 CheckColumn("Moveout", step.ApplyMoveout),
                 NumberColumn("Velocity", step.MoveoutVelocities).Decimals(2),
                 NumberColumn("Window start (ms)", step.WindowStarts).Decimals(2).NewRows(afterGateAbove),
                 NumberColumn("Window length (ms)", step.WindowLengths).Decimals(2)}
        .CountedBy("NumOperators");
}

Form SbDeconUi(SbDecon& step, const Form& designRange = {})
{
    // The design range is empty for single-channel steps, so the same column serves both kinds.
    return Column{
        Spin("NumOperators", "Number of operators", step.NumberOfOps)
            .Tip("Enter the number of operators to design and apply on each trace.  Each trace will be "
                 "divided into this number of time gates (windows). {1,5}"),
        Number("Overlap", "Overlap between operators (ms)", step.WindowOverlap)
            .Tip("Enter the overlap between gates in milliseconds. Longer overlap between gates results in a "
                 "smoother transition between the gated windows. {=>0}"),
        OperatorTable(step),
        Check("ApplyReverseOperator", "Apply reverse operator", step.ApplyReverseOperator)
            .Tip(ReverseOperatorTip),
        Number("GhostAmplitude", "Ghost amplitude", step.GhostAmplitude)
            .Tip("Enter the relative amplitude of reverse operatorfiltered wavelet to the forward filtered "
                 "data wavelet.")
            .EnabledBy("ApplyReverseOperator"),
        designRange,
        Buttons{Button("Ok", "OK"), Button("Cancel", "Cancel"), Button("Help", "Help").Disabled()},
    };
}

Form SbMultiChannelDeconUi(SbDecon& step)
{
    // The inner column groups the header and its bounds so that a single check box enables them
    // together.
    const Column designRange{
        Check("DoRangeLimit", "Range limit traces used in operator design", step.DoRangeLimit)
            .Tip(
                "If checked, the range of traces used to design the deconvolution operator may be limited by "
                "offset."),
        Column{
            Combo("HeaderField", "Range limit header field", step.TraceHeaderToUse, HeaderKeys())
                .LabelNamed("HeaderFieldTxt"),
            Number("MinValue", "Minimum range value", step.MinValue)
                .Tip("Enter the minimum absolute receiver trace to use in the design of the deconvolution "
                     "operator."),
            Number("MaxValue", "Maximum range value", step.MaxValue)
                .Tip("Enter the maximum absolute receiver trace to use in the design of the deconvolution "
                     "operator."),
            Check("UseAbsoluteValues", "Absolute value", step.UseAbsoluteValues),
        }
            .EnabledBy("DoRangeLimit"),
    };
    return SbDeconUi(step, designRange);
}

} // namespace Ui

class SbDeconDlg : public StepDialog
{
public:
    // The variant is fixed when the step is constructed, so the layout can be chosen once, here.
    explicit SbDeconDlg(SbDecon& step)
        : StepDialog(step, step.Is.MultiChannel ? Ui::SbMultiChannelDeconUi(step) : Ui::SbDeconUi(step))
    {}

private:
    bool CheckValues() override
    {
        // Repeats the limits that Describe sets for this parameter, on the value in the dialog: 0
        // is rejected and 1 is accepted, whether or not the reverse operator is on.
        const auto ghost = Value<float>("GhostAmplitude");
        return NoneApplies({{ghost <= 0, "Ghost amplitude must be greater than zero.\n"},
                            {ghost > 1, "Ghost amplitude must not exceed one.\n"}});
    }
};

// Defined here rather than with the processing code, which therefore needs none of the dialog's
// headers.
void SbDecon::EditParameters() { SbDeconDlg(*this).exec(); }
