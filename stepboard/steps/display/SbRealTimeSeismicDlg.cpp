/*
 * Builds and runs the dialog for the seismic display settings. The form groups the record
 * increment, the picture output, the window files and the shared trace panels, and uses control
 * names to enable or clear one control from another. The two window files are driven by the table
 * WindowFiles: WindowFileRow builds a row from an entry and writes the chosen name to the step,
 * and CheckValues goes through the same entries at Ok to see that each has a name.
 */
#include "base/Prompts.h"
#include "project/KajProject.h"
#include "steps/display/DisplayPanels.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

namespace {

/// Checking one of the two killed-record boxes clears the other.
Form KilledRecords(const char* name, const char* text, bool& member, const char* other)
{
    return Check(name, text, member).OnClick([name, other](Controls& controls) {
        // Only switching a box on clears the other, so both may be off but a click cannot leave
        // both on.
        if (controls.IsOn(name))
            controls.SetValue(other, false);
    });
}

Items Increments()
{
    std::vector<Items::Item> items;
    // Text and stored value are the same number, so the combo keeps the increment itself and not a
    // position in the list.
    for (int increment = 1; increment <= 10; ++increment)
        items.emplace_back(QString::number(increment), increment);
    return items;
}

struct WindowFile
{
    const char* Name; ///< "Signal" or "Noise", after which the controls are named.
    const char* Label;
    const char* Caption; ///< Of the chooser.
    const char* Missing; ///< What Ok says when the window has no file.
    // A member pointer lets the row and the check at Ok reach the same setting of whichever step
    // is edited.
    QString SbRealTimeSeismic::*File;
};

// The form takes entries 0 and 1 by index, and CheckValues reports the first one without a file,
// so signal comes before noise. The rows' click handlers keep references to these entries, which
// therefore must have static lifetime.
const WindowFile WindowFiles[] = {
    {"Signal", "Select signal polygon", "Select input file for signal window",
     "Select a valid file for Signal Window. Correct and re-submit",
     &SbRealTimeSeismic::SignalWindowFileName},
    {"Noise", "Select noise polygon", "Select input file for noise window",
     "Select a valid file for Noise Window. Correct and re-submit", &SbRealTimeSeismic::NoiseWindowFileName},
};

/// A window file: its chooser stores the name at once, which Cancel keeps.
Form WindowFileRow(SbRealTimeSeismic& step, const WindowFile& window)
{
    // For "Signal" the controls are FileNameSignal, its label FileNameSignalTxt and the button
    // FileBrowseSignal.
    const QString field = QString("FileName") + window.Name;
    // The field name is copied into the lambda, because the local is gone when the button is
    // clicked.
    const auto browse = [&step, &window, field](Controls& controls) {
        const QString chosen = Prompt().ChooseFileToOpen(
            &controls.Host(), {.Caption = window.Caption,
                               .Start = step.Project() ? step.Project()->GetAuxiliaryDirectory() : QString(),
                               .Filter = "All files (*.*)"});
        if (chosen.isEmpty())
            return;
        // CheckValues reads the name from the step, so it is written there as well as shown in the
        // read-only field.
        step.*window.File = chosen;
        controls.SetText(field, chosen);
    };
    return Row{Text(field, window.Label, Initially(step.*window.File))
                   .ReadOnly()
                   .LabelNamed(field + "Txt")
                   .Width(360),
               Button(QString("FileBrowse") + window.Name, "File Browse...").OnClick(browse)}
        .EnabledBy("PlotSNWindows");
}

} // namespace

Form SbRealTimeSeismicUi(SbRealTimeSeismic& step)
{
    // The increment is disabled while only killed records are shown, as it has no say then. The
    // two killed-record boxes name each other, so renaming one control means changing both calls.
    const Form increment =
        Group{"Display increment",
              Number("RecordIncrement", "Record increment between displays", step.DisplayIncrement)
                  .LabelNamed("RecordIncrementTxt")
                  .DisabledBy("OnlyDisplayKilledRecords"),
              KilledRecords("AlsoDisplayKilledRecords", "Also display all records killed during processing",
                            step.AlsoDisplayKilledRecords, "OnlyDisplayKilledRecords"),
              KilledRecords("OnlyDisplayKilledRecords", "Only display records killed during processing",
                            step.OnlyDisplayKilledRecords, "AlsoDisplayKilledRecords"),
              Check("MarkDeadTraces", "Mark dead traces", step.MarkDeadTraces)};
    // Format, quality and increment depend on the output box alone; the colorbar also needs trace
    // type 1.
    const Form images =
        Group{"Image output",
              Row{Check("OutputImages", "Output  image files", step.CaptureImages),
                  Check("SendImageViaFtp", "Send via ftp", step.SendImageViaFtp).Disabled()},
              Column{Combo("Format", "Image format", step.CaptureFormat, {"BMP", "JPG", "PNG"})
                         .LabelNamed("FormatTxt"),
                     Combo("Quality", "Image quality", step.CaptureQuality, {"High", "Medium", "Low"})
                         .LabelNamed("QualityTxt"),
                     Combo("ImageIncrement", "Image increment", step.CaptureIncrement, Increments())
                         .LabelNamed("ImageIncrementTxt")}
                  .EnabledBy("OutputImages"),
              Combo("OutputColorBar", "Output colorbar", step.CaptureColorBar, {"No", "Yes"})
                  .LabelNamed("OutputColorBarTxt")
                  .EnabledBy(AllOf({"OutputImages", Is("TraceType", 1)}))};
    const Form windows =
        Group{"Real time options",
              Check("PlotSNWindows", "Plot signal and noise windows", step.PlotSNWindows)
                  .Tip("<html><head/><body><p>Check to plot the noise and signal windows on top of "
                       "seismic.</p></body></html>"),
              WindowFileRow(step, WindowFiles[0]), WindowFileRow(step, WindowFiles[1])};
    return Column{Row{Column{increment, DisplayTabGroup(step), images},
                      TraceDisplayParameters(step, {.WindowLabel = "Window  (ms)",
                                                    .ExcursionLabel = "TraceExcursionTxt",
                                                    .LabelSuffix = "Txt"})},
                  windows, Row{DisplayTitleGroup(step), ColorScaleGroup(step)},
                  DisplayPanels::OkHelpCancel()};
}

} // namespace Ui

/// Ok refuses signal and noise windows without their files before it stores anything.
class SbRealTimeSeismicDlg : public DisplayStepDialog
{
public:
    explicit SbRealTimeSeismicDlg(SbRealTimeSeismic& step)
        : DisplayStepDialog(step, Ui::SbRealTimeSeismicUi(step), {}), m_seismic(step)
    {
        DisplayPanels::Shape(
            *this,
            {.Name = "SbRealTimeSeismicUi", .Initial = {947, 650}, .Least = {947, 600}, .Most = {947, 650}});
    }

private:
    bool CheckValues() override
    {
        // The box is asked, not the step's PlotSNWindows, because nothing has been stored yet.
        // With the windows off, missing files do not matter.
        if (!IsOn("PlotSNWindows"))
            return true;
        for (const Ui::WindowFile& window : Ui::WindowFiles) {
            // The first window without a name ends the check with its own message, and false keeps
            // Ok from storing.
            if ((m_seismic.*window.File).isEmpty()) {
                m_seismic.Console()->Error(window.Missing, true);
                return false;
            }
        }
        return true;
    }

    SbRealTimeSeismic& m_seismic;
};

// The dialog offers no sending of pictures, but keeps what the flow says of it.
void SbRealTimeSeismic::EditParameters() { SbRealTimeSeismicDlg(*this).exec(); }
