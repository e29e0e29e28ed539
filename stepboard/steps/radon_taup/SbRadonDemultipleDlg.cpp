/*
 * Builds the parameter dialog of the Radon demultiple step and opens it. EditParameters makes the
 * dialog, whose constructor passes StepDialog the step together with a form laid out over the
 * fields of that same step. The controls are tied to one another by their string names, which
 * decide what is enabled, so the form needs no handler code of its own.
 */
#include "steps/kit/StepDialog.h"
#include "steps/radon_taup/SbRadonDemultiple.h"

namespace Ui {

// The step is taken by non-const reference because the controls are built on its public fields,
// not on a separate set of values.
Form SbRadonDemultipleUi(SbRadonDemultiple& step)
{
    using Step = SbRadonDemultiple;
    // A name given to EnabledBy must match the first string of another control, so a rename has to
    // be made in both places. Conditions can chain: HorizonTimeMultiplier depends on
    // HorizonTimeType, which itself depends on LimitTimes, while StartTime needs LimitTimes and
    // ConstantStartTimeType together.
    return Column{
        Group{
            "Time window", Check("LimitTimes", "Limit application time", step.LimitTimes).Disabled(),
            Radios{step.StartTimeType,
                   Radio("ConstantStartTimeType", "Use constant start time", Step::StartTimes::Constant)
                       .Otherwise()
                       .EnabledBy("LimitTimes"),
                   Number("StartTime", "Start time (ms)", step.StartTime)
                       .EnabledBy(AllOf({"LimitTimes", "ConstantStartTimeType"})),
                   Radio("HorizonTimeType", "Start time referenced to horizon", Step::StartTimes::Horizon)
                       .EnabledBy("LimitTimes"),
                   Column{Number("HorizonTimeMultiplier", "Multiplier for time horizon",
                                 step.HorizonTimeMultiplier),
                          Number("HorizonTaperLength", "Length of taper zone (ms)", step.HorizonTaperLength)}
                       .EnabledBy("HorizonTimeType")}}
            .Named("TimeWindow"),
        RadioGroup{"Type of output", step.OutputType,
                   Radio("PrimariesOutput", "Estimated primaries", Step::Result::Primaries).Otherwise(),
                   Radio("MultiplesOutput", "Multiple model", Step::Result::Multiples)}
            .Named("OutputType"),
        Group{"Offset window",
              Check("DefineReference", "Define maximum reference offset", step.DefineReference),
              Number("MaxOffset", "Maximum reference offset", step.MaxOffset).EnabledBy("DefineReference")}
            .Named("OffsetWindow"),
        Group{"AGC window", Check("DoAGC", "Apply and remove AGC", step.DoAGC),
              Number("AgcLength", "AGC operator length (ms)", step.AgcLength).EnabledBy("DoAGC")}
            .Named("AGCWindow"),
        Group{"Model moveout", Number("MinMoveout", "Minimum differental moveout", step.MinMoveout),
              Number("MaxMoveout", "Maximum differental moveout", step.MaxMoveout),
              Number("MinMultipleMoveout", "Minimum multiple moveout", step.MinMultipleMoveout)}
            .Named("ModelMoveout"),
        Group{
            "Ray parameters",
            Check("SetNumberOfRayParameters", "Set number of ray parameters", step.SetNumberOfRayParameters),
            Number("NumberOfRayParameters", "Number of ray parameters", step.NumberOfRayParameters)
                .EnabledBy("SetNumberOfRayParameters")}
            .Named("RayParameters"),
        Group{"Bandpass filter",
              Number("FilterLowCut", "Low cut (Hz)", step.FilterLowCut).LabelNamed("LowCutTx"),
              Number("FilterLowPass", "Low pass (Hz)", step.FilterLowPass).LabelNamed("LowPassTx"),
              Number("FilterHighPass", "High pass (Hz)", step.FilterHighPass).LabelNamed("HighPassTx"),
              Number("FilterHighCut", "High cut (Hz)", step.FilterHighCut).LabelNamed("HighCutTx")}
            .Named("BandpassFilter"),
        Group{"Additional parameters",
              Number("PercentPreWhiten", "Percent pre-whitening", step.PercentPreWhiten),
              Number("MinLiveTraces", "Minimum live traces", step.MinLiveTraces)}
            .Named("groupBox"),
    };
}

} // namespace Ui

class SbRadonDemultipleDlg : public StepDialog
{
public:
    // The base class and the form must receive the same step, or the dialog would show one
    // object's fields while working for another.
    explicit SbRadonDemultipleDlg(SbRadonDemultiple& step) : StepDialog(step, Ui::SbRadonDemultipleUi(step))
    {}
};

// The dialog is a temporary that lasts until exec returns, so its references to the step cannot
// outlive the step.
void SbRadonDemultiple::EditParameters() { SbRadonDemultipleDlg(*this).exec(); }
