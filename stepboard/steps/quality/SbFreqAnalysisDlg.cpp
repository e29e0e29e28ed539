/*
 * Supplies the frequency step's own parts to the form that WindowAnalysisUi builds for window
 * analyses: the attribute choices, an average choice and a report group. The dialog then runs that
 * form over the step.
 */
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbFreqAnalysis.h"
#include "steps/quality/WindowAnalysisForm.h"

namespace Ui {

Form SbFreqAnalysisUi(SbFreqAnalysis& step)
{
    using enum SbFreqAnalysis::Measure;
    // Each button carries its Measure value, which the step later casts back from AttributeType.
    // The places in the grid are therefore free: CenterFrequency stands second but has the value
    // 4. A changed enumerator value would change the meaning of stored flows.
    const Form attributes = Grid{Row{Radio("DominantFrequency", "Dominant frequency", DominantFrequency),
                                     Radio("CenterFrequency", "Center frequency", CenterFrequency),
                                     Radio("Bandwidth", "Bandwidth", Bandwidth)},
                                 Row{Radio("AverageFrequency", "Average frequency", AverageFrequency),
                                     Radio("RmsFrequency", "RMS frequency", RmsFrequency),
                                     Radio("PeakAmplitude", "Peak amplitude", PeakAmplitude)}};
    // The group is disabled as a whole, and its fields are given no member of the step.
    const Form report =
        Group{"Report file", Check("OutputReport", "Output results to a report file"),
              Row{Button("FileBrowse", "File Browse..."), Text("FileName", "").ReadOnly().Width(360)},
              Row{Check("SendReportViaFtp", "Send file via ftp "),
                  Check("AppendToReport", "Append to existing file")}}
            .Disabled();
    return WindowAnalysisUi(step,
                            {.Attributes = attributes,
                             .Average = Radio("SingleChannel_2", "Single-channel average", -1).Disabled(),
                             .Report = report});
}

} // namespace Ui

class SbFreqAnalysisDlg : public StepDialog
{
public:
    explicit SbFreqAnalysisDlg(SbFreqAnalysis& step) : StepDialog(step, Ui::SbFreqAnalysisUi(step)) {}
};

void SbFreqAnalysis::EditParameters() { SbFreqAnalysisDlg(*this).exec(); }
