/*
 * Builds the parameter dialog of the Tau-P transform step and runs it when the step's parameters
 * are edited. The form is handed the step's own fields by reference, after the step has recalled
 * its range. Controls are found by name everywhere: the form's enabling rules, the label switching
 * and the value checks all look up the same strings, so a renamed control has to be renamed in
 * each of them. The transform type decides the wording of the range controls, while the choice
 * between time and velocity decides which range group is enabled.
 */
#include "steps/kit/StepDialog.h"
#include "steps/radon_taup/BandpassForm.h"
#include "steps/radon_taup/SbTauPTransform.h"

namespace {

// The tables below fill these fields by position, and all of them are plain strings, so reordering
// the fields without the tables still compiles but puts texts on the wrong controls.
struct TypeLabels
{
    // Goes to the radio button of that name, whereas the other four go to captions beside number
    // fields.
    const char* UseTime;
    const char* MinVelocity;
    const char* MaxVelocity;
    const char* MinTime;
    const char* MaxTime;
};

constexpr TypeLabels LinearLabels{"Specify a data slope range", "Minimum apparent velocity",
                                  "Maximum apparent velocity", "Min slope (ms./100')",
                                  "Max slope (ms./100')"};
constexpr TypeLabels ParabolicLabels{"Specify a differential moveout range", "Minimum moveout velocity",
                                     "Maximum moveout velocity", "Min differential moveout (ms.)",
                                     "Max differential moveout (ms.)"};

// Returns its argument so that the recall can run inside the constructor's base initialiser,
// before the form is built from the step's fields.
SbTauPTransform& Recalled(SbTauPTransform& step)
{
    step.RecallRange();
    return step;
}

/// The range labels of the type that is selected.
void ShowTypeLabels(Ui::Controls& controls)
{
    // Both radio buttons share this handler, so it reads the state rather than being told which
    // was clicked; anything but parabolic gets the linear texts.
    const TypeLabels& labels = controls.IsOn("ParabolicTransform") ? ParabolicLabels : LinearLabels;
    controls.SetText("UseTime", labels.UseTime);
    controls.SetText("MinVelocityTx", labels.MinVelocity);
    controls.SetText("MaxVelocityTx", labels.MaxVelocity);
    controls.SetText("MinTimeTx", labels.MinTime);
    controls.SetText("MaxTimeTx", labels.MaxTime);
}

} // namespace

namespace Ui {

// Takes four references instead of a step, so it does not depend on the step's type. The arguments
// run from lowest to highest frequency, the order that CheckValues demands of their values.
Form BandpassGroup(float& lowCut, float& lowPass, float& highPass, float& highCut)
{
    return Group{"Bandpass filter",
                 Number("FilterLowCut", "Low cut (Hz)", lowCut).LabelNamed("FilterLowCutTx"),
                 Number("FilterLowPass", "Low pass (Hz)", lowPass).LabelNamed("FilterLowPassTx"),
                 Number("FilterHighPass", "High pass (Hz)", highPass).LabelNamed("FilterHighPassTx"),
                 Number("FilterHighCut", "High cut (Hz)", highCut).LabelNamed("FilterHighCutTx")}
        .Named("groupBandpassFilter");
}

// The numbers given to the radio buttons are the values of the two choices: ParabolicTransform is
// 1 for parabolic and 0 for linear, UseVelocityRange is 1 for velocity and 0 for time. The
// velocity group hangs on UseVelocity and the time group on its negation, so the two are enabled
// in turn.
Form SbTauPTransformUi(SbTauPTransform& step)
{
    return Column{
        Group{"Velocity P values range specification",
              Number("MinVelocity", "Minimum moveout velocity", step.MinVelocity),
              Number("MaxVelocity", "Maximum  moveout velocity", step.MaxVelocity)}
            .Named("groupVelocitySpec")
            .EnabledBy("UseVelocity"),
        RadioGroup{"Type of Tau-P transform", step.ParabolicTransform,
                   Radio("LinearTransform", "Linear", 0).OnClick(ShowTypeLabels),
                   Radio("ParabolicTransform", "Parabolic", 1).Otherwise().OnClick(ShowTypeLabels)}
            .Named("TransformType"),
        RadioGroup{"P values specification", step.UseVelocityRange,
                   Radio("UseTime", "Use Time", 0).Otherwise(), Radio("UseVelocity", "Use Velocity", 1)}
            .Named("groupOffsetsSpec"),
        Group{"Ray parameters",
              Number("NumberOfRayParameters", "Number of ray parameters", step.NumberOfRayParameters),
              Number("MinLiveTraces", "Minimum live traces", step.MinLiveTraces),
              Check("SplitSpread", "Split-spread (-ve offsets)?", step.SplitSpread)}
            .Named("groupRayParameters"),
        Group{
            "Time P values range specification", Number("MinTime", "Min slope (ms./100')", step.MinTime),
            Number("MaxTime", "Max slope (ms./100')", step.MaxTime),
            Number("MaxRefOffset", "Reference max offset", step.MaxRefOffset).EnabledBy("ParabolicTransform"),
            Number("ReferenceTime", "Reference time (sec)", step.ReferenceTime)
                .EnabledBy("ParabolicTransform")}
            .Named("groupTimeSpec")
            .EnabledBy(Not("UseVelocity")),
        BandpassGroup(step.FilterLowCut, step.FilterLowPass, step.FilterHighPass, step.FilterHighCut),
    };
}

} // namespace Ui

