/*
 * Lays out the parameter form of the constant-velocity migration and opens it in a dialog. The
 * fields are bound directly to the step's members, apart from the topography choice, which goes
 * through a getter and setter pair because two flags stand behind one radio group.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/MigrationForms.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"

namespace Ui {

namespace {

// The getter reads RuggedTopography alone, so the group shows what the migration will use even if
// the two flags disagree. The lambdas hold a reference to the step, which must outlive the form.
NumberBinding ChosenTopography(SbConstantVelocityPrestackMig& step)
{
    return {[&step] { return static_cast<int>(step.RuggedTopography); },
            [&step](int rugged) {
                // Both flags are written at once so that they stay opposite: 1 selects rugged
                // topography, 0 flat.
                step.RuggedTopography = rugged == 1;
                step.FlatTopography = rugged == 0;
            }};
}

} // namespace

Form SbConstantVelocityPrestackMigUi(SbConstantVelocityPrestackMig& step)
{
    // The step keeps its start and end times in seconds while the labels say milliseconds, so both
    // pass through the Milliseconds binding. Each is editable only while its check box is on.
    return Column{
        Group{"Migration limits", Check("MigrateZeros", "Migrate zero samples", step.MigrateZeros),
              SummationLimitRows(
                  {step.LimitDip, step.LimitDipValue, step.MinOffset, step.MinOffsetValue, step.MaxOffset,
                   step.MaxOffsetValue},
                  " (m)", true,
                  {Row{Check("ConstantStartTime", "Constant start time (ms)", step.ConstantStartTime),
                       Number("ConstantStartTimeValue", "", Milliseconds(step.ConstantStartTimeValue))
                           .Decimals(1)
                           .EnabledBy("ConstantStartTime")},
                   Row{Check("ConstantEndTime", "Constant end time (ms)", step.ConstantEndTime),
                       Number("ConstantEndTimeValue", "", Milliseconds(step.ConstantEndTimeValue))
                           .Decimals(1)
                           .EnabledBy("ConstantEndTime")}})}
            .Named("MigLimitsGroupBox"),
        Group{"Migration velocities", Number("FirstVelocity", "First Velocity (m/s)", step.FirstVelocity),
              Number("VelocityIncrement", "Velocity Increment (m/s)", step.VelocityIncrement),
              Number("NumberOfVelocities", "Number of velocities", step.NumberOfVelocities),
              Number("VelocityWindow", "Velocity Window (m/s)", step.VelocityWindow)}
            .Named("groupBox_2"),
        RadioGroup{"Traveltime calculations", ChosenTopography(step),
                   Radio("FlatTopography", "Assuming a flat topography scenario", 0),
                   Radio("RuggedTopography", "Accounting for rugged topography", 1)}
            .Named("TraveltimeClac"),
    };
}

} // namespace Ui

class SbConstantVelocityPrestackMigDlg : public StepDialog
{
public:
    explicit SbConstantVelocityPrestackMigDlg(SbConstantVelocityPrestackMig& step)
        : StepDialog(step, Ui::SbConstantVelocityPrestackMigUi(step))
    {}
};

void SbConstantVelocityPrestackMig::EditParameters() { SbConstantVelocityPrestackMigDlg(*this).exec(); }
