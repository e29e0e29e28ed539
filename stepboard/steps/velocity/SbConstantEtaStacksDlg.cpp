/*
 * Builds the parameter form of the constant eta stacks and opens it as a modal dialog. The scan's
 * ranges and its moveout settings form two columns, with the reference velocity group beneath
 * both. Controls are bound to public members of the step, some declared in its own class and some
 * in its base class, so the dialog class does no more than join the form to the step.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbConstantEtaStacks.h"
#include "steps/velocity/ScanForms.h"

namespace Ui {
namespace {

// The line and location limits are separate integers here, not the AnalysisGrid of the velocity
// stacks; InitializeJob gathers them into a grid when the job starts.
Form RangeGroups(SbConstantEtaStacks& step)
{
    return Column{
        Group{"Eta range",
              Number("FirstEtaValue", "First eta", step.FirstEtaValue).Tip("Enter the lowest trial eta."),
              Number("LastEtaValue", "Last eta", step.LastEtaValue).Tip("Enter the highest trial eta."),
              Number("EtaIncrementValue", "Eta increment", step.EtaIncrement)
                  .LabelNamed("NumberOfEtaValueTx")
                  .Tip("Enter the step between trial etas.")}
            .Named("groupBox_4"),
        Group{"Line range",
              Number("FirstCMPLineValue", "First line to analyse", step.FirstCMPLineValue).Tip(FirstLineTip),
              Number("LastCMPLineValue", "Last line to analyse", step.LastCMPLineValue).Tip(LastLineTip),
              Number("CMPLineIncrementValue", "Line increment", step.CMPLineIncrementValue)
                  .Tip(LineIncrementTip)}
            .Named("groupBox_5"),
        Group{
            "Location range",
            Number("FirstCMPLocValue", "First location to analyse", step.FirstCMPLocValue)
                .LabelNamed("NumberOfCMPLocTx_2")
                .Tip(FirstLocationTip),
            Number("LastCMPLocValue", "Last location to analyse", step.LastCMPLocValue).Tip(LastLocationTip),
            Number("CMPLocIncrementValue", "Location increment", step.CMPLocIncrementValue)
                .Tip(LocationIncrementTip),
            Number("LocationsPerAnalysisValue", "Locations per analysis", step.LocationsPerAnalysisValue)
                .LabelNamed("LocationsPerAnalysisTx")
                .Tip(LocationsPerAnalysisTip)}
            .Named("groupBox_6"),
    };
}

// Interpolation and amplitude are each held as two flags and not as an enum, so a pair of radios
// has two members to keep in step.
Form MoveoutGroups(SbConstantEtaStacks& step)
{
    // While the card mute is on, the stretch switch is disabled, so the user has to release the
    // card before changing the stretch mute.
    return Column{
        MuteGroup({CardMuteSwitch("ApplyStretchMuteDataFile", step.MutePort),
                   StretchMuteSwitch(step.ApplyStretchMute).DisabledBy("ApplyStretchMuteDataFile"),
                   StretchMuteFields(StretchPercentage("MutePercentageValue", step.PercentStretch),
                                     MuteTaperLength("TaperLengthSamples", step.TaperLength))})
            .Named("groupBox_2"),
        InterpolationGroup(step.UseLinearInterpolation, step.UseQuadraticInterpolation, " interpolation")
            .Named("TraceGeometryBox"),
        AmplitudeGroup({FlagRadio("UseRelativeAmplitudes", RelativeAmplitudeText, step.UseRelativeAmplitude),
                        FlagRadio("UseTrueAmplitudes", TrueAmplitudeText, step.UseTrueAmplitude),
                        Number("ExponentNormValue", "Exponent normalization", step.ExponentNormValue)
                            .Tip("Enter the scaling exponent. Traces are scaled by (fold ** EXP).")})
            .Named("groupBox_3"),
    };
}

} // namespace

Form SbConstantEtaStacksUi(SbConstantEtaStacks& step)
{
    return Column{Row{RangeGroups(step), MoveoutGroups(step)}, ReferenceVelocityGroup(step, true)};
}

} // namespace Ui

class SbConstantEtaStacksDlg : public StepDialog
{
public:
    explicit SbConstantEtaStacksDlg(SbConstantEtaStacks& step)
        : StepDialog(step, Ui::SbConstantEtaStacksUi(step))
    {}
};

// exec returns after the dialog has closed, so the temporary dialog and its references to the step
// last for as long as the form is in use.
void SbConstantEtaStacks::EditParameters() { SbConstantEtaStacksDlg(*this).exec(); }
