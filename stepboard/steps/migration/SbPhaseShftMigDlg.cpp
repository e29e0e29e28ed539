/*
 * Builds the parameter dialog of the phase-shift migration as one declarative form and runs it.
 * The controls are bound to the step's own fields, directly or through pairs of a getter and a
 * setter where a control and a field don't match one to one, so the step must outlive the form.
 * Click handlers make the card and the constant switch each other off, and the enabling rules
 * close the rows that belong to a choice not taken.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/SbPhaseShftMig.h"

namespace Ui {

namespace {

// The values of the two radio buttons, which stand for a pair of flags in the step.
enum class Function { Average, Selected };

// Maps one radio choice onto two flags. Reading looks at UseAverageVelocity alone, so a step with
// both flags off shows Selected and one with both on shows Average; writing sets both, and leaves
// exactly one on.
NumberBinding ChosenFunction(SbPhaseShftMig& step)
{
    // The lambdas hold the step by reference and run after this function has returned.
    return {[&step] { return step.UseAverageVelocity ? Function::Average : Function::Selected; },
            [&step](Function function) {
                step.UseAverageVelocity = function == Function::Average;
                step.SelectVelocityFunction = function == Function::Selected;
            }};
}

NumberBinding PortInUse(SbPhaseShftMig& step)
{
    return {[&step] { return step.VelocityPort.InUse; }, [&step](bool on) { step.VelocityPort.InUse = on; }};
}

const char* const SpacingTip =
    "<html>If checked, allows for manual specification of trace spacing.  By default, KAJ calculates the "
    "trace spacing for the stack as the group interval, as you defined it in the geometry definition, "
    "divided by two(2).</html>";
const char* const ConstantTip =
    "<html>This constant velocity value will be used as the migration velocity if "
    "no velocity if no velocity cards are linked.</html>";

} // namespace

// The card and the constant exclude each other, as two check boxes of which the user clicks one.
Form SbPhaseShftMigUi(SbPhaseShftMig& step)
{
    // Handlers and enabling rules find a control by the name given as its first argument, so a
    // renamed control must be renamed in them too.
    return Column{
        Group{"Migration velocity function",
              Check("UseAuxiliaryVelocity", "Use velocity function from data file", PortInUse(step))
                  .OnClick([](Controls& controls) {
                      // Clears the other box only when this one has just been switched on. Without
                      // the test, a click that switches this box off would clear the other as
                      // well.
                      if (controls.IsOn("UseAuxiliaryVelocity"))
                          controls.SetValue("UseConstantVelocity", false);
                  }),
              Radios{ChosenFunction(step),
                     Radio("UseAverageAuxiliaryVelocity", "Use average velocity function", Function::Average),
                     Radio("SelectAuxiliaryFunction", "Select velocity function", Function::Selected)}
                  .EnabledBy("UseAuxiliaryVelocity"),
              Column{Number("AuxiliaryLineNumber", "Line number", step.VelocityLineNumber)
                         .LabelNamed("AuxiliaryLineNumberTxt")
                         .Tip(ConstantTip),
                     Number("AuxiliaryLocationNumber", "Location number", step.VelocityLocationNumber)
                         .LabelNamed("AuxiliaryLocationNumberTxt")
                         .Tip(ConstantTip)}
                  .EnabledBy(AllOf({"UseAuxiliaryVelocity", "SelectAuxiliaryFunction"})),
              Check("UseConstantVelocity", "Use constant velocity", step.UseConstantVelocity)
                  .OnClick([](Controls& controls) {
                      // The mirror of the card's handler: both boxes may be off together, but a
                      // click never leaves both on.
                      if (controls.IsOn("UseConstantVelocity"))
                          controls.SetValue("UseAuxiliaryVelocity", false);
                  }),
              Number("ConstantVelocity", "Constant migration velocity", step.ConstantVelocity)
                  .LabelNamed("ConstantVelocityTxt")
                  .EnabledBy("UseConstantVelocity")
                  .Tip(ConstantTip),
              Number("VelocityScalar", "Scale input velocities by", step.VelocityScalar)
                  .Tip("<html>Input velocities will be multiplied by this number.  This scalar is used for "
                       "adjusting the input velocities in the case that they were derived using Dix's "
                       "equation, and are not true interval velocities.</html>")}
            .Named("groupBox"),
        Check("ItSpecifiesSpacing", "Specify trace spacing", step.ItSpecifiesSpacing).Tip(SpacingTip),
        Number("TraceSpacing", "True trace spacing (m or ft)", step.TraceSpacing)
            .EnabledBy("ItSpecifiesSpacing"),
        Number("TaperLength", "Length of taper (traces)", step.TraceTaperLength).LabelNamed("TaperLengthTx"),
        Check("Remute", "Remute to first non-zero stack sample").Tip(SpacingTip),
        Label("<html><p align=\"center\">Phase-shift migration after<br>J. Gazdag, Wave equation migration "
              "with the phase-shift method, Geophysics 43 (1978)</p></html>")
            .Named("WindowStartTx_2"),
    };
}

} // namespace Ui

class SbPhaseShftMigDlg : public StepDialog
{
public:
    explicit SbPhaseShftMigDlg(SbPhaseShftMig& step) : StepDialog(step, Ui::SbPhaseShftMigUi(step)) {}
};

// The dialog is a temporary that lives until exec returns, when the user closes it.
void SbPhaseShftMig::EditParameters() { SbPhaseShftMigDlg(*this).exec(); }
