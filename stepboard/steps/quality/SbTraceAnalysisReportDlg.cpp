/*
 * Builds the parameter dialog of the SbTraceAnalysisReport step and opens it once the step's file
 * names are filled in. EditParameters prepares the step, then the dialog's constructor turns the
 * form into widgets and connects the slider and the test button. The strings that name widgets in
 * the form are the keys by which the constructor, the handler and the EnabledBy rules find them,
 * so a name has to change in all of these together. The two file names and the volume go into the
 * step as they change, without waiting for the dialog to be accepted.
 */
#include "base/VokConsole.h"
#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbTraceAnalysisReport.h"

#include <QFileInfo>
#include <QSlider>

#include <cmath>

namespace Ui {

namespace {

FileRequest SaveRequest(const char* caption, const QString& start, const char* filter)
{
    // Neither chooser asks before an existing file is picked: the alarm is a file that is already
    // there, and a report may be appended to.
    return {.Caption = caption, .Start = start, .Filter = filter, .ConfirmsOverwrite = false};
}

/// A file chooser whose choice the step keeps at once, even if the dialog is then cancelled.
Form ChosenFile(const QString& name, QString& file)
{
    // The closure outlives this call, so it copies the name but holds the file by reference; the
    // string must live as long as the form, as a field of the step does.
    return Text(name, "", file).ReadOnly().Width(360).OnChange([name, &file](Controls& controls) {
        file = controls.TextOf(name);
    });
}

} // namespace

Form SbTraceAnalysisReportUi(SbTraceAnalysisReport& step)
{
    const QString reports = step.Project() ? step.Project()->GetReportDirectory() : QString();
    const QString program = step.Project() ? step.Project()->GetProgramFolder() : QString();
    return Column{
        Check("ReportGeometryKills", "Report traces killed by Geometry Definition step",
              step.ReportGeometryKills),
        Check("ReportProcessKills", "Report traces killed by Processing steps", step.ReportProcessKills),
        Check("UseGeometryKills", "Use Geometry Definition dead traces  in analysis", step.UseGeometryKills),
        Check("ReportAdjacentKills", "Report bad records based on number of adjacent dead traces",
              step.ReportAdjacentKills),
        Number("AdjacentDeadTraceLimit", "Adjacent dead trace limit", step.AdjacentTraceLimit)
            .LabelNamed("AdjacentDeadTraceLimitText")
            .EnabledBy("ReportAdjacentKills"),
        Check("ReportPercentKills", "Report bad records based on number of dead traces per record",
              step.ReportPercentKills),
        Number("PercentDeadTraceLimit", "Dead trace limit per record (%)", step.PercentDeadLimit)
            .LabelNamed("PercentDeadTraceLimitText")
            .EnabledBy("ReportPercentKills"),
        Check("ReportPriorDeadRecords", "Report records killed by prior processes",
              step.ReportPriorDeadRecords),
        Check("KillBadRecords", "Kill bad records", step.KillBadRecords),
        Group{"Audio alarm",
              Check("AudioAlarm", "Sound audio alarm for each bad record", step.IssueAudioAlarm),
              Row{Label("Alarm volume").Named("VolumeText").EnabledBy("AudioAlarm"),
                  Label("Low").Named("LowText").EnabledBy("AudioAlarm"),
                  Custom("VolumeSlider", "",
                         [] {
                             auto* slider = new QSlider(Qt::Horizontal);
                             slider->setRange(0, 100);
                             slider->setSingleStep(5);
                             return slider;
                         })
                      .EnabledBy("AudioAlarm"),
                  Label("High").Named("HighText").EnabledBy("AudioAlarm"),
                  Button("VolumeTest", "...").Icon(":/Resources/sound.png").Tool().EnabledBy("AudioAlarm"),
                  Label("Volume test").Named("VolumeTestTxt").EnabledBy("AudioAlarm")},
              Row{BrowseToSave("AlarmBrowse", "Alarm Browse...", "AlarmFileName",
                               SaveRequest("Select Audio Alarm File", program, "Alarm files (*.mp3)")),
                  ChosenFile("AlarmFileName", step.AlarmFileName)}}
            .Named("groupBox_2"),
        Group{"Report file",
              Row{BrowseToSave("FileBrowse", "File Browse...", "FileName",
                               SaveRequest("Select Output file", reports, "Report files (*.txt)")),
                  ChosenFile("FileName", step.FileName)},
              Row{Check("AppendToReport", "Append to existing file", step.AppendToReport),
                  Check("SendReportViaFtp", "Send file via ftp", step.SendReportViaFtp)}}
            .Named("reportFile"),
        Check("DisplayReportWindow", "Display report in separate window", step.DisplayReportWindow),
    };
}

} // namespace Ui

class SbTraceAnalysisReportDlg : public StepDialog
{
public:
    explicit SbTraceAnalysisReportDlg(SbTraceAnalysisReport& step)
        : StepDialog(step, Ui::SbTraceAnalysisReportUi(step)), m_step(step)
    {
        // The volume changes as the slider moves, and stays when the dialog is cancelled.
        auto& slider = Widget<QSlider>("VolumeSlider");
        slider.setValue(static_cast<int>(step.Volume));
        // Connected after setValue, so opening the dialog does not write to the step: a stored
        // volume that the slider had to clip to 0 .. 100 stays as it was until the slider moves.
        connect(&slider, &QSlider::valueChanged, this, [&step](int volume) { step.Volume = volume; });
        connect(&Widget<QAbstractButton>("VolumeTest"), &QAbstractButton::pressed, this,
                &SbTraceAnalysisReportDlg::on_VolumeTest_pressed);
    }

    // Takes the file name from the dialog's text field and the volume from the step, which the
    // slider updates as it moves. Without a console a press does nothing.
    void on_VolumeTest_pressed()
    {
        if (VokConsole* console = m_step.Console())
            TestAlarmVolume(*this, *console, TextOf("AlarmFileName"), static_cast<int>(m_step.Volume));
    }

private:
    SbTraceAnalysisReport& m_step;
};

// The dialog starts with the report not sent, and the step keeps that even if it is cancelled.
void SbTraceAnalysisReport::EditParameters()
{
    const QString program = Project() ? Project()->GetProgramFolder() : QString();
    // A name already set is kept, and with no project an empty name stays empty, as there is no
    // folder to put it in.
    if (FileName.isEmpty() && Project())
        FileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    if (AlarmFileName.isEmpty())
        AlarmFileName = program + "/" + DefaultAlarm;
    // Runs after the default is filled in and changes the step's own string, so the expanded path
    // stays even if the dialog is cancelled.
    AlarmFileName.replace(ParameterTable::ProgramFolderWord, program);
    // isFile is false for a folder too, so a path that ends at a folder is reported like a missing
    // file.
    if (!QFileInfo(AlarmFileName).isFile() && Console())
        Console()->Error(
            QString("cannot read dead trace warning file %1. File does not exist").arg(AlarmFileName), true);
    // Has to come before the dialog is constructed, because the form is built from the step's
    // fields at that moment.
    SendReportViaFtp = false;
    SbTraceAnalysisReportDlg(*this).exec();
}
