/*
 * Lays out the parameter form of the constant velocity stacks in two columns and opens it as a
 * modal dialog. The ranges that choose what is scanned stand on the left, the moveout and
 * amplitude choices on the right. Controls are bound to the step's public members, so the dialog
 * has no copying code of its own.
 */
#include "steps/kit/MoveoutForms.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbConstVelStk.h"
#include "steps/velocity/ScanForms.h"

namespace Ui {
namespace {

// Works on the step's own AnalysisGrid, the one that InitializeJob hands to the analysis windows.
Form LineGroup(AnalysisGrid& grid)
{
    return Group{"Line range", Number("FirstLine", "First line to analyze", grid.FirstLine).Tip(FirstLineTip),
                 Number("LastLine", "Last line to analyze", grid.LastLine).Tip(LastLineTip),
                 Number("LineIncrement", "Line increment", grid.LineIncrement).Tip(LineIncrementTip)}
        .Named("groupBox_2")
        .Tip("The CMP lines on which panels are made.");
}

// A location here is a CMP location in 3-D data and a CMP number otherwise, as Describe tells the
// parameter table.
Form LocationGroup(AnalysisGrid& grid)
{
    return Group{
        "Location range",
        Number("FirstLocation", "First location to analyze", grid.FirstLocation).Tip(FirstLocationTip),
        Number("LastLocation", "Last location to analyze", grid.LastLocation).Tip(LastLocationTip),
        Number("LocationIncrement", "Location increment", grid.LocationIncrement).Tip(LocationIncrementTip),
        Number("LocationsPerAnalysis", "Locations per analysis", grid.LocationsPerAnalysis)
            .Tip(LocationsPerAnalysisTip)}
        .Named("groupBox_3")
        .Tip("The places on each line at which panels are made.");
}

} // namespace

Form SbConstVelStkUi(SbConstVelStk& step)
{
    using enum ScanAmplitudes;
    // The two amplitude radios share one enum member, so choosing one replaces the other.
    return Row{
        Column{VelocityRangeGroup(step), LineGroup(step.Grid), LocationGroup(step.Grid)},
        Column{ScanMuteGroup(step.MutePort, step.Moveout),
               InterpolationGroup("LinearType", "QuadraticType", step.Moveout.InterpolationType)
                   .Named("interpolationType"),
               AmplitudeGroup(
                   {Radios{step.AmplitudeType, Radio("RelativeAmplitude", RelativeAmplitudeText, Relative),
                           Radio("TrueAmplitude", TrueAmplitudeText, True).Otherwise()}}),
               Number("NormalizationExponent", "Exponent for normalization", step.NormalizationExponent)
                   .LabelNamed("normExponentTx")
                   .Tip("The value is kept with the flow; the stacks are not scaled by it.")},
    };
}

} // namespace Ui

class SbConstVelStkDlg : public StepDialog
{
public:
    explicit SbConstVelStkDlg(SbConstVelStk& step) : StepDialog(step, Ui::SbConstVelStkUi(step))
    {
        // The widget is looked up by name, so this has to follow the base constructor, which
        // receives the form.
        Widget("Help").setEnabled(false);
    }
};

void SbConstVelStk::EditParameters() { SbConstVelStkDlg(*this).exec(); }
