/*
 * Builds the parameter dialog of the 3-D diffusion step and opens it when the step's parameters
 * are edited. The form function ties each control to a field of the step, and the dialog class
 * hands that form to its base. One check box decides which groups can be used: the Tukey values
 * while it is off, the choice of dip field while it is on. The class itself adds an object name
 * and a console warning.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/Sb3DDiffusionFilter.h"

namespace Ui {

Form Sb3DDiffusionFilterUi(Sb3DDiffusionFilter& step)
{
    // The capture refers to the caller's step, not to anything local to this function, so the
    // handler can still run after the form has been returned. It writes the field as soon as the
    // box changes.
    const auto dipOutput = [&step](Controls& controls) {
        step.OutputDipField = controls.IsOn("OutputDipField");
    };
    // The two groups tied to "OutputDipField" find the check box by that string, as the handler
    // does, so renaming the control means changing all of them together.
    return Column{
        Group{
            "Dip Estimation Parameters",
            Number("MaximumDip", "Maximum Dip (ms/trace)", step.MaximumDip)
                .LabelNamed("MaximumDipTxt")
                .Tip("Specify the maximum dip to search for in milliseconds per trace."),
            Number("CorrWindowLength", "Correlation window length (ms.)", step.CorrWindowLength)
                .LabelNamed("CorrWindowLengthTxt")
                .Tip("Specify the length of the correlation window in milliseconds to be used to search for "
                     "dips."),
            Number("ThresholdCoherency", "Threshold coherency %", step.ThresholdCoherency)
                .LabelNamed("ThresholdCoherencyTxt")
                .Tip(
                    "Specify the minimum coherency as a percentage between adjacent trace windows required to "
                    "accept the dip found."),
            Check("UseQuadratic", "Use quadratic interpolation", step.UseQuadratic)
                .Tip("Tick to use quadratic interpolation in the dip estimation.")}
            .Named("polesGroup"),
        Group{
            "Diffusion Parameters (Tukey)",
            Number("Sigma", "Sigma (%)", step.Sigma)
                .LabelNamed("SigmaTxt")
                .Tip("Specify the maximum amplitude as a percentage of the entire data maximum of the energy "
                     "which will be duffused."),
            Number("Lambda", "Lambda (%)", step.Lambda)
                .LabelNamed("LambdaTxt")
                .Tip("Specify the percentage of the diffused energy to add back for the next iteration"),
            Number("TukeyIterations", "Number of iterations", step.TukeyIterations)
                .LabelNamed("TukeyIterationsTxt")
                .Tip("Specify the number of iterations of the diffusion algorithm")}
            .Named("TukeyGroup")
            .DisabledBy("OutputDipField"),
        Check("OutputDipField", "Output dip field only", step.OutputDipField)
            .Tip("Tick to output a dip field only for diagnostic use.")
            .OnChange(dipOutput),
        Group{"Dip field diagnostic output",
              FlagRadio("OutputInlineDips", "In-line dip field (ms/trace)", step.OutputInlineDips)
                  .Tip("A positive dip denotes increasing time with increase in CMP location number."),
              FlagRadio("OutputXlineDips", "Crossline dip field (ms/trace)", step.OutputXlineDips)
                  .Tip("A positive dip denotes increasing time with increase in CMP line number.")}
            .Named("dipFieldOutputGroup")
            .EnabledBy("OutputDipField"),
    };
}

} // namespace Ui

class Sb3DDiffusionFilterDlg : public StepDialog
{
public:
    // The base is built before m_step is bound, so the form has to be made from the parameter and
    // not from the member.
    explicit Sb3DDiffusionFilterDlg(Sb3DDiffusionFilter& step)
        : StepDialog(step, Ui::Sb3DDiffusionFilterUi(step)), m_step(step)
    {
        // Qt matches object names exactly, in look-ups and style sheets; this one is spelled as
        // the form function, not as the dialog class.
        setObjectName("Sb3DDiffusionFilterUi");
    }

private:
    void AfterStoring() override
    {
        m_step.Console()->Warning(
            "Please ensure this process is followed immediately by data output to a Seismic "
            "File! \n",
            true);
    }

    // Not owned: the step must outlive the dialog.
    Sb3DDiffusionFilter& m_step;
};

// The dialog lives on the stack for as long as exec() runs, so its references to this step cannot
// outlast the step. The result of exec() is dropped, and the caller does not learn how the dialog
// was closed.
void Sb3DDiffusionFilter::EditParameters() { Sb3DDiffusionFilterDlg(*this).exec(); }
