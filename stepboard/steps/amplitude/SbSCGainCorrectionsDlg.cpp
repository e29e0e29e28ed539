/*
 * Lays out the form for the surface consistent gain step in two groups, one for the decomposition
 * and its output cards, one for the design window, and opens it as a dialog. The controls are
 * bound to the step's own fields, and the window controls come partly from helpers that take the
 * step.
 */
#include "steps/amplitude/SbGainAnalysisDlg.h"
#include "steps/amplitude/SbSCGainCorrections.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbSCGainCorrectionsUi(SbSCGainCorrections& step)
{
    // One helper serves both the bool fields and the int ComputeLogAmplitude, since both convert
    // to a NumberBinding. "No" stands first, for 0, and "Yes" second, for 1.
    const auto yesOrNo = [](Words name, Words label, const NumberBinding& value) {
        return Combo(name, label, value, {"No", "Yes"});
    };

    // The controls' names differ from those in Describe, such as UseLogAmplitude for
    // ComputeLogAmplitude; what ties them together is the field, so a rename on one side leaves
    // the other as it is.
    return Column{
        Group{
            "Surface consistent amplitude decomposition",
            Number("RmsToleranceLevel", "RMS error for termination", step.RmsToleranceLevel),
            yesOrNo("ComputeSourceTerm", "Compute source term", step.Compute[TermKind::Source]),
            yesOrNo("ComputeReceiverTerm", "Compute receiver term", step.Compute[TermKind::Receiver]),
            yesOrNo("ComputeStructureTerm", "Compute structure term", step.Compute[TermKind::Midpoint]),
            yesOrNo("ComputeOffsetTerm", "Compute offset term", step.Compute[TermKind::Offset]),
            yesOrNo("UseLogAmplitude", "Compute log amplitude", step.ComputeLogAmplitude),
            yesOrNo("OutputSourceCorrections", "Output source gain corrections", step.SourcePort.InUse),
            yesOrNo("OutputReceiverCorrections", "Output receiver gain corrections", step.ReceiverPort.InUse),
            yesOrNo("OutputOffsetCorrections", "Output offset gain corrections", step.OffsetPort.InUse),
            yesOrNo("RemoveLinearTrend", "Remove linear trend at each iteration", step.RemoveLinearTrend)},
        Group{"Design window",
              FlagRadio("UseWindowDefinition", "Use window definition file", step.UseWindowDefinition),
              FlagRadio("UseFixedWindow", "Use fixed window to build pilot", step.UseFixedWindow),
              DesignWindowTimes(step),
              Column{DesignOffsetLimit(step), DesignMoveout(step, "Linear moveout velocity")}.DisabledBy(
                  "UseWindowDefinition")},
    };
}

} // namespace Ui

class SbSCGainCorrectionsDlg : public StepDialog
{
public:
    explicit SbSCGainCorrectionsDlg(SbSCGainCorrections& step)
        : StepDialog(step, Ui::SbSCGainCorrectionsUi(step))
    {}
};

void SbSCGainCorrections::EditParameters() { SbSCGainCorrectionsDlg(*this).exec(); }
