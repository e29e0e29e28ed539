/*
 * Lays out the parameter dialog of the pre-stack Kirchhoff step and ties its controls to the
 * step's own members. Plain values are bound one to one, while two groups of radio buttons go
 * through bindings that translate one choice into several flags of the step and back.
 * EditParameters builds the form, runs the dialog and returns when it closes.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/MigrationForms.h"
#include "steps/migration/SbKirchhoffPreStack.h"

namespace Ui {

namespace {

enum class Source { Field, Card, Constant };

// Shows three independent flags as one choice. Reading takes the first port in use, field before
// card, and falls back to the constant, so UseConstantVelocity itself isn't read. Writing sets all
// three flags: choosing Card gives field false, card true, constant false. The lambdas hold the
// step by reference, so it must outlive the form.
NumberBinding ChosenVelocity(SbKirchhoffPreStack& step)
{
    return {[&step] {
                return step.FieldPort.InUse  ? Source::Field
                       : step.CardPort.InUse ? Source::Card
                                             : Source::Constant;
            },
            [&step](Source source) {
                step.FieldPort.InUse = source == Source::Field;
                step.CardPort.InUse = source == Source::Card;
                step.UseConstantVelocity = source == Source::Constant;
            }};
}

// Only RuggedTopography is read, as 0 or 1, and these numbers must match the values of the radio
// buttons in the form. Writing keeps the two flags opposite: 1 sets rugged and clears flat, 0 does
// the reverse. The third button's 2 would clear both, but that button is disabled.
NumberBinding ChosenTopography(SbKirchhoffPreStack& step)
{
    return {[&step] { return static_cast<int>(step.RuggedTopography); },
            [&step](int rugged) {
                step.RuggedTopography = rugged == 1;
                step.FlatTopography = rugged == 0;
            }};
}

} // namespace

Form SbKirchhoffPreStackUi(SbKirchhoffPreStack& step)
{
    // The names given to EnabledBy are those of other controls in this form, so a control and the
    // ones that depend on it must be renamed together: ConstantStartTimeValue, for one, follows
    // the check box ConstantStartTime.
    return Column{
        Group{"Input dataset", Combo("InputDataType", "Dataset type", step.InputDataType,
                                     Items{"Streamer or Land Data", "OBS Data"})
                                   .LabelNamed("InputGathersTxt")
                                   .Disabled()}
            .Named("InputRangeGroupBox"),
        Group{"Migration operator anti-alias filtering",
              Check("ApplyAntiAlias", "Apply anti-alias function", step.ApplyAntiAlias)}
            .Named("groupBox_4"),
        Group{"Migration limits", Check("MigrateZeros", "Migrate zero samples", step.MigrateZeros),
              SummationLimitRows(
                  {step.LimitDip, step.LimitDipValue, step.MinOffset, step.MinOffsetValue, step.MaxOffset,
                   step.MaxOffsetValue},
                  "", true,
                  {Row{Check("ConstantStartTime", "Constant start time (ms)", step.ConstantStartTime),
                       Number("ConstantStartTimeValue", "", Milliseconds(step.ConstantStartTimeValue))
                           .Decimals(1)
                           .EnabledBy("ConstantStartTime")},
                   Row{Check("ConstantEndTime", "Constant end time (ms)", step.ConstantEndTime),
                       Number("ConstantEndTimeValue", "", Milliseconds(step.ConstantEndTimeValue))
                           .Decimals(1)
                           .EnabledBy("ConstantEndTime")}})}
            .Named("MigLimitsGroupBox"),
        Group{
            "Migration velocity field",
            Radios{ChosenVelocity(step),
                   Radio("UseAuxiliaryVelocityField", "Use velocity from velocity-field file", Source::Field),
                   Radio("UseAuxiliaryVelocityCard", "Use velocity from card data file", Source::Card),
                   Radio("UseConstantVelocity", "Use constant velocity", Source::Constant)},
            Number("ConstantVelocity", "Constant migration velocity", step.ConstantVelocity)
                .LabelNamed("ConstantVelocityTxt")
                .EnabledBy("UseConstantVelocity")
                .Tip(
                    "<html>This constant velocity value will be used as the migration velocity if no velocity if "
                    "no velocity cards are linked.</html>"),
            Number("VelocityScalar", "Scale input velocities by", step.VelocityScalar)
                .Tip(
                    "<html>Input velocities will be multiplied by this number.  This scalar is used for adjusting "
                    "the input velocities in the case that they were derived using Dix's equation, and are not "
                    "true interval velocities.</html>")}
            .Named("groupBox_2"),
        Group{"Amplitude correction", Check("TrueAmplitude", "True amplitude", step.TrueAmplitude),
              Check("HightOrderAmp", "Hight order Amplitude func").Disabled()}
            .Named("groupBox_3"),
        RadioGroup{"Traveltime calculations", ChosenTopography(step),
                   Radio("FlatTopography", "Assuming a flat topography scenario", 0),
                   Radio("RuggedTopography", "Accounting for rugged topography", 1),
                   Radio("HightOrderTime", "High order travel time calculation", 2).Disabled()}
            .Named("TraveltimeClac"),
    };
}

} // namespace Ui

class SbKirchhoffPreStackDlg : public StepDialog
{
public:
    explicit SbKirchhoffPreStackDlg(SbKirchhoffPreStack& step)
        : StepDialog(step, Ui::SbKirchhoffPreStackUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so its bindings into the step never
// outlast this call.
void SbKirchhoffPreStack::EditParameters() { SbKirchhoffPreStackDlg(*this).exec(); }
