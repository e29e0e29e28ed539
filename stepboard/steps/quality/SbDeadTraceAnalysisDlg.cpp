/*
 * Builds the form of the trace-kill step and runs it as a dialog. Each switch-and-limit pair comes
 * from KillSwitch, while the header relation has a row of its own. The parts refer to each other
 * by name strings, and the values are held by reference in the step, which must therefore outlive
 * the dialog.
 */
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbDeadTraceAnalysis.h"

namespace Ui {

namespace {

// The name given to the check box is also the key that enables the limit, so the two cannot drift
// apart. The switch and the limit are taken by reference because they are the step's own members,
// and copies would lose the user's entry. The limit's label is called after it, such as
// RcvLineDeadCountText.
Form KillSwitch(const QString& name, Words text, bool& on, const QString& limitName, Words limitText,
                int& limit)
{
    return Column{Check(name, text, on),
                  Number(limitName, limitText, limit).LabelNamed(limitName + "Text").EnabledBy(name)};
}

} // namespace

Form SbDeadTraceAnalysisUi(SbDeadTraceAnalysis& step)
{
    // The names that EnabledBy and Is look up are those of the form, IfLeftHeader and
    // IfRightHeader, not the table's IfLeftOperand and IfRightOperand. The constant is open for
    // entry just when the relation is on and the right header is 0, the choice for which the step
    // compares with IfConstant.
    return Column{
        Check("KillUsingHeaderValues", "Kill traces based on header values", step.KillUsingHeaderValues),
        Row{Combo("IfLeftHeader", "", step.IfLeftOperand, HeaderKeys()).EnabledBy("KillUsingHeaderValues"),
            Combo("IfRelation", "", step.IfRelation, RelationItems()).EnabledBy("KillUsingHeaderValues"),
            Combo("IfRightHeader", "", step.IfRightOperand, HeaderKeysOrConstant())
                .EnabledBy("KillUsingHeaderValues"),
            Number("IfConstant", "", step.IfConstant)
                .EnabledBy(AllOf({"KillUsingHeaderValues", Is("IfRightHeader", 0)}))},
        KillSwitch("KillRcvLineUsingAdjacentDead", "Kill receiver lines based on adjacent dead trace limit",
                   step.KillRcvLineUsingAdjacentDead, "RcvAdjacentDeadTraceLimit",
                   "Receiver line adjacent dead trace limit", step.RcvAdjacentDeadTraceLimit),
        KillSwitch("KillRcvLineUsingPercentDead",
                   "Kill receiver lines based on percent of dead traces per line",
                   step.KillRcvLineUsingPercentDead, "RcvPercentDeadTraceLimit",
                   "Dead trace limit per receiver line (%)", step.RcvPercentDeadTraceLimit),
        KillSwitch("KillRecordsRcvlineCount", "Kill entire records based on number of dead receiver lines",
                   step.KillRecordsRcvlineCount, "RcvLineDeadCount", "Dead receiver line limit",
                   step.RcvLineDeadCount),
        KillSwitch("KillRecordsRcvlinePercent", "Kill entire records based on percent of dead receiver lines",
                   step.KillRecordsRcvlinePercent, "RcvLineDeadPercent",
                   "Dead receiver line limit per record (%)", step.RcvLineDeadPercent),
        KillSwitch("KillBadRecordsUsingTraceCount",
                   "Kill entire records based on number of adjacent dead traces",
                   step.KillBadRecordsUsingTraceCount, "AdjacentDeadTraceLimit", "Adjacent dead trace limit",
                   step.AdjacentDeadTraceLimit),
        KillSwitch("KillBadRecordsUsingPercent",
                   "Kill entire records based on percent of dead traces per record",
                   step.KillBadRecordsUsingPercent, "PercentDeadTraceLimit",
                   "Dead trace limit per record (%)", step.PercentDeadTraceLimit),
        Check("DisplayReportWindow", "Display record kills report in separate window",
              step.DisplayReportWindow)
            .Disabled(),
    };
}

} // namespace Ui

class SbDeadTraceAnalysisDlg : public StepDialog
{
public:
    explicit SbDeadTraceAnalysisDlg(SbDeadTraceAnalysis& step)
        : StepDialog(step, Ui::SbDeadTraceAnalysisUi(step))
    {}
};

void SbDeadTraceAnalysis::EditParameters() { SbDeadTraceAnalysisDlg(*this).exec(); }
