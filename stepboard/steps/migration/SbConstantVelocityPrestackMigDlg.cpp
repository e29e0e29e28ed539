#include "steps/kit/StepDialog.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"

namespace Ui {

namespace {

/// Seconds in the step, milliseconds in the dialog.
NumberBinding Milliseconds(float& seconds)
{
    return {[&seconds] { return seconds * 1000; }, [&seconds](float value) { seconds = value / 1000; }};
}

NumberBinding ChosenTopography(SbConstantVelocityPrestackMig& step)
{
    return {[&step] { return static_cast<int>(step.RuggedTopography); },
            [&step](int rugged) {
                step.RuggedTopography = rugged == 1;
                step.FlatTopography = rugged == 0;
            }};
}

} // namespace

Form SbConstantVelocityPrestackMigUi(SbConstantVelocityPrestackMig& step)
{
    return Column{
        Group{"Migration limits", Check("MigrateZeros", "Migrate zero samples", step.MigrateZeros),
              Grid{Row{Check("LimitDip", "Limit operator dip", step.LimitDip),
                       Number("LimitDipValue", "", step.LimitDipValue).Decimals(1).EnabledBy("LimitDip")},
                   Row{Check("MinOffset", "Minimum Offset (m)", step.MinOffset),
                       Number("MinOffsetValue", "", step.MinOffsetValue).Decimals(1).EnabledBy("MinOffset")},
                   Row{Check("MaxOffset", "Maximum Offset (m)", step.MaxOffset),
                       Number("MaxOffsetValue", "", step.MaxOffsetValue).Decimals(1).EnabledBy("MaxOffset")},
                   Row{Check("ConstantStartTime", "Constant start time (ms)", step.ConstantStartTime),
                       Number("ConstantStartTimeValue", "", Milliseconds(step.ConstantStartTimeValue))
                           .Decimals(1)
                           .EnabledBy("ConstantStartTime")},
                   Row{Check("ConstantEndTime", "Constant end time (ms)", step.ConstantEndTime),
                       Number("ConstantEndTimeValue", "", Milliseconds(step.ConstantEndTimeValue))
                           .Decimals(1)
                           .EnabledBy("ConstantEndTime")}}}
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
