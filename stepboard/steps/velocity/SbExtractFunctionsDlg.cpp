/*
 * Lays out the parameter dialog of the step that extracts functions, and checks the numbers that
 * govern the vertical picking. The controls are bound to the step's own fields and refer to one
 * another by name, so a renamed control must be renamed wherever EnabledBy, SetValue, IsOn or
 * Value mentions it. EditParameters builds the dialog on the step and runs it.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbExtractFunctions.h"

namespace Ui {
namespace {

// The suffix keeps the control names of the two groups apart: "RMSVel" with "_input" becomes
// "RMSVel_input", which is also the name of the bound field. RMS and Average share one action, and
// Interval takes the other.
Form KindGroup(Words title, Words name, const QString& suffix, bool& rms, bool& interval, bool& average,
               const Action& toSamples, const Action& toKnees)
{
    return Group{title, FlagRadio("RMSVel" + suffix, "RMS ", rms).OnClick(toSamples),
                 FlagRadio("IntervalVel" + suffix, "Interval", interval).OnClick(toKnees),
                 FlagRadio("AverageVel" + suffix, "Average", average).OnClick(toSamples)}
        .Named(name)
        .EnabledBy("UseFileVelocity");
}

// Both boxes sit in one row that hangs on UseRegularLocations, so all six numbers go grey together
// when every trace location is to be used.
Form RangeGroup(SbExtractFunctions& step)
{
    return Row{Group{"Line range", Number("FirstLine", "First line to extract", step.FirstLine),
                     Number("LineIncrement", "Line increment", step.LineIncrement),
                     Number("LastLine", "Last line to  extract", step.LastLine)}
                   .Named("LineRangeBox"),
               Group{"Location range",
                     Number("FirstLocation", "First location to  extract", step.FirstLocation),
                     Number("LocationIncrement", "Location increment", step.LocationIncrement),
                     Number("LastLocation", "Last location to  extract", step.LastLocation)}
                   .Named("LocationRangeBox")}
        .Named("RegularLocationsBox")
        .EnabledBy("UseRegularLocations");
}

} // namespace

Form SbExtractFunctionsUi(SbExtractFunctions& step)
{
    // Picks of an interval velocity are best at its steps, those of the smooth kinds at regular times.
    const Action toSamples = [](Controls& controls) { controls.SetValue("UseRegularSampling", true); };
    // Only the input group gets these actions. The output group gets empty ones, so a change of
    // output kind leaves the vertical selection as it was.
    const Action toKnees = [](Controls& controls) { controls.SetValue("UseKneePoints", true); };
    return Column{
        Row{CardTypeGroup("Input seismic field type", step.Cards),
            KindGroup("Input velocity field type", "InputVelocityTypeBox", QStringLiteral("_input"),
                      step.RMSVel_input, step.IntervalVel_input, step.AverageVel_input, toSamples, toKnees),
            KindGroup(
                "Output auxiliary file velocity type", "OutputVelocityTypeBox", QStringLiteral("_output"),
                step.RMSVel_output, step.IntervalVel_output, step.AverageVel_output, [] {}, [] {})},
        RadioGroup{"Function selection", step.UseRegularLocations,
                   Radio("UseAllLocations", "All trace locations", false),
                   Radio("UseRegularLocations", "Regularly spaced locations", true)}
            .Named("SelectionBox"),
        RangeGroup(step),
        Row{RadioGroup{"Vertical point selection",
                       {[&step] { return step.UseKneePoints; },
                        [&step](bool knees) {
                            // Both flags are written so that they stay opposite: choosing regular
                            // intervals passes false, which clears UseKneePoints and sets
                            // UseRegularSampling.
                            step.UseKneePoints = knees;
                            step.UseRegularSampling = !knees;
                        }},
                       Radio("UseKneePoints", "Interface 'kneepoints'", true),
                       Radio("UseRegularSampling", "Regular intervals", false)}
                .Named("interpolationType"),
            Group{"Interface 'kneepoints'",
                  Number("AverageKneePoints", "Average points per function", step.AverageKneePoints)}
                .Named("KneePointsGroup")
                .EnabledBy("UseKneePoints"),
            Group{"Regular intervals",
                  Number("RegularInterval", "Sampling interval (ms.)", step.RegularInterval)}
                .Named("RegularGroup")
                .DisabledBy("UseKneePoints")},
    };
}

} // namespace Ui

class SbExtractFunctionsDlg : public StepDialog
{
public:
    // The form keeps references to the step's fields, so the step must outlive the dialog.
    explicit SbExtractFunctionsDlg(SbExtractFunctions& step)
        : StepDialog(step, Ui::SbExtractFunctionsUi(step))
    {
        Widget("Help").setEnabled(false);
    }

private:
    bool CheckValues() override
    {
        // Each limit counts only while its own button is on, so a bad number in the greyed box
        // does not block the user.
        const int knees = Value<int>("AverageKneePoints");
        // The fraction is cut off before the test because the field is an int: 0.6 becomes 0 and
        // is refused, while 1000.9 becomes 1000 and passes.
        const double interval = std::trunc(Value("RegularInterval"));
        return NoneApplies({
            {IsOn("UseKneePoints") && (knees < 1 || knees > 99),
             "The specified Average Knee Points is set invalid.\n"},
            {!IsOn("UseKneePoints") && (interval < 1 || interval > 1000),
             "The specified Regular Sampling Interval is invalid.\n"},
        });
    }
};

void SbExtractFunctions::EditParameters() { SbExtractFunctionsDlg(*this).exec(); }
