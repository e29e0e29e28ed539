/*
 * Builds the parameter dialog of the trace sum from two radio groups, one for how traces are
 * grouped and one for how a group is combined. Each control is bound to a field of the step that
 * is passed in, so the form needs no copying code of its own. Fields that matter to one choice
 * only are tied by name to that choice's radio button. EditParameters starts it all by opening the
 * dialog on the step itself.
 */
#include "steps/kit/StepDialog.h"
#include "steps/stack/SbHorizTraceSum.h"

namespace Ui {
namespace {

// The strings given to EnabledBy are the names of radio buttons in the same group, so a button and
// the field that depends on it must be renamed together. With OffsetBin chosen, for instance,
// OffsetSize can be edited while NumberOfTraces and HeaderWord cannot.
Form GroupingGroup(SbHorizTraceSum& step)
{
    using enum SbHorizTraceSum::Grouping;
    // Each button carries its enum value, so the buttons can change places without changing what
    // SumType receives.
    return RadioGroup{
        "Trace sum operation",
        step.SumType,
        Radio("SumNTraceType", "Sum n traces into one", Sequential)
            .Tip("Sum n sequential input traces into a single output trace."),
        Radio("SumOffsetTracesType", "Sum common offset traces", OffsetBin)
            .Tip("Sum traces in an offset bin into a single output trace.\n"
                 "All input trace offsets falling between (n) * offset bin size and (n+1) * offset bin size "
                 "will be summed into a single output trace."),
        Radio("SumCommonRecvrLocType", "Sum common receiver locations", Receiver)
            .Tip("Sum all traces in a gather having a common receiver line and receiver location value."),
        Radio("SumCommonHeaderType", "Sum common header word", HeaderValue)
            .Tip("Sum all traces in a gather having a common header value."),
        Radio("SumCommonSrcLocType", "Sum common source locations", Source)
            .Tip("Summ all traces in a gather having a common source line and source location number."),
        Number("NumberOfTraces", "Number of traces to sum", step.NumberOfTraces)
            .LabelNamed("NumberOfTracesTxt")
            .Tip("Enter the number of sequential input traces to sum into a single output trace.")
            .EnabledBy("SumNTraceType"),
        Number("OffsetSize", "Offset bin size", step.OffsetSize)
            .LabelNamed("OffsetSizeTxt")
            .EnabledBy("SumOffsetTracesType"),
        Combo("HeaderWord", "Header word", step.HeaderWord, HeaderKeys())
            .LabelNamed("HeaderWordTxt")
            .Tip("Use the drop down menu to select the trace header field that will be used to match traces "
                 "for summing.")
            .EnabledBy("SumCommonHeaderType")}
        .Named("SumType");
}

// Works like GroupingGroup, but on SumMethod. The click handler looks up the percentage field by
// its name, the same string that the Number below is given, and moves the keyboard focus there
// because that method alone takes a percentage.
Form MethodGroup(SbHorizTraceSum& step)
{
    using enum SbHorizTraceSum::Method;
    return RadioGroup{
        "Summing",
        step.SumMethod,
        Radio("AverageTraces", "Average traces", Average).Tip("Do a simple averaging during summation."),
        Radio("DiversityWeighted", "Weighted diversity sum", DiversityWeighted)
            .Tip("Apply an inverse power weighting function to the traces to be summed."),
        Radio("DiversityEdit", "Diversity edit", DiversityEdit)
            .Tip("Do a diversity editing of trace samples to be summed. The samples surrounding the median "
                 "sample will be retained and the other samples will be discarded.")
            .OnClick([](Controls& controls) { controls.Widget("DiversityPercentage").setFocus(); }),
        Number("DiversityPercentage", "Percentage of traces", step.DiversityPercentage)
            .LabelNamed("DiversityPercentageTxt")
            .Tip("Enter the percentage of samples to keep and sum nearest the median sample.")
            .EnabledBy("DiversityEdit")}
        .Named("groupBox");
}

} // namespace

// The step must outlive the form, as both groups refer to its fields.
Form SbHorizTraceSumUi(SbHorizTraceSum& step) { return Column{GroupingGroup(step), MethodGroup(step)}; }

} // namespace Ui

class SbHorizTraceSumDlg : public StepDialog
{
public:
    explicit SbHorizTraceSumDlg(SbHorizTraceSum& step) : StepDialog(step, Ui::SbHorizTraceSumUi(step)) {}
};

// The dialog lives only for this call. The result of exec is not used here, so accepting or
// cancelling is left to StepDialog.
void SbHorizTraceSum::EditParameters() { SbHorizTraceSumDlg(*this).exec(); }
