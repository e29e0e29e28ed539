/*
 * Builds the parameter dialog of the amplitude step from the form that window analyses share. This
 * code supplies the six measures, a hidden button and the report group, and the shared form gets
 * the step itself for the rest.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbAmpAnalysis.h"
#include "steps/quality/WindowAnalysisForm.h"

namespace Ui {

Form SbAmpAnalysisUi(SbAmpAnalysis& step)
{
    using enum SbAmpAnalysis::Measure;
    // Each button carries its enumerator, the number that Measured switches on, so the buttons may
    // be moved within the grid without changing what a saved choice means.
    const Form attributes =
        Grid{Row{Radio("RMS", "RMS amplitude", RmsAmplitude)
                     .Tip("The root-mean-squared value in the analysis window."),
                 Radio("Average", "Average magnitude", AverageMagnitude)
                     .Tip("The average of the absolute values in the window."),
                 Radio("MaxAmp", "Maximum amplitude", MaximumAmplitude)},
             Row{Radio("Energy", "Energy", Energy)
                     .Tip("The sum of the squares of the sample values in the window."),
                 Radio("Median", "Median magnitude", MedianMagnitude).Tip("The median value in the window."),
                 Radio("MaxMag", "Maximum magnitude", MaximumMagnitude)}};
    return WindowAnalysisUi(
        step, {.Attributes = attributes,
               .AttributeTip = "The type of amplitude attribute.",
               .Average = Radio("SingleChannel_Average", "Single-channel average          ", -1).Hidden(),
               .Report = ReportFileGroup(step, step.OutputReport)});
}

} // namespace Ui

class SbAmpAnalysisDlg : public StepDialog
{
public:
    explicit SbAmpAnalysisDlg(SbAmpAnalysis& step) : StepDialog(step, Ui::SbAmpAnalysisUi(step)) {}
};

void SbAmpAnalysis::EditParameters()
{
    // Filled in before the dialog is constructed, because the form is built from the step's
    // fields. A path already given is kept, and without a project the name stays empty.
    if (FileName.isEmpty() && Project())
        FileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    SbAmpAnalysisDlg(*this).exec();
}
