/*
 * Lays out the parameter form of the source energy step and runs it as a dialog. EditParameters
 * first fills in a report path if there is none, then constructs the dialog, whose constructor
 * hands the step to the form builder. The form works on that same step object, so the step must
 * outlive the dialog.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbSourceEnergyEstimation.h"

namespace Ui {

// The lambdas in the form capture the step by reference and run while the dialog is in use, after
// this function has returned. They must not capture locals such as the tips or the request by
// reference.
Form SbSourceEnergyEstimationUi(SbSourceEnergyEstimation& step)
{
    const char* const startTip = "Enter the starting time of the analysis window on the trace data.";
    const char* const lengthTip = "Enter the length of the analysis window in samples.";
    // The form can be built for a step without a project; the file dialog then gets an empty start
    // folder instead of a call through a null pointer.
    const FileRequest request{.Caption = "Select Output file",
                              .Start = step.Project() ? step.Project()->GetReportDirectory() : QString(),
                              .Filter = "Report files (*.txt)",
                              .ConfirmsOverwrite = false};
    // EndOffset is an int behind a field of doubles, so it goes through a getter and a setter, and
    // the setter drops the fraction: 250.7 is stored as 250. The report's path cannot be typed, as
    // its field is read-only; a change of the field's text is copied into FileName by OnChange.
    return Column{
        Group{"Noise window specification",
              Number("NoiseStartTime", "Start time above mute (ms)", step.NoiseStartTime)
                  .LabelNamed("WindowStartTx")
                  .Tip(startTip),
              Number("NoiseLengthInSamples", "Window length in samples", step.NoiseLengthInSamples)
                  .LabelNamed("WindowLengthTx")
                  .Tip(lengthTip)}
            .Named("NoiseWindonEspecification"),
        Group{"Data window specification",
              Number("SignalStartTime", "Start time below mute (ms)", step.SignalStartTime)
                  .LabelNamed("WindowStartTx_4")
                  .Tip(startTip),
              Number("SignalLengthInSamples", "Window length in samples", step.SignalLengthInSamples)
                  .LabelNamed("WindowLengthTx_4")
                  .Tip(lengthTip)}
            .Named("DataWindowEspecification"),
        Group{"Offset window specification",
              Number("StartOffset", "First offset in window", step.StartOffset)
                  .LabelNamed("Firsoffset_Tx")
                  .Tip(startTip),
              Number("EndOffset", "Last offset in window",
                     {[&step] { return static_cast<double>(step.EndOffset); },
                      [&step](double value) { step.EndOffset = numerics::truncate_to(value); }})
                  .Decimals(3)
                  .LabelNamed("EndOffset_Tx")
                  .Tip(lengthTip)}
            .Named("WindowOffset"),
        Combo("HeaderSpace", "Output header", step.HeaderSpace, HeaderKeys())
            .LabelNamed("AttributeTx")
            .Tip("Indicate the trace header field to store the results of the signal to noise calculation."),
        Group{
            "Report file",
            Row{BrowseToSave("FileBrowse", "Browse...", "FileName", request),
                Text("FileName", "", step.FileName)
                    .ReadOnly()
                    .Width(300)
                    .OnChange([&step](Controls& controls) { step.FileName = controls.TextOf("FileName"); })},
            Check("DisplayReportWindow", "Display report in separate window", step.DisplayReportWindow)}
            .Named("reportFile"),
    };
}

} // namespace Ui

class SbSourceEnergyEstimationDlg : public StepDialog
{
public:
    // The base class and the form both receive the same step, so what the form edits is what the
    // dialog was opened for.
    explicit SbSourceEnergyEstimationDlg(SbSourceEnergyEstimation& step)
        : StepDialog(step, Ui::SbSourceEnergyEstimationUi(step))
    {}
};

void SbSourceEnergyEstimation::EditParameters()
{
    // This has to come before the dialog is built, because the form reads FileName as it is laid
    // out. A path that is already set is kept, and without a project it stays empty.
    if (FileName.isEmpty() && Project())
        FileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    SbSourceEnergyEstimationDlg(*this).exec();
}
