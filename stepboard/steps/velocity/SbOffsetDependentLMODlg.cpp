/*
 * Lays out the offset-window table with buttons that add or delete a row, and opens it as the
 * step's dialog. The columns are bound to the step's three lists and the row count to
 * NumberOfWindows.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/LinearMoveoutForms.h"
#include "steps/velocity/SbOffsetDependentLMO.h"

namespace Ui {

Form SbOffsetDependentLMOUi(SbOffsetDependentLMO& step)
{
    const auto addRows = [](int count) {
        return [count](Controls& controls) {
            // Deleting from an empty table gives -1, which is raised to 0.
            controls.SetValue("Table", std::max(controls.Value<int>("Table") + count, 0));
        };
    };
    const auto column = [](Words heading, std::vector<float>& values) {
        // New rows start at 0 in each column, but the step's parameter table demands a nonzero
        // velocity, so an added window needs one typed in.
        return NumberColumn(heading, values).Decimals(2).NewRows(0.0);
    };

    return Column{
        Row{InverseSwitch(step), Stretch(), BulkShiftField("Bulk shift (ms)", step)},
        Table{"Table", RowNumbers("Window"), column("Start offset", step.OffsetStarts),
              column("Stop offset", step.OffsetStops), column("Velocity", step.Velocities)}
            .CountedIn(step.NumberOfWindows),
        Row{Button("AddWindow", "Add window").OnClick(addRows(1)),
            Button("DeleteWindow", "Delete window").OnClick(addRows(-1)), Stretch()},
    };
}

} // namespace Ui

class SbOffsetDependentLMODlg : public StepDialog
{
public:
    explicit SbOffsetDependentLMODlg(SbOffsetDependentLMO& step)
        : StepDialog(step, Ui::SbOffsetDependentLMOUi(step))
    {
        Widget("Help").setEnabled(false);
    }
};

void SbOffsetDependentLMO::EditParameters() { SbOffsetDependentLMODlg(*this).exec(); }
