/*
 * Builds the parameter form for applying static shifts and shows it when the step is edited. The
 * form hands each control a field of the step it was given, so the dialog works on that step's own
 * parameters and keeps no second set. StepDialog takes the finished form and runs it; no shift is
 * computed here.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbApplyStatShifts.h"

namespace Ui {

// The first string of a control is the name other controls know it by: the Static header list is
// enabled by the check box called ApplyHeader, so renaming one means changing the other. The boxes
// of the statics files are independent, so several sources of shifts may be ticked together, and a
// data file's box switches the InUse flag of its port, not a plain parameter.
Form SbApplyStatShiftsUi(SbApplyStatShifts& step)
{
    using enum numerics::ShiftMode;
    return Column{
        Group{"Statics files",
              Check("UseSourceStatics", "Use source statics from data file (ms)", step.SourcePort.InUse)
                  .Tip("If checked, source statics shifts will be applied from a data file."),
              Check("UseSourceHeaderStatic", "Use source statics from trace header (ms)",
                    step.UseSourceHeaderStatic)
                  .Tip("If checked, source statics shifts will be applied from a trace header."),
              Check("UseReceiverStatics", "Use receiver statics from data file (ms)", step.ReceiverPort.InUse)
                  .Tip("If checked, receiver statics shifts will be applied from a data file."),
              Check("UseReceiverHeaderStatic", "Use receiver statics from trace header (ms)",
                    step.UseReceiverHeaderStatic)
                  .Tip("If checked, receiver statics shifts will be applied from a trace header."),
              Check("UseCmpStatics", "Use CMP statics from data file (ms)", step.CmpPort.InUse)
                  .Tip("If checked, CMP statics shifts will be applied from a data file."),
              Check("UseTraceStatics", "Use trace statics from data file (ms)", step.TracePort.InUse)
                  .Tip("If checked, trace statics shifts will be applied from a data file."),
              Check("UseFieldFileStatics", "Use Field file statics from data file (ms)",
                    step.FieldFilePort.InUse)}
            .Named("groupBox_2")
            .Tip("Static shifts will be applied from your selections."),
        RadioGroup{"Static application mode", step.CoarseOrFineGrained,
                   Radio("CoarseGrainMode", "Coarse grain", WholeSamples)
                       .Tip("Statics shifts are applied to the nearest discrete sample position."),
                   Radio("FineGrainMode", "Fine grain", Fractional)
                       .Otherwise()
                       .Tip("Statics shifts are applied as a precise phase shift operator in the Fourier "
                            "domain.")}
            .Named("Group1")
            .Tip("Select the mode of statics application."),
        Group{"Trace header statics",
              Check("ApplyHeader", "Apply header static to data (ms)", step.ApplyHeaderStatic)
                  .Tip("If checked, the value in the Static Time field in the trace header spreadsheet will "
                       "be applied to the seismic trace."),
              Combo("StaticHeader", "Static header", step.StaticHeader, HeaderKeys())
                  .Width(250)
                  .EnabledBy("ApplyHeader")
                  .Tip("Use the drop down menu to select the trace header field that will be mapped into the "
                       "static header.")}
            .Named("groupBox")
            .Tip("Trace header statics will be applied to your data."),
        Number("ConstantShift", "Bulk shift (ms)", step.BulkShift)
            .LabelNamed("constantShiftTx")
            .Tip("Enter a constant statics shift in milliseconds to apply to all the seismic data traces."),
        Check("ApplyNegative", "Apply negative of static shifts", step.ApplyNegativeStatic)
            .Tip("If checked, the negative of the static values will be applied."),
    };
}

} // namespace Ui

// Adds nothing to StepDialog but the choice of form.
class SbApplyStatShiftsDlg : public StepDialog
{
public:
    // The step goes in twice, to StepDialog and to the form, and both must get the same object. It
    // is passed by reference, so it has to outlive the dialog.
    explicit SbApplyStatShiftsDlg(SbApplyStatShifts& step) : StepDialog(step, Ui::SbApplyStatShiftsUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so each edit builds it afresh from the
// step's present values.
void SbApplyStatShifts::EditParameters() { SbApplyStatShiftsDlg(*this).exec(); }
