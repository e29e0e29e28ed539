/*
 * Builds two form groups for the dialogs of record edits: one for the report file and one for the
 * exclusion zones. The controls are given references to the step's own fields, so those fields
 * must outlive the form.
 */
#include "steps/noise/RecordEditForms.h"

#include "project/KajProject.h"

namespace Ui {

Form RecordReport(const SbProcessingStep& step, const ReportChoices& report)
{
    // Without a project the chooser gets an empty start directory. It does not ask before an
    // existing file is picked, which suits a report that may be appended to.
    const FileRequest request{.Caption = "Select Output file",
                              .Start = step.Project() ? step.Project()->GetReportDirectory() : QString(),
                              .Filter = "Report files (*.txt)",
                              .ConfirmsOverwrite = false};
    return Group{
        "Report file",
        Row{BrowseToSave("FileBrowse", "File Browse...", "FileName", request),
            Text("FileName", "", report.FileName).ReadOnly().Width(360)},
        Row{Check("AppendToReport", "Append to existing file", report.AppendToReport),
            Check("SendReportViaFtp", "Send file via ftp ", report.SendReportViaFtp),
            Check("DisplayReportWindow", "Display report in separate window", report.DisplayReportWindow)}}
        .Named("reportFile");
}

// The two boxes act as a pair, of which one is set.
Form SpatialApplication(AuxiliaryPort& zones, bool& inclusive, bool& exclusive)
{
    // Clicking one box sets the other to the opposite, so after a click exactly one is on, even
    // when the click cleared a box. The inner function copies the two name pointers; they point to
    // string literals and stay valid after this function returns.
    const auto pair = [](const char* own, const char* other) {
        return [own, other](Controls& controls) { controls.SetValue(other, controls.IsOn(own) ? 0 : 1); };
    };
    return RadioGroup{"Spatial application", zones.InUse,
                      Radio("ApplyEverywhere", "Apply to all data", false).Otherwise(),
                      Radio("ReferenceExclusionZones", "Reference exclusion zone file", true),
                      Column{Check("ApplyInclusively", "Apply inside exclusion zones", inclusive)
                                 .OnClick(pair("ApplyInclusively", "ApplyExclusively")),
                             Check("ApplyExclusively", "Apply outside exclusion zones", exclusive)
                                 .OnClick(pair("ApplyExclusively", "ApplyInclusively"))}
                          .EnabledBy("ReferenceExclusionZones")}
        .Named("groupBox");
}

} // namespace Ui
