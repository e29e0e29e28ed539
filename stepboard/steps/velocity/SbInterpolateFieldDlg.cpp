/*
 * Lays out the parameter dialog of the field interpolation step and checks its sampling and
 * smoothing numbers. Controls are bound to the step's fields and refer to one another by name,
 * both in the layout and in CheckValues. EditParameters builds the dialog on the step and runs it.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbInterpolateField.h"

namespace Ui {

// Output sampling is one flag shown as two buttons: "Specified" stores true, "As input data"
// false, and the box of numbers follows the first. MaxDepth and DzOut are bound to no field and
// stay disabled, so they never change the step.
Form SbInterpolateFieldUi(SbInterpolateField& step)
{
    return Column{
        CardTypeGroup("Input parameter", step.Cards),
        Group{"Output velocity field type", FlagRadio("RMSVel", "RMS ", step.RMSVel),
              FlagRadio("IntervalVel", "Interval", step.IntervalVel),
              FlagRadio("AverageVel", "Average", step.AverageVel)}
            .Named("VelocityTypeBox")
            .EnabledBy("UseFileVelocity"),
        Group{"Vertical interpolation type",
              FlagRadio("LinearInterpolation", "Linear", step.LinearInterpolation),
              FlagRadio("QuadraticInterpolation", "Quadratic", step.QuadraticInterpolation)}
            .Named("InterpTypeBox"),
        RadioGroup{"Output sampling", step.SetSampling, Radio("SetSampling", "Specified", true),
                   Radio("UseInputSampling", "As input data", false),
                   Column{Number("SpecifiedSampling", "Sampling (ms)", step.SpecifiedSampling),
                          Number("SpecifiedDepth", "Maximum time (ms)", step.SpecifiedDepth),
                          Row{Number("MaxDepth", "").Disabled(), Number("DzOut", "").Disabled()}}
                       .Named("SpecifySamplingBox")
                       .EnabledBy("SetSampling")}
            .Named("samplingBox"),
        Check("ApplyVerticalSmoothing", "Apply vertical smoothing", step.ApplyVerticalSmoothing),
        Group{"Smoothing", Number("SmoothingLength", "Smoothing length (ms)", step.SmoothingLength)}
            .Named("SmoothingBox")
            .EnabledBy("ApplyVerticalSmoothing"),
    };
}

} // namespace Ui

class SbInterpolateFieldDlg : public StepDialog
{
public:
    explicit SbInterpolateFieldDlg(SbInterpolateField& step)
        : StepDialog(step, Ui::SbInterpolateFieldUi(step))
    {
        Widget("Help").setEnabled(false);
    }

private:
    // Only velocities are smoothed, so the smoothing length is judged only for them, as the job judges it.
    bool CheckValues() override
    {
        // The values are read at once but judged only while their switch is on, so the defaults of
        // 0 pass when the input's sampling is used. A last time equal to the interval passes: 4
        // and 4 give samples at 0 and 4 ms.
        const double sampling = Value("SpecifiedSampling");
        const double last = Value("SpecifiedDepth");
        return NoneApplies({
            {IsOn("SetSampling") && sampling <= 0, "The specified output sampling is invalid.\n"},
            {IsOn("SetSampling") && (last <= 0 || last < sampling), "The specified depth is invalid.\n"},
            {IsOn("ApplyVerticalSmoothing") && IsOn("UseFileVelocity") && Value("SmoothingLength") <= 0,
             "The specified smoothing length is invalid.\n"},
        });
    }
};

void SbInterpolateField::EditParameters() { SbInterpolateFieldDlg(*this).exec(); }
