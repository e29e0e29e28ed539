/*
 * Lets the user pick a SEG-2 folder, previews its first file and stores the folder and the
 * overrides in the step. ShowDirectory lists the folder and keeps the values it reads as text;
 * on_Override_clicked then decides, for each edit, whether that text or the step's own value is
 * shown. The edits are not bound to the step, so AfterStoring reads back those whose override is
 * on. The list of files doubles as the sign that there is a folder to store.
 */
#include "project/KajProject.h"
#include "steps/fieldinput/SbSeg2Import.h"
#include "steps/kit/SeismicFolder.h"
#include "steps/kit/StepDialog.h"
#include "voklib/devices/DiskDevice.h"
#include "voklib/devices/FileListDevice.h"
#include "voklib/fieldformats/Seg2Data.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

// What was read from the folder stays in the dialog: the overrides' edits show it while they are off.
class SbSeg2ImportDlg : public StepDialog
{
public:
    explicit SbSeg2ImportDlg(SbSeg2Import& step);

    bool on_Browse_clicked();
    bool on_ViewData_clicked() { return !m_files.isEmpty(); }
    void on_Override_clicked();

private:
    void AfterStoring() override;
    void ShowDirectory(const QString& folder);
    void ClearProperties();

    SbSeg2Import& m_step;
    // The folder that m_files was listed from. ClearProperties leaves it alone, so it counts only
    // while m_files has entries.
    QString m_folder;
    QStringList m_files;
    QString m_channels, m_samples, m_interval; ///< As read.
};

namespace Ui {

Form SbSeg2ImportUi(SbSeg2Import& step)
{
    using Dialog = SbSeg2ImportDlg;
    // Makes one row of an edit and its override box. Only the box is bound to the step; the edit
    // starts empty and is filled by on_Override_clicked.
    const auto overridden = [](const char* edit, const char* label, const char* box,
                               const NumberBinding& on) {
        return Row{Text(edit, label, Initially(QString())).EnabledBy(box),
                   Check(box, "Yes", on).OnClick(&Dialog::on_Override_clicked)};
    };
    return Column{
        Group{"Input directory", Row{Text("InputName", "", Initially(QString())).ReadOnly(),
                                     Button("Browse", "Browse...").OnClick(&Dialog::on_Browse_clicked)}},
        Combo("Format", "SEG2 format   ", step.DataFormat, Items{"Standard SEG2"}),
        Group{"Dataset properties",
              Row{Text("NumRecs", "Number of records", Initially(QString())).ReadOnly(), Label("Override")},
              overridden("NumChan", "Number of channels", "ORNumChan", step.ORNumChan),
              overridden("NumSamples", "Number of samples", "ORNumSamples", step.ORNumSamples),
              overridden("SampleIntvl", "  Sample interval", "ORSampleIntvl", step.ORSampleIntvl)},
        Check("IgnoreTraceSize", "Ignore trace data block size in trace descriptor block",
              step.IgnoreTraceSize),
        Button("ViewData", "SEG2 analyzer").Disabled().OnClick(&Dialog::on_ViewData_clicked)};
}

} // namespace Ui

SbSeg2ImportDlg::SbSeg2ImportDlg(SbSeg2Import& step)
    : StepDialog(step, Ui::SbSeg2ImportUi(step)), m_step(step)
{
    setObjectName("SbSeg2ImportUi");
    setFixedSize(505, 580);
    const QString folder = WithSeismicFolder(step, step.Directory);
    // A folder that is missing or not set opens the dialog blank, without the warning that
    // ShowDirectory gives for a folder with no files.
    if (!folder.isEmpty() && QDir(folder).exists())
        ShowDirectory(folder);
    else
        ClearProperties();
    // Needed also after ClearProperties, which blanks the edits: an override that is on must show
    // the step's value again.
    on_Override_clicked();
}

void SbSeg2ImportDlg::ClearProperties()
{
    m_files.clear();
    m_channels = m_samples = m_interval = QString();
    for (const char* name : {"InputName", "NumRecs", "NumChan", "NumSamples", "SampleIntvl"})
        SetText(name, QString());
}

// Properties come from the first file alone and are taken to stand for the folder. With no files
// everything is cleared, and Ok then leaves the step's directory as it was.
void SbSeg2ImportDlg::ShowDirectory(const QString& folder)
{
    m_folder = folder;
    m_files = SbSeg2Import::FilesOf(folder);
    if (m_files.isEmpty()) {
        ClearProperties();
        Prompt().Warning(this, "No Files Found",
                         QString(" ** Warning:   no files of type (%1) found").arg(SbSeg2Import::SuffixText));
        return;
    }
    const QString first = QDir(folder).filePath(m_files.front());
    const Seg2Data reader(std::make_unique<DiskDevice>(m_step.Console(), first, OpenMode::Read), false);
    if (!reader.IsValid()) {
        // ClearProperties empties m_files too, so the list is put back: the folder can still be
        // stored although its first file gave no properties.
        const QStringList files = m_files;
        ClearProperties();
        m_files = files;
        return;
    }
    SetText("InputName", folder);
    SetText("NumRecs",
            QString::number(FileListDevice::FilesOf(folder, '.' + QFileInfo(first).suffix()).size()));
    // The traces of one file: the total of all would be the same count times the files.
    m_channels = QString::number(reader.TracesPerRecord);
    // Kept as text without the overrides, so that switching one off can bring the file's value
    // back. An interval of 0.25 is shown as 0.2500.
    m_samples = QString::number(reader.SamplesPerTrace);
    m_interval = QString::number(reader.SampleInterval, 'f', 4);
    on_Override_clicked();
}

// With 48 channels in the file and UserNumChan at 24, the edit shows 24 while the box is on and 48
// while it is off.
void SbSeg2ImportDlg::on_Override_clicked()
{
    const auto show = [this](const char* edit, const char* box, const QString& user, const QString& read) {
        SetText(edit, IsOn(box) ? user : read);
    };
    show("NumChan", "ORNumChan", QString::number(m_step.UserNumChan), m_channels);
    show("NumSamples", "ORNumSamples", QString::number(m_step.UserNumSamples), m_samples);
    show("SampleIntvl", "ORSampleIntvl", QString::number(m_step.UserSampIntvl, 'f', 4), m_interval);
}

bool SbSeg2ImportDlg::on_Browse_clicked()
{
    const QString seismic = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString();
    const QString folder =
        Prompt().ChooseFolder(this, {.Caption = "Select input directory", .Start = seismic});
    // Without a chosen folder the one shown before stays, with its files.
    if (folder.isEmpty())
        return false;
    ShowDirectory(folder);
    return true;
}

void SbSeg2ImportDlg::AfterStoring()
{
    // An empty list means that no usable folder was shown, and the step keeps its Directory and
    // FileName. Otherwise FileName gets the first file, whose suffix chooses the files that are
    // read.
    if (!m_files.isEmpty()) {
        m_step.Directory = m_folder;
        m_step.FileName = m_files.front();
    }
    // Read only while the override is on, because the edit otherwise shows the file's value, which
    // would replace the user's stored one. Text that is no number gives 0, below the minimum of 1
    // set in Describe.
    if (m_step.ORNumChan)
        m_step.UserNumChan = TextOf("NumChan").toInt();
    if (m_step.ORNumSamples)
        m_step.UserNumSamples = TextOf("NumSamples").toInt();
    if (m_step.ORSampleIntvl)
        m_step.UserSampIntvl = TextOf("SampleIntvl").toFloat();
}

void SbSeg2Import::EditParameters()
{
    SbSeg2ImportDlg(*this).exec();
    LabelAfterDirectory();
}
