/*
 * Lays out the parameter form of the surface-consistent decomposition step and runs it as a
 * dialog. The form ties its controls to fields of the step and gives them names, and both the
 * enabling rules and the dialog's own checks find controls by those names. A control renamed in
 * the form must therefore be renamed in EnabledBy and in CheckValues too.
 */
#include "steps/decon/SbSCDecomposition.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// Enabling is nested: MoveoutVelocity follows ApplyLMO, and both sit in WindowDesignBox, which
// itself follows UseWindowDesign.
Form SbSCDecompositionUi(SbSCDecomposition& step)
{
    using enum TermKind;
    // The four Compute combos share this list, whose order puts No at position 0 and Yes at 1.
    const Items noOrYes{"No", "Yes"};
    return Column{
        Group{"Spectral decomposition",
              Number("RmsDifference", "RMS error change for termination", step.RmsDifference),
              Combo("ComputeSourceSpectra", "Compute source spectra", step.Compute[Source], noOrYes),
              Combo("ComputeReceiverSpectra", "Compute receiver spectra", step.Compute[Receiver], noOrYes),
              Combo("ComputeMidpointSpectra", "Compute midpoint spectra", step.Compute[Midpoint], noOrYes),
              Combo("ComputeOffsetSpectra", "Compute offset spectra", step.Compute[Offset], noOrYes),
              Number("RadiusOfSmoothing", "Midpoint smoothing radius (bins)", step.RadiusOfSmoothing)}
            .Named("groupBox_2"),
        Group{
            "Design window", Check("UseWindowDesign", "Use window design", step.UseWindowDesign),
            Group{
                "Design Window ", Number("WindowStart", "Design window start time (ms)", step.WindowStart),
                Number("WindowStop", "Design window stop time (ms)", step.WindowStop),
                Check("ApplyLMO", "Apply linear moveout to design window", step.ApplyLMO)
                    .Tip("If checked, a linear moveout will be applied to the deconvolution design window.  "
                         "The window start time will shift by: delta time = offset/velocity."),
                Number("MoveoutVelocity", "Linear moveout velocity", step.MoveoutVelocity)
                    .EnabledBy("ApplyLMO")}
                .Named("WindowDesignBox")
                .EnabledBy("UseWindowDesign"),
            Check("LimitOffset", "Offset limit the traces used", step.LimitOffset),
            Group{"Offset range", Column{Number("MinimumOffset", "Minimum offset", step.MinimumOffset),
                                         Number("MaximumOffset", "Maximum offset", step.MaximumOffset)}
                                      .EnabledBy("LimitOffset")}
                .Named("OffsetsBox"),
            Group{"Offset bins",
                  Row{Check("SpecifyOffsetBin", "Specify offset bin size:", step.SpecifyOffsetBin),
                      Number("OffsetBin", "", step.OffsetBin).EnabledBy("SpecifyOffsetBin")}}
                .Named("OffsetBinBox")}
            .Named("groupBox_3"),
    };
}

} // namespace Ui

class SbSCDecompositionDlg : public StepDialog
{
public:
    explicit SbSCDecompositionDlg(SbSCDecomposition& step) : StepDialog(step, Ui::SbSCDecompositionUi(step))
    {}

private:
    bool CheckValues() override
    {
        // A condition that holds is an objection, paired with its message. The moveout shift is
        // offset/velocity, 2 s for 3000 m at 1500 m/s, so a velocity of 0 gives none; with
        // ApplyLMO off this row raises no objection, whatever the velocity.
        return NoneApplies({
            {IsOn("ApplyLMO") && Value("MoveoutVelocity") <= 0,
             "The specified moveout velocity must be greater than zero.\n"},
            {IsOn("SpecifyOffsetBin") && Value("OffsetBin") <= 0,
             "The specified offset bin size must be greater than zero.\n"},
        });
    }
};

// The dialog is a temporary that lives until exec() returns, so the step it refers to outlives it.
void SbSCDecomposition::EditParameters() { SbSCDecompositionDlg(*this).exec(); }
