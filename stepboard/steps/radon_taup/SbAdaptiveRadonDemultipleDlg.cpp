/*
 * Lays out the parameter dialog of the adaptive Radon demultiple and opens it. The form is a tree
 * of groups, radios, checks and number fields tied to the step's members; two helpers build the
 * larger groups, SbAdaptiveRadonDemultipleUi puts them in a column with the rest, and the dialog
 * class hands the result to StepDialog. Controls refer to one another by name in EnabledBy, so a
 * control that is renamed must be renamed in those conditions too. Enabling follows what the step
 * reads: a field is greyed where its value would have no effect.
 */
#include "steps/kit/StepDialog.h"
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"

namespace Ui {

namespace {

// The horizon radio and the horizon multiplier are disabled because the step reads no horizon:
// with StartTimes::Horizon, PlaceTimeWeights leaves the weights empty and the subtraction runs
// over the whole trace. The step's HorizonPort has no control here.
Form TimeWindow(SbAdaptiveRadonDemultiple& step)
{
    using Step = SbAdaptiveRadonDemultiple;
    // StartTime needs two controls on, the check and the constant-time radio, just as
    // PlaceTimeWeights asks for both. With a start of 1000 ms and a taper of 200 ms, on an axis
    // from 0 at 4 ms, samples up to 996 ms are left alone and the estimate has its full weight
    // from 1204 ms on, as the taper takes 51 samples.
    return Group{
        "Time window",
        Check("LimitTimes", "Limit application time", step.LimitTimes)
            .Tip(
                "If checked, the application time for the filter may be limited by using an input horizon or by "
                "using a constant time."),
        Radios{step.StartTimeType,
               Radio("ConstantStartTimeType", "Use constant start time", Step::StartTimes::Constant)
                   .Otherwise()
                   .Tip("Use a constant time for limiting the application zone for the filter.")
                   .EnabledBy("LimitTimes"),
               Radio("HorizonTimeType", "Start time referenced to horizon", Step::StartTimes::Horizon)
                   .Tip("Reference start time to a horizon for the filter.")
                   .Disabled()},
        Number("StartTime", "Start time (ms)", step.StartTime)
            .Tip("Enter the start time in milliseconds for the application window of the filter.")
            .EnabledBy(AllOf({"LimitTimes", "ConstantStartTimeType"})),
        Number("HorizonTimeMultiplier", "Multiplier for time horizon", step.HorizonTimeMultiplier)
            .Tip("Enter the multiplier for time horizon.")
            .Disabled(),
        Number("TaperLength", "Length of taper zone (ms)", step.TaperLength)
            .Tip("Enter the taper length for the transition zone for the windows. A Hanning taper is used.")
            .EnabledBy("LimitTimes")}
        .Tip("Specify time parameters.")
        .Named("TimeWindow");
}

// Offers the moveout range in two forms, ms or velocities. The two radios write separate flags,
// but RecordMoveouts looks at UseVelocity alone; code that sets the members without the dialog has
// to set that one to choose the form.
Form ModelMoveout(SbAdaptiveRadonDemultiple& step)
{
    // Ties a field in ms to the differential-moveout radio. The value is taken by reference, since
    // a parameter by value would cut the control off from the step's member.
    const auto moveout = [](const char* name, const char* label, float& value, const char* tip) {
        return Number(name, label, value).Tip(tip).EnabledBy("UseDifferentialMoveout");
    };
    // The counterpart for the velocity form. It serves ReferenceTime as well, which is a time in
    // seconds, because that value matters only when velocities are converted to moveouts.
    const auto velocity = [](const char* name, const char* label, float& value, const char* tip) {
        return Number(name, label, value).Tip(tip).EnabledBy("UseVelocity");
    };
    // Among positive velocities, a higher one gives a smaller moveout: at offset 3000 and a
    // reference time of 1 s, 3000 gives 414 ms and 1000 gives 2162 ms. The field for the maximum
    // moveout therefore takes a slower velocity than a positive one for the minimum moveout, or
    // InitializeJob refuses the job.
    return Group{
        "Model moveout",
        FlagRadio("UseDifferentialMoveout", "Use differential moveout", step.UseDifferentialMoveout)
            .Tip("Specify the radon parameters in terms of differential moveout at the far offset."),
        moveout(
            "MinMoveout", "Minimum", step.MinMoveout,
            "Enter the minimum differential moveout for calculation of the radon transform expressed in "
            "milliseconds on the far-offset trace. The primary model is generated with parabolas from the "
            "minimum differential moveout to the minimum multiple moveout."),
        moveout(
            "MaxMoveout", "Maximum", step.MaxMoveout,
            "Enter the maximum differential moveout for the calculation of the radon transform expressed in "
            "milliseconds on the far-offset trace. The multiple model is generated with parabolas from the "
            "minimum multiple moveout to the maximum differential moveout."),
        moveout(
            "MinMultipleMoveout", "Minimum multiple", step.MinMultipleMoveout,
            "Enter the minimum mulitple differential moveout for the radon filter expressed in milliseconds on "
            "the far-offset trace. All data between the minimum multiple differential moveout and the maximum "
            "differential moveout will be removed by the filter.  The multiple model is generated with "
            "parabolas from the minimum multiple moveout to the maximum differential moveout."),
        FlagRadio("UseVelocity", "Use velocity", step.UseVelocity)
            .Tip("Specify the radon filter parameterization using velocities."),
        velocity("MinMoveoutVelocity", "Minimum moveout", step.MinMoveoutVelocity,
                 "Enter the minimum (negative usually) velocity for the radon transform calculation."),
        velocity("MaxMoveoutVelocity", "Maximum  moveout", step.MaxMoveoutVelocity,
                 "Enter the maximum velocity for the radon transform calculation."),
        velocity(
            "MinMultipleMoveoutVelocity", "Minimum multiple moveout", step.MinMultipleMoveoutVelocity,
            "Enter the minimum multiple moveout velocity for the radon filter. The filter will remove data "
            "between the minimum multiple moveout velocity and the maximum multiple moveout velocity."),
        velocity(
            "ReferenceTime", "Reference time (sec)", step.ReferenceTime,
            "Enter the reference time in seconds where the velocities are specified. This is used to convert "
            "the velocities to differential moveout for the radon algorithim."),
        Check("DefineReference", "Define maximum reference offset", step.DefineReference)
            .Tip(
                "If checked, a constant maximum offset will be used for the calculation of the radon transform. "
                "The differential moveouts will be the delta times at this specified offset.")
            .EnabledBy("UseDifferentialMoveout"),
        Number("MaxOffset", "Maximum reference offset", step.MaxOffset)
            .Tip("Enter a constant maximum offset to be used for the calculation of the radon transform. The "
                 "differential moveouts will be the delta times at this specified offset.")
            .EnabledBy(AllOf({"UseDifferentialMoveout", "DefineReference"}))}
        .Tip("Set the range of parabolas that will generate the primary and multiple models.")
        .Named("ModelMoveout");
}

} // namespace

// Unlike its two helpers, which the unnamed namespace keeps to this file, this function can be
// declared and called from elsewhere. It reads no state but the step's, so each call builds a new
// form.
Form SbAdaptiveRadonDemultipleUi(SbAdaptiveRadonDemultiple& step)
{
    using Step = SbAdaptiveRadonDemultiple;
    // Makes one corner of the bandpass filter. The label gets a name of its own beside the
    // field's, and `which` completes the tip: "low cut" gives "Enter the low cut frequency in
    // Hertz for the bandpass filter."
    const auto edge = [](const char* name, const char* label, const char* labelName, float& value,
                         const char* which) {
        // No order of the four corners is asked for here. RadonBand::Clamped is what orders them:
        // at a Nyquist frequency of 50 Hz, a high cut of 65 becomes 25, and a high pass of 45, no
        // longer below it, becomes 18.75.
        return Number(name, label, value)
            .LabelNamed(labelName)
            .Tip(QString("Enter the %1 frequency in Hertz for the bandpass filter.").arg(which));
    };
    // The order of the entries is the order in the column. AgcLength and NumberOfRayParameters
    // hang on their checks because ProcessRecord applies a gain only with DoAGC and takes the
    // given count only with SetNumberOfRayParameters. The two radios of the output type carry the
    // enum's values, so a new Result needs a radio here, an entry in the step's OneOf and a case
    // in ProcessRecord.
    return Column{
        TimeWindow(step),
        RadioGroup{"Type of output", step.OutputType,
                   Radio("PrimariesOutput", "Estimated primaries", Step::Result::Primaries)
                       .Otherwise()
                       .Tip("Output the estimated primaries."),
                   Radio("MultiplesOutput", "Multiple model", Step::Result::Multiples)
                       .Tip("Output the multiple data.")}
            .Tip("Select the type of output desired")
            .Named("OutputType"),
        Group{"AGC window",
              Check("DoAGC", "Apply and remove AGC", step.DoAGC)
                  .Tip("Apply an AGC before the filter and remove the same AGC after the filter."),
              Number("AgcLength", "AGC operator length (ms)", step.AgcLength)
                  .Tip("Enter the AGC operator length in milliseconds.")
                  .EnabledBy("DoAGC")}
            .Tip("Set the parameters for an AGC window.")
            .Named("AGCWindow"),
        ModelMoveout(step),
        Group{
            "Ray parameters",
            Check("SetNumberOfRayParameters", "Set number of ray parameters", step.SetNumberOfRayParameters)
                .Tip(
                    "If checked, the number of ray parameters to be calculated will be the number entered below. "
                    "If not checked, the number of ray parameters will be equal to the number of traces in the "
                    "input gather."),
            Number("NumberOfRayParameters", "Number of ray parameters", step.NumberOfRayParameters)
                .Tip("Enter the constant number of ray parameters to calculate for each gather.")
                .EnabledBy("SetNumberOfRayParameters")}
            .Tip("Specify ray parameters")
            .Named("RayParameters"),
        Group{"Bandpass filter",
              edge("FilterLowCut", "Low cut (Hz)", "LowCutTx", step.FilterLowCut, "low cut"),
              edge("FilterLowPass", "Low pass (Hz)", "LowPassTx", step.FilterLowPass, "low pass"),
              edge("FilterHighPass", "High pass (Hz)", "HighPassTx", step.FilterHighPass, "high pass"),
              edge("FilterHighCut", "High cut (Hz)", "HighCutTx", step.FilterHighCut, "high cut")}
            .Tip("Specify bandpass filter parameters.")
            .Named("BandpassFilter"),
        Group{
            "Additional parameters",
            Number("PercentAddBack", "Percent add-back", step.PercentAddBack)
                .LabelNamed("PercentAddBack_2")
                .Tip(
                    "Enter the percentage of the original data to be blended with the output filtered data."),
            Number("PercentPreWhiten", "Percent pre-whitening", step.PercentPreWhiten)
                .Tip(
                    "Enter the percentage of pre-whitening to apply to the data for stabilizing the algorithm."),
            Number("MinLiveTraces", "Minimum live traces", step.MinLiveTraces)
                .Tip(
                    "Enter the minimum number of traces per gather for applying the filter. Gathers with fewer "
                    "traces will be passed through to the output with no filtering applied.")}
            .Tip("Specify additional parameters.")
            .Named("groupBox"),
    };
}

} // namespace Ui

// Adds nothing to StepDialog but the form, and is used in this file alone; a change to the
// controls belongs in the Ui functions above.
class SbAdaptiveRadonDemultipleDlg : public StepDialog
{
public:
    // The step goes in twice: to the base class itself, and to the function that builds the form,
    // which runs before the base is constructed. Both must be given the same step.
    explicit SbAdaptiveRadonDemultipleDlg(SbAdaptiveRadonDemultiple& step)
        : StepDialog(step, Ui::SbAdaptiveRadonDemultipleUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so the step it refers to outlives it.
// The result of exec is not looked at, which leaves accepting or dropping the edits to StepDialog.
void SbAdaptiveRadonDemultiple::EditParameters() { SbAdaptiveRadonDemultipleDlg(*this).exec(); }
