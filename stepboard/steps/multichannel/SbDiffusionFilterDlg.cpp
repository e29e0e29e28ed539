/*
 * Lets the user choose between the two diffusion methods and set the values of each. The radio
 * buttons enable the group of the chosen method and disable the other. Before values are accepted,
 * CheckValues reads them back by control name and judges those of the chosen method alone. The
 * names in the form and in the checks must therefore stay the same.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbDiffusionFilter.h"

namespace Ui {

Form SbDiffusionFilterUi(SbDiffusionFilter& step)
{
    const Words iterationsTip = "Specify the number of iterations of the diffusion algorithm";
    // UseTukey is a bool set through radio values: 0 selects the structure method and 1 the Tukey
    // method. Each group follows its own radio button by name, so exactly one method's values can
    // be edited at a time.
    return Column{
        RadioGroup{
            "Diffusion method", step.UseTukey,
            Radio("UseStructureGradient", "Structure gradient diffusion", 0)
                .Otherwise()
                .Tip("Use diffusion from structure tensors with Gaussian smoothing. "),
            Radio("UseTukey", "Tukey diffusion", 1).Tip("Usethe Tukey fast edge-preserving  algorithm")}
            .Named("diffusionMethodGroup"),
        Group{"Structure gradient diffusion",
              Check("UseEdgePreservingFilter", "Use edge-preserving filters", step.UseEdgePreservingFilter),
              Number("NumberOfIterations", "Number of iterations", step.NumberOfIterations)
                  .LabelNamed("NumberOfIterationsTxt")
                  .Tip(iterationsTip),
              Number("GradientScale", "Gradient scale", step.GradientScale)
                  .LabelNamed("GradientScaleTxt")
                  .Tip("Specify the scaling of amplitude gradients used in the diffraction"),
              Number("StructureScale", "Structure scale", step.StructureScale)
                  .LabelNamed("StructureScaleTxt")
                  .Tip("Specify the scale of the structure and amount of Gaussian smoothing required.")}
            .Named("StructureGradientGroup")
            .EnabledBy("UseStructureGradient"),
        Group{
            "Tukey diffusion",
            Number("Sigma", "Sigma (%)", step.Sigma)
                .LabelNamed("SigmaTxt")
                .Tip("Specify the maximum amplitude as a percentage of the entire data maximum of the energy "
                     "which will be duffused."),
            Number("Lambda", "Lambda (%)", step.Lambda)
                .LabelNamed("LambdaTxt")
                .Tip("Specify the percentage of the diffused energy to add back for the next iteration"),
            Number("TukeyIterations", "Number of iterations", step.TukeyIterations)
                .LabelNamed("TukeyIterationsTxt")
                .Tip(iterationsTip)}
            .Named("TukeyGroup")
            .EnabledBy("UseTukey"),
    };
}

} // namespace Ui

class SbDiffusionFilterDlg : public StepDialog
{
public:
    // No reference to the step is kept here, as the check below works on the controls alone.
    explicit SbDiffusionFilterDlg(SbDiffusionFilter& step) : StepDialog(step, Ui::SbDiffusionFilterUi(step))
    {}

private:
    bool CheckValues() override
    {
        // Only the chosen method's values are judged, as the job judges them: the other method's group is
        // disabled, and its values could not be mended there.
        const bool tukey = IsOn("UseTukey");
        // Both ends of the range are allowed: 1 and 99 pass, 0.5 and 99.5 do not.
        const auto outside = [this](const char* name) { return Value(name) < 1 || Value(name) > 99; };
        // Each entry pairs a failing condition with its message. The method is tested first in
        // each, so the other method's control is not even read: with Tukey chosen, a Gradient
        // scale of 0 raises nothing, while a Sigma of 0 brings up its message.
        return NoneApplies({
            {!tukey && outside("GradientScale"), "Gradient Scale must be at between 1 and 99\n"},
            {!tukey && outside("StructureScale"), "Structure Scale must be at between 1 and 99\n"},
            {!tukey && Value<int>("NumberOfIterations") < 1, "Number of Iterations must be at least 1\n"},
            {tukey && outside("Sigma"), "Sigma must be at between 1 and 99\n"},
            {tukey && outside("Lambda"), "Lambda must be at between 1 and 99\n"},
            {tukey && Value<int>("TukeyIterations") < 1, "Number of Iterations must be at least 1\n"},
        });
    }
};

// The step is edited through a dialog that exists only during this call.
void SbDiffusionFilter::EditParameters() { SbDiffusionFilterDlg(*this).exec(); }
