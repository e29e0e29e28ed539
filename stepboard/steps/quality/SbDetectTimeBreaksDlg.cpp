/*
 * Lays out a form with fixed initial values and shows it as a dialog. The form function takes no
 * step, so each opening starts from the same values, and an entry has no way from the form into
 * the step. The step goes to the StepDialog base alone.
 */
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbDetectTimeBreaks.h"

namespace Ui {

// Nothing here is bound to the step.
Form SbDetectTimeBreaksUi()
{
    // The values given by Initially belong to the form: the step has no fields for the channel,
    // the delay or the amplitude change, and its own members start at 0 or false. Of the two
    // actions, value 1 is chosen at first, which is ReportAndKill. To make a field count, it would
    // need a member in the step, a line in Describe and a binding here.
    return Column{
        Text("Channel", "Time break channel number", Initially("-1"))
            .LabelNamed("ChannelTxt")
            .Tip(
                "Enter the channel number of the time break aux channel. Usually a negative channel number for "
                "inut from SEGD files."),
        Text("ExpectedDelay", "Expected time break delay (ms)", Initially("200"))
            .LabelNamed("ExpectedDelayTxt")
            .Tip("Enter the expected delay time for the time break."),
        Text("PercentageAmpChange", "Percentage change in amplitude ", Initially("50"))
            .LabelNamed("PercentageAmpChangeTxt")
            .Tip("Enter the minimum percentage change in amplitude for the detection of the time break."),
        Text("SearchWindow", "Search windows size (samples)", Initially("10"))
            .LabelNamed("SearchWindowTxt")
            .Tip("Enter the size of the search window in samples."),
        Check("KillAuxForOutput", "Kill auxiliary traces for output", Initially(true))
            .Tip("If checked, kill the auxiliary traces in the output from this processing step."),
        RadioGroup{
            "Action on bad time break", Initially(1),
            Radio("ReportOnly", "Report only", 0).Tip("Output report on the time breaks."),
            Radio("ReportAndKill", "Report and mark record as dead", 1)
                .Tip("Output report on the time breaks and mark records dead when the time break is not "
                     "at the expected time.")}
            .Named("actionOnBadTimeBreak")
            .Tip("Select the action to perform."),
        Group{"Report file", Row{Button("FileBrowse", "File Browse..."), Text("FileName", "").Width(181)},
              Check("AppendToReport", "Append to existing file", Initially(true))
                  .Tip("Append the report to the file if it already exists."),
              Check("DisplayReportWindow", "Display report in separate window")
                  .Disabled()
                  .Tip("Open a separate window during execution displaying the report text.")}
            .Named("reportFile"),
        Buttons{Button("Ok", "OK"), Button("Help", "Help").Disabled(), Button("Cancel", "Cancel")},
    };
}

} // namespace Ui

class SbDetectTimeBreaksDlg : public StepDialog
{
public:
    // The step is passed to the base class but not to the form, in contrast to a dialog whose form
    // function takes the step.
    explicit SbDetectTimeBreaksDlg(SbDetectTimeBreaks& step) : StepDialog(step, Ui::SbDetectTimeBreaksUi()) {}
};

void SbDetectTimeBreaks::EditParameters() { SbDetectTimeBreaksDlg(*this).exec(); }
