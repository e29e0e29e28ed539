/*
 * Builds the form for the three analysis windows and the report file as a tree of widgets bound to
 * the step's fields. WindowAnalysisUi puts the caller's parts around a table with one WindowRow
 * per window, and ReportFileGroup makes a part that a caller can pass in as the report. Boxes made
 * by StoredCheck write to the step on each click, while the number fields have no such handler.
 * Widgets are tied together by name alone, so EnabledBy must repeat the exact string under which a
 * box was made.
 */
#include "steps/quality/WindowAnalysisForm.h"

#include "project/KajProject.h"

namespace Ui {

namespace {

/// A check box that also stores its state at once, so that Cancel leaves it stored.
Form StoredCheck(const QString& name, Words text, bool& flag)
{
    // The closure keeps its own copy of the name but refers to the flag, which must outlive the
    // form.
    return Check(name, text, flag).OnClick([name, &flag](Controls& controls) { flag = controls.IsOn(name); });
}

Form WindowRow(SbWindowAnalysis& step, int number)
{
    AnalysisWindow& window = step.Windows[number];
    const QString row = QString::number(number + 1);
    // Row 0 gives Window1, StartTime1 and so on; without the number the three rows would share
    // names and switch each other's fields.
    const QString used = "Window" + row;
    const auto named = [&row](const char* stem) { return QString(stem) + row; };
    // The velocity needs both the window's box and its Apply box on, and the two offset limits
    // need the window's box and its Limit box.
    return Row{
        StoredCheck(used, row, step.UseWindow[number]),
        Number(named("StartTime"), "", window.StartTime).EnabledBy(used),
        Number(named("Length"), "", window.WindowLength).EnabledBy(used),
        StoredCheck(named("ApplyLMO"), "Apply", window.ApplyLMO).EnabledBy(used),
        Number(named("LMO"), "", window.Velocity).EnabledBy(AllOf({used, named("ApplyLMO")})),
        StoredCheck(named("OffsetLimit"), "Limit", window.LimitOffset).EnabledBy(used),
        Number(named("MinOffset"), "", window.MinOffset).EnabledBy(AllOf({used, named("OffsetLimit")})),
        Number(named("MaxOffset"), "", window.MaxOffset).EnabledBy(AllOf({used, named("OffsetLimit")})),
        StoredCheck(named("AbsOffset"), "Yes", window.UseAbsolute).EnabledBy(used),
        Combo(named("OutputHeader"), "", window.OutputHeaderField, HeaderKeys())
            .EnabledBy(used)
            .Tip("The trace header that receives the window's result."),
    };
}

} // namespace

Form WindowAnalysisUi(SbWindowAnalysis& step, const WindowAnalysisParts& parts)
{
    using enum SbWindowAnalysis::Analysis;
    // One row is written out for each window, so a change of WindowCount needs a matching change
    // here.
    return Column{
        Row{RadioGroup{"Analysis type", step.AnalysisType,
                       Row{Radio("SingleChannel", "Single-channel", SingleChannel), parts.Average},
                       Radio("MultiChannel", "Multi-channel", MultiChannel)},
            RadioGroup{"Attribute type", step.AttributeType, parts.Attributes}.Tip(parts.AttributeTip)},
        Group{"Time-space window",
              Grid{Row{Heading("Window"), Heading("Start(ms)"), Heading("Length (ms)"), Heading("Apply LMO"),
                       Heading("Velocity value"), Heading("Limit offset"), Heading("Minimum"),
                       Heading("Maximum"), Heading("Absolute"), Heading("Output trace header")},
                   WindowRow(step, 0), WindowRow(step, 1), WindowRow(step, 2)}}
            .Tip("The windows of each trace, for single- or multi-channel analysis."),
        parts.Report,
    };
}

Form ReportFileGroup(SbWindowAnalysis& step, bool& outputReport)
{
    const FileRequest request{.Caption = "Select Output file",
                              .Start = step.Project() ? step.Project()->GetReportDirectory() : QString(),
                              .Filter = "Report files (*.txt)",
                              .ConfirmsOverwrite = false};
    // The field is read-only, so the path comes from the file chooser, which finds the field by
    // the name FileName. outputReport belongs to the caller and is held by reference, so it must
    // outlive the form.
    return Group{
        "Report file",
        StoredCheck("OutputReport", "Output results to a report file", outputReport)
            .Tip("Results are saved to a report file."),
        Row{BrowseToSave("FileBrowse", "File Browse...", "FileName", request)
                .EnabledBy("OutputReport")
                .Tip("Browse to locate or create the report file."),
            Text("FileName", "", step.FileName)
                .ReadOnly()
                .Width(360)
                .EnabledBy("OutputReport")
                .OnChange([&step](Controls& controls) { step.FileName = controls.TextOf("FileName"); })},
        Row{Check("SendReportViaFtp", "Send file via ftp ").Disabled(),
            Check("AppendToReport", "Append to existing file").Disabled()}}
        .Tip("Whether to save the results to a report file, and where.");
}

} // namespace Ui
