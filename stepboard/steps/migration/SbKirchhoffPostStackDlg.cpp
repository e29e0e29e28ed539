/*
 * Builds the parameter dialog of the post-stack Kirchhoff step and opens it. The form is declared
 * as one tree of groups, checks, numbers and radio sets over the step's own fields. Where a choice
 * is spread over several flags, a pair of lambdas stands between control and step: one derives the
 * choice from the flags, the other writes the flags back. The dialog class only hands the finished
 * form to its base, and EditParameters runs it on the step itself. The lambdas refer to the step
 * and hold no copy, so the step must outlive the form.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/SbKirchhoffPostStack.h"

namespace Ui {

namespace {

// Each value is carried by one radio button of the velocity group and is what the binding below
// reads and writes, so a new velocity source needs a value here, a radio and a case in both
// lambdas.
enum class Source { Card, Constant };

// The port's flag decides; the constant's flag follows it.
NumberBinding ChosenVelocity(SbKirchhoffPostStack& step)
{
    // Only the port's flag is read, so if both flags are set on the step the card is shown, and if
    // neither is set the constant is shown.
    return {[&step] { return step.VelocityPort.InUse ? Source::Card : Source::Constant; },
            [&step](Source source) {
                // Both flags are written from the same value, so they are opposites after a write:
                // choosing Constant gives InUse false and UseConstantVelocity true.
                step.VelocityPort.InUse = source == Source::Card;
                step.UseConstantVelocity = source == Source::Constant;
            }};
}

// Kept apart from the velocity choice as a scoped type, so that the two constants' values cannot
// be mixed up between the radio sets.
enum class Start { Constant, Horizon };

// Three flags hold this choice. Reading goes by HorizonStartChoice, not by the port's flag as for
// the velocity, so a change made to HorizonPort.InUse alone does not move the radio.
NumberBinding ChosenStart(SbKirchhoffPostStack& step)
{
    // Capturing the reference parameter by reference binds to the step itself, so the lambda stays
    // valid after this function returns, for as long as the step exists.
    return {[&step] { return step.HorizonStartChoice ? Start::Horizon : Start::Constant; },
            [&step](Start start) {
                // The comparison is made first and its result goes to the port and then to the
                // choice, keeping the two equal. Horizon sets both true and the constant's flag
                // false; Constant does the reverse.
                step.HorizonStartChoice = step.HorizonPort.InUse = start == Start::Horizon;
                step.UseConstantStartTime = start == Start::Constant;
            }};
}

// Shows the port's flag; Ok keeps it as the polygon choice.
NumberBinding PolygonChoice(SbKirchhoffPostStack& step)
{
    return {[&step] { return step.PolygonPort.InUse; }, [&step](bool on) { step.PolygonChoice = on; }};
}

} // namespace

Form SbKirchhoffPostStackUi(SbKirchhoffPostStack& step)
{
    // EnabledBy takes the name of a control, the first argument, not that of a field: the check
    // "LimitLine" is bound to LimitLines, yet the numbers refer to "LimitLine". Renaming a control
    // therefore means changing each EnabledBy that names it. The start-time numbers depend on
    // their own radio, while the radio set around them depends on "LimitInputTime". In the grid,
    // the two gaps stand over the label and check columns, so that the headings fall over the
    // minimum and maximum.
    return Column{
        Group{"Migration operator dip limits", Check("LimitDip", "Limit operator dip", step.LimitDip),
              Number("DipLimitValue", "Dip limit (degrees)", step.DipLimitValue)
                  .EnabledBy("LimitDip")
                  .Tip("Select maximum dip of an event to be migrated (in degrees)")},
        Group{"Migration operator amplitude corrections",
              Check("ApplyDirectivity", "Apply directivity correction", step.ApplyDirectivity),
              Check("ApplySpreading", "Apply spreading correction", step.ApplySpreading),
              Check("ApplyFrequencyBoost", "Apply frequency boost", step.ApplyFrequencyBoost)
                  .Hidden()
                  .Disabled()},
        Group{"Migration operator anti-alias filtering",
              Check("ApplyAntiAlias", "Apply anti-alias function", step.ApplyAntiAlias)},
        Group{"Migration velocity field",
              Radios{ChosenVelocity(step),
                     Radio("UseAuxiliaryVelocityField", "Use velocity field from data file", Source::Card)
                         .Tip("Link a velocity card with picked velocities"),
                     Radio("UseConstantVelocity", "Use constant velocity", Source::Constant)},
              Number("ConstantVelocityValue", "Constant migration velocity", step.ConstantVelocityValue)
                  .EnabledBy("UseConstantVelocity")
                  .Tip("<html>The constant velocity is used when no velocity card is linked.</html>"),
              Number("VelocityScalar", "Scale input velocities by", step.VelocityScalar)
                  .Tip("<html>Adjusts velocities derived with Dix's equation.</html>"),
              Check("ApplyResidualMigration", "Apply residual migration", step.ApplyResidualMigration)
                  .Tip("Apply residual migration. A constant velocity FK migration is performed first after "
                       "which Kirchhoff is applied to residual velocities."),
              Number("InitialMigrationVelocityValue", "Initial migration velocity",
                     step.InitialMigrationVelocityValue)
                  .EnabledBy("ApplyResidualMigration")},
        Group{"Migration output range",
              Grid{Row{Gap(), Gap(), Heading("Minimum"), Heading("Maximum")},
                   Row{Label("Line"), Check("LimitLine", "", step.LimitLines),
                       Number("MinLine", "", step.MinimumLine)
                           .EnabledBy("LimitLine")
                           .Tip("Minimum inline to be migrated"),
                       Number("MaxLine", "", step.MaximumLine).EnabledBy("LimitLine")},
                   Row{Label("Location"), Check("LimitLocation", "", step.LimitLocations),
                       Number("MinLocation", "", step.MinimumLocation).EnabledBy("LimitLocation"),
                       Number("MaxLocation", "", step.MaximumLocation)
                           .EnabledBy("LimitLocation")
                           .Tip("Maximum crossline to be migrated")}},
              Check("UsePolygonDefinition", "Read from polygon definition", PolygonChoice(step)).Disabled()},
        Group{"Migration input range", Check("MigrateZeros", "Migrate zero samples", step.MigrateZeros),
              Check("LimitInputTime", "Limit input times", step.LimitInputTime),
              Radios{ChosenStart(step),
                     Radio("UseConstantStartTime", "Use constant start time", Start::Constant),
                     Number("ConstantStartTime", "Constant start time (ms)", step.ConstantStartTime)
                         .LabelNamed("ConstantStartTimeTxt")
                         .EnabledBy("UseConstantStartTime"),
                     Radio("UseHorizonStartTime", "Start time reference to horizon", Start::Horizon),
                     Number("HorizonMultiplier", "Horizon time multiplier", step.HorizonTimeMultiplier)
                         .LabelNamed("HorizonMultiplierTxt")
                         .EnabledBy("UseHorizonStartTime")}
                  .EnabledBy("LimitInputTime")},
        Group{"Trace geometry",
              Check("SpecifyTraceGeometry", "Specify trace geometry", step.SpecifyTraceGeometry)
                  .Tip("Define trace spacing manually"),
              Number("TraceSpacingValue", "Trace spacing", step.TraceSpacingValue)
                  .LabelNamed("TraceSpacingValue_Tx")
                  .EnabledBy("SpecifyTraceGeometry"),
              Check("RemuteFirstSample", "Remute to first non-zero stack sample").Hidden().Disabled()},
    };
}

} // namespace Ui

class SbKirchhoffPostStackDlg : public StepDialog
{
public:
    // The form is built before the base constructor runs, as its argument, so building it can use
    // the step but nothing of the dialog.
    explicit SbKirchhoffPostStackDlg(SbKirchhoffPostStack& step)
        : StepDialog(step, Ui::SbKirchhoffPostStackUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so it cannot outlast the step it edits.
// The result of exec is dropped: callers are not told how the dialog was closed.
void SbKirchhoffPostStack::EditParameters() { SbKirchhoffPostStackDlg(*this).exec(); }
