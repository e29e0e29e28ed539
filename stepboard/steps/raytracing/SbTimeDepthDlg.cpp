/*
 * Lays out the form for converting between time and depth, and opens it on the step. Plain fields
 * are bound directly; the velocity source and the direction go through small getter and setter
 * pairs, because their radio buttons stand for flags of the step. The increment's label is the one
 * text that changes while the form is open, as the same number is a depth step one way and
 * milliseconds the other.
 */
#include "steps/kit/StepDialog.h"
#include "steps/raytracing/SbTimeDepth.h"

namespace Ui {

namespace {

// The two values that the velocity radio buttons hand to ChosenSource; they exist in the form
// alone and are not stored in the step.
enum class Source { Card, Constant };

// The port's flag decides; the constant's flag follows it.
NumberBinding ChosenSource(SbTimeDepth& step)
{
    // Reading looks at the port alone, so a step whose two flags disagree shows the source that
    // the port gives.
    return {[&step] { return step.VelocityPort.InUse ? Source::Card : Source::Constant; },
            [&step](Source source) {
                // Both flags are written on each choice, which leaves exactly one of them true.
                step.VelocityPort.InUse = source == Source::Card;
                step.UseConstantVelocity = source == Source::Constant;
            }};
}

// Maps the step's bool to the radio values 0, time to depth, and 1, depth to time.
NumberBinding ChosenDirection(SbTimeDepth& step)
{
    return {[&step] { return static_cast<int>(step.DepthToTime); },
            [&step](int depthToTime) { step.DepthToTime = depthToTime != 0; }};
}

// Serves both the form's first layout and the later toggles, so that the two cannot drift apart in
// wording.
QString IncrementLabel(bool depthToTime)
{
    return depthToTime ? "O/p Time sampling (ms.)" : "O/p Depth interval";
}

constexpr const char* InterpolatorTip =
    "Select the type of interpolator to use.  This interpolator is used to "
    "resample the data to the specified depth interval.";

} // namespace

Form SbTimeDepthUi(SbTimeDepth& step)
{
    // Asks for the button's state instead of taking it as on, so the same handler gives the right
    // label when the button is turned off.
    const auto on_DepthToTime_toggled = [](Controls& controls) {
        controls.SetText("IncrementTx", IncrementLabel(controls.IsOn("DepthToTime")));
    };
    // Linear carries Otherwise() in the interpolation group, in line with ProcessRecord, which
    // interpolates linearly for any type but Quadratic.
    return Column{
        RadioGroup{"Transform type", ChosenDirection(step), Radio("TimeToDepth", "Time to Depth", 0),
                   Radio("DepthToTime", "Depth to Time", 1).OnChange(on_DepthToTime_toggled)}
            .Named("TransformType")
            .Tip(InterpolatorTip),
        Number("Increment", IncrementLabel(step.DepthToTime), step.Increment)
            .LabelNamed("IncrementTx")
            .Tip(
                "Enter the depth interval in your spatial units.  To obtain an estimate of the output depth "
                "interval, first employ the formula X = VT, where X = estimated depth of section, V = average "
                "velocity of section, and T = one-way time of section (i.e. record lenght divided by two).  "
                "Second, employ the formula output depth interval = deltaX = X/(number of samples - 1)"),
        Number("NumberOutputSamples", "Number of Output Samples", step.NumberOutputSamples)
            .LabelNamed("NumberOutputSamplesTx")
            .Tip("Enter the number of samples to output."),
        RadioGroup{"Interpolation type", step.InterpolationType,
                   Radio("LinearInterpolation", "Linear", SbTimeDepth::Interpolation::Linear).Otherwise(),
                   Radio("QuadraticInterpolation", "Quadratic", SbTimeDepth::Interpolation::Quadratic)}
            .Named("InterpolationType")
            .Tip(InterpolatorTip),
        RadioGroup{"Velocity field definition", ChosenSource(step),
                   Radio("UseCardVelocity", "Use velocity field from data file", Source::Card),
                   Radios{step.UseBlockyVelocities, Radio("UseSmoothVelocities", "Use smooth velocities", 0),
                          Radio("UseBlockyVelocities", "Use blocky velocities", 1)}
                       .Named("CardVelocityBox")
                       .EnabledBy("UseCardVelocity"),
                   Radio("UseConstantVelocity", "Use constant velocity", Source::Constant),
                   Column{Number("ConstantVelocity", "Constant velocity", step.ConstantVelocity)
                              .LabelNamed("ConstantVelocityTxt")}
                       .Named("ConstantVelocityBox")
                       .EnabledBy("UseConstantVelocity"),
                   Number("VelocityScalar", "Scale input velocities by (%)", step.VelocityScalar)
                       .LabelNamed("velocityScalarTx")}
            .Named("groupBox"),
    };
}

} // namespace Ui

class SbTimeDepthDlg : public StepDialog
{
public:
    explicit SbTimeDepthDlg(SbTimeDepth& step) : StepDialog(step, Ui::SbTimeDepthUi(step)) {}
};

void SbTimeDepth::EditParameters() { SbTimeDepthDlg(*this).exec(); }
