/*
 * Lets a user edit the spectral shaping parameters through a form laid out over the step's fields.
 * The four mode boxes act as a group in which ticking one clears the others, and the mode also
 * decides whether the velocity can be edited and whether it is checked. Controls refer to each
 * other by name, so the names in the form, the click handler and the checks have to agree.
 */
#include "steps/decon/SbFKKShaping.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// A check box that, when ticked, clears those of the other modes.
Form ModeBox(const QString& name, const char* text, bool& flag, const char* tip)
{
    // The name is captured by value because the handler runs on later clicks, after this function
    // has returned.
    return Check(name, text, flag).Tip(tip).OnClick([name](Controls& controls) {
        // Only a box that has just been ticked clears the others. Unticking one leaves the rest
        // alone, so all four can be off.
        for (const char* const other : {"ReplaceMode", "ApplyMode", "ApplyPreMigMode", "RemoveMode"}) {
            if (controls.IsOn(name) && other != name)
                controls.SetValue(other, false);
        }
    });
}

Form SbFKKShapingUi(SbFKKShaping& step)
{
    // The velocity field is disabled for the two modes whose weight depends on the slice's
    // frequency alone.
    return Column{
        Group{"Integrating filter application mode",
              ModeBox("ReplaceMode", "Replace", step.ReplaceMode,
                      "Check to apply wavelet shaping equivalent to removal of an integrating filter in the "
                      "migrated domain and application in the pre-migrated domain."),
              ModeBox("ApplyMode", "Apply", step.ApplyMode,
                      "Check to apply an integrating filter to the data."),
              ModeBox("ApplyPreMigMode", "Apply pre-migration", step.ApplyPreMigMode,
                      "Check to apply an integrating filter in the pre-migrated domain."),
              ModeBox("RemoveMode", "Remove", step.RemoveMode, "Check to remove an integrating filter.")}
            .Named("modeBox"),
        Group{
            "",
            Number("StartFrequency", "Start frequency", step.StartFrequency).LabelNamed("StartFrequencyTxt"),
            Check("PhaseShift", "Apply 90 deg phase shift", step.PhaseShift),
            Number("Velocity", "Migration velocity", step.Velocity)
                .LabelNamed("VelocityTxt")
                .DisabledBy(AnyOf({"ApplyMode", "RemoveMode"}))}
            .Named("parameterBox"),
        Group{"Override trace spacing",
              Grid{Row{Check("SpecifyTraceSpacing", "Specify trace spacing", step.SpecifyTraceSpacing),
                       Number("TraceSpacing", "", step.TraceSpacing).EnabledBy("SpecifyTraceSpacing")},
                   Row{Check("SpecifyLineSpacing", "Specify line spacing (3D)", step.SpecifyLineSpacing),
                       Number("LineSpacing", "", step.LineSpacing).EnabledBy("SpecifyLineSpacing")}}}
            .Named("traceSpacingBox"),
    };
}

} // namespace Ui

class SbFKKShapingDlg : public StepDialog
{
public:
    // The step is handed to the base class and to the form, both of which are set up before
    // CheckValues can run.
    explicit SbFKKShapingDlg(SbFKKShaping& step) : StepDialog(step, Ui::SbFKKShapingUi(step)) {}

private:
    bool CheckValues() override
    {
        const char* const badSpacing = "The specified Trace spacing must be greater than zero.\n";
        // The velocity is judged where a mode uses it, as the job judges it.
        const bool usesVelocity =
            !IsOn("ApplyMode") && !IsOn("RemoveMode") && (IsOn("ApplyPreMigMode") || IsOn("ReplaceMode"));
        // A velocity of 0 passes with ApplyMode ticked and is rejected with ReplaceMode alone.
        // Likewise a spacing of 0 passes until its own box is ticked. The upper limits, 10000 and
        // 10, are those that Describe sets for the job.
        return NoneApplies({
            {usesVelocity && (Value("Velocity") <= 0 || Value("Velocity") > 10000),
             "The specified Migration Velocity is invalid (Outside the range 1 - 10000).\n"},
            {Value("StartFrequency") <= 0 || Value("StartFrequency") > 10,
             "The specified Start Frequency is invalid (Outside the range 1 - 10).\n"},
            {IsOn("SpecifyTraceSpacing") && Value("TraceSpacing") <= 0, badSpacing},
            {IsOn("SpecifyLineSpacing") && Value("LineSpacing") <= 0, badSpacing},
        });
    }
};

// Defined here rather than beside the processing code, so that the latter needs no dialog headers.
void SbFKKShaping::EditParameters() { SbFKKShapingDlg(*this).exec(); }
