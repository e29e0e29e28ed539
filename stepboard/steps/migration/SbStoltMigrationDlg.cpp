/*
 * Builds the parameter form for the Stolt migration step and runs it as a dialog when the step is
 * asked to edit its parameters. The form is a declarative tree of rows tied to the step's own
 * fields, so the step itself holds the values and the dialog class adds no state. The velocity
 * choice is the one row that needs an adapter, since a single radio group stands for two flags in
 * the step.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/SbStoltMigration.h"

namespace Ui {

namespace {

// The step stores no Source; the value exists only between the radio buttons and the two flags it
// is translated to and from.
enum class Source { Card, Constant };

// The port's flag decides; the constant's flag follows it.
NumberBinding ChosenVelocity(SbStoltMigration& step)
{
    // Reading ignores UseConstantVelocity, so if both flags are true the group still shows Card.
    // The lambdas hold the step by reference, so it must outlive the form.
    return {[&step] { return step.VelocityPort.InUse ? Source::Card : Source::Constant; },
            [&step](Source source) {
                // Both flags are written on each choice, which keeps them opposite: Constant gives
                // InUse false and UseConstantVelocity true.
                step.VelocityPort.InUse = source == Source::Card;
                step.UseConstantVelocity = source == Source::Constant;
            }};
}

} // namespace

Form SbStoltMigrationUi(SbStoltMigration& step)
{
    // EnabledBy refers to another row by its name string, so renaming the "UseConstantVelocity"
    // radio or the "ItSpecifiesSpacing" check means changing the matching EnabledBy too.
    return Column{
        Label("<html><p align=\"center\">Frequency-wavenumber migration after<br>"
              "R. H. Stolt, Migration by Fourier transform, Geophysics 43 (1978)</p></html>")
            .Named("WindowStartTx_2"),
        RadioGroup{"Migration velocity function", ChosenVelocity(step),
                   Radio("UseAuxiliaryVelocity", "Use velocity function from data file", Source::Card)
                       .Tip("Use an auxiliary velocity file for migration"),
                   Radio("UseConstantVelocity", "Use constant velocity", Source::Constant)
                       .Tip("Use constant velocity for migration")}
            .Named("groupBox"),
        Column{Number("BackgroundVelocity", "Constant velocity", step.BackgroundVelocity)
                   .Tip("Insert constant velocity value for constant velocity migration."),
               Number("StretchFactor", "Stretch factor", step.StretchFactor).Tip("Stretch factor"),
               Number("VelocityScalar", "Scale input velocities by", step.VelocityScalar)
                   .Tip("Scale input velocities by a factor")}
            .EnabledBy("UseConstantVelocity"),
        Number("MaxMigFreq", "Maximum frequency to migrate (Hz)", step.MaxMigFreq)
            .LabelNamed("MaxMigFreq_2")
            .Tip("Enter the maximum frequency component in the data to be migrated."),
        Number("TraceTaperLength", "Trace taper length (traces)", step.TraceTaperLength)
            .LabelNamed("TaperLengthTx")
            .Tip("Number of traces to over which to taper traces at the start and end of the line prior to "
                 "migration."),
        Number("TimeTaperLength", "Time taper length (samples)", step.TimeTaperLength)
            .LabelNamed("TimeTaperLength_2")
            .Tip("Number of samples to over which to taper at the start and end of each trace prior to "
                 "migration."),
        Check("ItSpecifiesSpacing", "Specify trace spacing", step.ItSpecifiesSpacing)
            .Tip("If checked, allows for manual specification of trace spacing.  By default, KAJ calculates "
                 "the trace spacing for the stack as the group interval, as you defined it in the geometry "
                 "definition, divided by two(2)."),
        Number("TraceSpacing", "True trace spacing (m or ft)", step.TraceSpacing)
            .EnabledBy("ItSpecifiesSpacing"),
        Check("RemuteFirstSample", "Remute to first non-zero stack sample")
            .Hidden()
            .Tip("If checked, remute to first non-zero stack sample"),
    };
}

} // namespace Ui

class SbStoltMigrationDlg : public StepDialog
{
public:
    // The form is built before the base class is constructed, so it can depend on the step but not
    // on the dialog.
    explicit SbStoltMigrationDlg(SbStoltMigration& step) : StepDialog(step, Ui::SbStoltMigrationUi(step)) {}
};

// The temporary dialog lives until exec() returns, and the step outlives it, which keeps the
// references captured by the form valid.
void SbStoltMigration::EditParameters() { SbStoltMigrationDlg(*this).exec(); }
