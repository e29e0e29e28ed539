/*
 * Lays out the parameter form of the datafill step and shows it as a dialog, with a console
 * warning issued from the base dialog's AfterStoring hook.
 */
#include "steps/editing/Sb3DDatafill.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form Sb3DDatafillUi(Sb3DDatafill& step)
{
    // DisabledBy finds the NoInterp tick box by its name, so the two strings have to stay alike.
    // While it is ticked, the width and the fill-all choice cannot be edited.
    return Column{
        Group{
            "Missing data width",
            Number("MaxInterp", "Max interpolation distance (traces)", step.MaxInterp)
                .LabelNamed("MaxInterpTx")
                .Tip(
                    "Enter the largest gap, in traces, that is expected in the data. A smaller value needs less "
                    "memory."),
            Check("FillAll", "Fill all missing traces", step.FillAll)
                .Tip("Tick to specify that all missing traces, whether within the specified interpolation "
                     "distance or not will be filled.")}
            .Named("interpolationGroup")
            .DisabledBy("NoInterp"),
        Check("NoInterp", "No interpolation", step.NoInterp)
            .Tip("Tick to deactivate trace interpolation. Use for display or test purposes only."),
    };
}
} // namespace Ui

class Sb3DDatafillDlg : public StepDialog
{
public:
    explicit Sb3DDatafillDlg(Sb3DDatafill& step) : StepDialog(step, Ui::Sb3DDatafillUi(step)), m_step(step) {}

private:
    void AfterStoring() override
    {
        m_step.Console()->Warning(
            "Please ensure this process is followed immediately by data output to a Seismic "
            "File! \n",
            true);
    }

    // Kept so that AfterStoring can reach the step's console. The dialog does not own the step,
    // which has to outlive it.
    Sb3DDatafill& m_step;
};

void Sb3DDatafill::EditParameters() { Sb3DDatafillDlg(*this).exec(); }