class SbTauPTransformDlg : public StepDialog
{
public:
    // The base is initialised before m_step, so its initialiser has to use the parameter and not
    // the member.
    explicit SbTauPTransformDlg(SbTauPTransform& step)
        : StepDialog(step, Ui::SbTauPTransformUi(Recalled(step))), m_step(step)
    {
        // The form is built with fixed texts and the handler is otherwise tied to clicks, so a
        // step that opens as parabolic needs this call to show its own wording.
        ShowTypeLabels(*this);
    }

private:
    // The velocities are judged only where they give the range, as the job judges them.
    bool CheckValues() override
    {
        // MinTime and MaxTime hold slopes or differential moveouts depending on the type, so one
        // comparison appears twice below with different messages: 50 and 40 give the moveout
        // message when parabolic, the slope message when linear.
        const bool parabolic = IsOn("ParabolicTransform");
        const auto minTime = Value<float>("MinTime");
        const auto maxTime = Value<float>("MaxTime");
        // Each row pairs a condition that is true when the value is at fault with its message. The
        // filter rows compare neighbours, so 5, 10, 60, 50 trips just the last one, as 60 exceeds
        // 50.
        return NoneApplies({
            {Value<int>("MinLiveTraces") < 0, "The specified Min Live Traces must be greater than zero.\n"},
            {IsOn("UseVelocity") && Value<float>("MinVelocity") > Value<float>("MaxVelocity"),
             "The specified Maximum Velocity must be greater than the Minimum Velocity.\n"},
            {parabolic && Value<float>("ReferenceTime") <= 0,
             "The specified Reference Time must be greater zero for the parabolic transform.\n"},
            {parabolic && minTime > maxTime,
             "The specified Maximum Moveout must be greater than the Minimum Moveout.\n"},
            {!parabolic && minTime > maxTime,
             "The specified Maximum Slope must be greater than the Minimum Slope.\n"},
            {parabolic && Value<float>("MaxRefOffset") < 0,
             "The specified Maximum Reference Offset must not be negative for the parabolic transform.\n"},
            {Value<float>("FilterLowCut") < 0,
             "The specified Low Cut Frequency must be greater than zero.\n"},
            {Value<float>("FilterLowCut") > Value<float>("FilterLowPass"),
             "The specified Low Pass Frequency must be greater than the Low Cut Frequency.\n"},
            {Value<float>("FilterLowPass") > Value<float>("FilterHighPass"),
             "The specified High Pass Frequency must be greater than the Low Pass Frequency.\n"},
            {Value<float>("FilterHighPass") > Value<float>("FilterHighCut"),
             "The specified High Cut Frequency must exceed the High Pass Frequency.\n"},
        });
    }

    // Counterpart of the RecallRange call made before the form is built.
    void AfterStoring() override { m_step.RememberRange(); }

    // Not owned; the step has to outlive the dialog.
    SbTauPTransform& m_step;
};

// The dialog is a temporary that lives until exec returns, well within the life of the step it
// refers to.
void SbTauPTransform::EditParameters() { SbTauPTransformDlg(*this).exec(); }
