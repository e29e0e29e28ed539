/*
 * Builds the settings dialog of the constant gamma stack and runs it when the step's parameters
 * are edited. Three builders each turn one part of the step into a form: the moveout and amplitude
 * choices, the ranges to scan, and the P velocity source. They are set side by side in one row and
 * handed to the dialog's base class. The controls are given the step's own members, so the step
 * has to outlive the dialog.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbConstantGammaStacks.h"

namespace Ui {
namespace {

Form MoveoutGroups(SbConstantGammaStacks& step)
{
    // Both amplitude radios stand for the one member AmplitudeType, so that choosing one replaces
    // the other.
    return Column{
        ScanMuteGroup(step.MutePort, step.Moveout).Named("methodGroup"),
        InterpolationGroup("LinearType", "QuadraticType", step.Moveout.InterpolationType)
            .Named("interpolationType"),
        AmplitudeGroup({Radios{step.AmplitudeType,
                               Radio("RelativeAmplitude", RelativeAmplitudeText, ScanAmplitudes::Relative),
                               Radio("TrueAmplitude", TrueAmplitudeText, ScanAmplitudes::True).Otherwise()}})
            .Named("referenceType"),
        Number("NormalizationExponent", "Exponent for normalization", step.NormalizationExponent)
            .LabelNamed("normExponentTx")
            .Tip("Enter the scaling exponent.  Traces are scaled by (fold ** EXP)."),
    };
}

Form RangeGroups(SbConstantGammaStacks& step)
{
    // With the step's defaults, gammas from 1.8 to 4 by 0.2 make 12 sections, and locations from
    // 100 to 200 by 50 make three analyses on a line, at 100, 150 and 200.
    return Column{
        Group{"Gamma range",
              Number("GammaIncrement", "Gamma increment", step.GammaIncrement)
                  .LabelNamed("numVelsTx")
                  .Tip("Enter the step between the gammas of the stacked sections."),
              Number("FirstGamma", "First gamma", step.FirstGamma)
                  .LabelNamed("firstVelocityTx")
                  .Tip("One stacked section is made for each gamma from the first to the last gamma."),
              Number("LastGamma", "Last gamma", step.LastGamma)
                  .LabelNamed("lastVelTx")
                  .Tip("One stacked section is made for each gamma from the first to the last gamma.")}
            .Named("groupBox"),
        Group{"Line range",
              Number("FirstLine", "First line to analyze", step.FirstLine)
                  .LabelNamed("VelocityScalarTx")
                  .Tip("Enter the first CMP line to analyze."),
              Number("LineIncrement", "Line increment", step.LineIncrement)
                  .LabelNamed("MoveoutVelocityTx_5")
                  .Tip("Enter the CMP line increment."),
              Number("LastLine", "Last line to analyze", step.LastLine)
                  .LabelNamed("MoveoutVelocityTx_4")
                  .Tip("Enter the last CMP line to analyze.")}
            .Named("groupBox_2"),
        Group{"Location range",
              Number("LocationsPerAnalysis", "Locations per analysis", step.LocationsPerAnalysis)
                  .LabelNamed("VelocityScalarTx_2")
                  .Tip("Enter the number of CMP locations in each analysis panel."),
              Number("FirstLocation", "First location to analyze", step.FirstLocation)
                  .LabelNamed("MoveoutVelocityTx_6")
                  .Tip("Enter the first CMP location to analyze."),
              Number("LocationIncrement", "Location increment", step.LocationIncrement)
                  .LabelNamed("MoveoutVelocityTx_7")
                  .Tip("Enter the CMP location increment."),
              Number("LastLocation", "Last location to analyze", step.LastLocation)
                  .LabelNamed("MoveoutVelocityTx_8")
                  .Tip("Enter the last CMP location to analyze.")}
            .Named("groupBox_3"),
    };
}

// EnabledBy finds its switch by name, so that the name given there has to stay in step with the
// check boxes that SourceChecks makes for "Velocity".
Form VelocityGroup(SbConstantGammaStacks& step)
{
    // VelocityScalar, called with a label, is a form function; step.VelocityScalar is the value
    // that it edits.
    return Group{
        "P-wave velocity field definition",
        SourceChecks("Velocity", step.VelocityPort, step.UseSeismicVelocity, step.UseConstantVelocity),
        Number("ConstantVelocity", "Constant velocity", step.ConstantVelocity)
            .LabelNamed("ConstantVelocityTxt")
            .EnabledBy("UseConstantVelocity")
            .Tip("Enter the P-wave velocity that is used when no velocity function cards are linked."),
        VelocityScalar("Scale input velocities by (%)", step.VelocityScalar)}
        .Named("groupBox_4");
}

} // namespace

Form SbConstantGammaStacksUi(SbConstantGammaStacks& step)
{
    return Row{MoveoutGroups(step), RangeGroups(step), VelocityGroup(step)};
}

} // namespace Ui

class SbConstantGammaStacksDlg : public StepDialog
{
public:
    // The form is an argument of the base constructor and so is complete before the dialog exists;
    // the builders can therefore use the step but nothing of the dialog.
    explicit SbConstantGammaStacksDlg(SbConstantGammaStacks& step)
        : StepDialog(step, Ui::SbConstantGammaStacksUi(step))
    {}
};

// The temporary dialog lives until the end of the statement, and so throughout exec().
void SbConstantGammaStacks::EditParameters() { SbConstantGammaStacksDlg(*this).exec(); }
