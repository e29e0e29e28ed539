#include "project/KajProject.h"
#include "steps/fieldinput/SbSegdImport.h"
#include "steps/kit/SeismicFolder.h"
#include "steps/kit/StepDialog.h"
#include "tools/segd/SegdAnalyzer.h"
#include "voklib/devices/DiskDevice.h"
#include "voklib/devices/FileListDevice.h"
#include "voklib/fieldformats/SegdFormats.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

constexpr const char* ValueFields[] = {"NumRecs",    "ChannelSets", "DataTrc",    "AuxTrc", "RecLength",
                                       "NumSamples", "SampleIntvl", "FormatCode", "SegdRev"};

} // namespace

// The format list and the folder can be tried at will; only Ok changes the step.
class SbSegdImportDlg : public StepDialog
{
public:
    explicit SbSegdImportDlg(SbSegdImport& step);

    bool on_Browse_clicked();
    bool on_ViewData_clicked();
    void on_Format_currentIndexChanged();

private:
    void AfterStoring() override;
    void ShowDatasetProperties(const QString& folder);
    void ClearProperties();

    SbSegdImport& m_step;
    SbSegdImport::FolderScan m_scan;
};

namespace Ui {

Form SbSegdImportUi(SbSegdImport& step)
{
    using Dialog = SbSegdImportDlg;
    std::vector<Items::Item> formats;
    for (const SegdFormat& format : SegdFormats())
        formats.emplace_back(format.Name);
    const auto value = [](const char* name, const char* label) {
        return Text(name, label, Initially(QString("value"))).ReadOnly();
    };
    return Column{
        Group{"Input source",
              Row{Text("InputName", "", Initially(QString())).ReadOnly(),
                  Button("Browse", "Browse...").OnClick(&Dialog::on_Browse_clicked)},
              Row{Button("ViewData", "SEGD analyzer").OnClick(&Dialog::on_ViewData_clicked),
                  Check("StripAux", "Remove auxiliary traces", step.StripAux), Stretch()},
              Combo("Format", "SEGD format   ", step.DataFormat, Items(formats))
                  .OnChange(&Dialog::on_Format_currentIndexChanged)}
            .Named("InputGroup"),
        Group{"Dataset properties",
              Grid{Row{value("NumRecs", "Number of records"), value("ChannelSets", "Channel sets")},
                   Row{value("DataTrc", "Data channels"), value("AuxTrc", "Auxiliary channels")},
                   Row{value("RecLength", "Record length"), value("NumSamples", "Number of samples")},
                   Row{value("SampleIntvl", "  Sample interval"), value("FormatCode", "SEGD format code")},
                   Row{value("SegdRev", "SEGD revision"), Gap()}}}
            .Named("PropertiesGroup")};
}

} // namespace Ui

SbSegdImportDlg::SbSegdImportDlg(SbSegdImport& step)
    : StepDialog(step, Ui::SbSegdImportUi(step)), m_step(step)
{
    setObjectName("SbSegdImportUi");
    setFixedSize(440, 630);
    const QString folder = WithSeismicFolder(step, step.Directory);
    if (!folder.isEmpty() && QDir(folder).exists())
        ShowDatasetProperties(folder);
    else
        ClearProperties();
    Widget<QPushButton>("ViewData").setEnabled(step.DataFormat == 0);
}

void SbSegdImportDlg::ClearProperties()
{
    SetText("InputName", QString());
    for (const char* name : ValueFields)
        SetText(name, QString());
}

void SbSegdImportDlg::ShowDatasetProperties(const QString& folder)
{
    const int format = Value<int>("Format");
    m_scan = SbSegdImport::ScanFolder(folder, format);
    if (m_scan.Files.isEmpty()) {
        ClearProperties();
        Prompt().Warning(this, "No Files Found",
                         QString(" ** Warning:   no files of type (%1) found").arg(m_scan.SuffixText));
        return;
    }
    const QString first = QDir(folder).filePath(m_scan.Files.front());
    std::unique_ptr<SegdData> reader = FindSegdFormat(format)->Make(
        std::make_unique<DiskDevice>(m_step.Console(), first, OpenMode::Read), IsOn("StripAux"));
    if (!reader->IsValid()) {
        ClearProperties();
        return;
    }
    SetText("InputName", folder);
    SetText("NumRecs",
            QString::number(FileListDevice::FilesOf(folder, '.' + QFileInfo(first).suffix()).size()));
    SetText("ChannelSets", QString::number(reader->ChannelSetCount()));
    SetText("DataTrc", QString::number(reader->SeismicTraces()));
    SetText("AuxTrc", QString::number(reader->AuxiliaryTraces()));
    SetText("RecLength", QString("%1 ms").arg(reader->RecordLengthMs(), 0, 'f', 1));
    SetText("NumSamples", QString::number(reader->SamplesPerTrace));
    SetText("SampleIntvl", QString::number(reader->SampleInterval, 'f', 4));
    SetText("FormatCode", QString::number(reader->FormatCode()));
    SetText("SegdRev", QString::number(reader->Revision(), 'f', 1));
}

bool SbSegdImportDlg::on_Browse_clicked()
{
    const QString seismic = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString();
    const QString folder =
        Prompt().ChooseFolder(this, {.Caption = "Select input directory", .Start = seismic});
    if (folder.isEmpty())
        return false;
    ShowDatasetProperties(folder);
    return true;
}

void SbSegdImportDlg::on_Format_currentIndexChanged()
{
    if (!TextOf("InputName").isEmpty())
        ShowDatasetProperties(TextOf("InputName"));
    Widget<QPushButton>("ViewData").setEnabled(Value<int>("Format") == 0);
}

bool SbSegdImportDlg::on_ViewData_clicked()
{
    if (m_scan.Files.isEmpty())
        return false;
    auto analyzer = std::make_unique<SegdAnalyzer>(m_step.Console(), this,
                                                   QDir(m_scan.Folder).filePath(m_scan.Files.front()));
    analyzer->exec();
    const BusyCursor busy;
    analyzer.reset();
    return true;
}

void SbSegdImportDlg::AfterStoring()
{
    if (m_scan.Files.isEmpty())
        return;
    m_step.Directory = m_scan.Folder;
    m_step.FileName = m_scan.Files.front();
}

void SbSegdImport::EditParameters()
{
    SbSegdImportDlg(*this).exec();
    LabelAfterDirectory();
}
