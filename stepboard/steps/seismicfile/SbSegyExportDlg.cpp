/*
 * Builds and runs the dialog that edits an export step. The constructor shows the step's file and
 * format, then opens the output file if it already exists, so that its figures can be shown. The
 * file and format choosers follow the same path: change the step, open the file again through
 * OpenExistingFile where needed, blank the file row if that fails, and refresh the figures. Those
 * figures are read from the step's dataset each time; the dialog keeps no copy.
 */
#include "project/KajProject.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SegyFormatForm.h"
#include "tools/segy/EbcdicViewer.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr SegyFormatTexts FormatTexts{.Title = "SEGY format",
                                      .Label = "Format name",
                                      .Browse = "SEGY Format Browse...",
                                      .Create = "Create new SEGY format",
                                      .View = "View existing SEGY format"};

/// Shown only: the dataset says which it is.
struct DimensionButton
{
    const char* Name;
    const char* Text;
    int Dimension;
};

constexpr DimensionButton DimensionButtons[] = {{"TwoDimension", "2D survey", 2},
                                                {"ThreeDimension", "3D survey", 3}};

} // namespace

// The dialog works on the step while it is open: the choosers and the text header change it at once. Ok
// takes the output options; Cancel puts back only the file name.
class SbSegyExportDlg : public StepDialog
{
public:
    explicit SbSegyExportDlg(SbSegyExport& step);

    bool on_FileBrowse_clicked();
    bool on_FormatBrowse_clicked();
    void on_TextHeader_clicked();
    void on_CreateSegyFormat_clicked() { m_format.Create(); }
    void on_ViewSegyFormat_clicked() { m_format.View(); }

    void reject() override;

private:
    /// Opens the output file as the step's dataset, if there is one. False when it is there but does not
    /// open.
    bool OpenExistingFile();
    void ShowDatasetProperties();

    SbSegyExport& m_step;
    SegyFormatChoice m_format;
    // Copied in the constructor, before a chooser can change the step; reject writes it back.
    const QString m_savedFileName;
};

namespace Ui {

Form SbSegyExportUi(SbSegyExport& step)
{
    using Dialog = SbSegyExportDlg;
    std::vector<Form> dimensions;
    // The lambda refers to the array element, which has static storage, so the reference stays
    // valid even if the button is made after this loop has ended.
    for (const DimensionButton& button : DimensionButtons)
        dimensions.push_back(Custom(button.Name, "", [&button] { return new QRadioButton(button.Text); }));
    const Form dimension = Group{"Data dimension", Form(dimensions)}.Named("DimensionGroup").Disabled();
    const Form textHeader = Button("TextHeader", "Text header").OnClick(&Dialog::on_TextHeader_clicked);
    return Column{
        Group{"SEGY file",
              Row{Text("FileName", "File name", Initially(QString())).LabelNamed("Title").Disabled(),
                  Button("FileBrowse", "SEGY File Browse...").OnClick(&Dialog::on_FileBrowse_clicked)}}
            .Named("groupBox_2"),
        SegyFormatGroup(FormatTexts, textHeader), DatasetProperties(dimension),
        Group{"Output options", Row{Check("CreateIndex", "Create index file", step.CreateIndexFile),
                                    Radios{step.DropDeadTraces, Radio("Kill", "Remove dead traces", true),
                                           Radio("Keep", "Keep dead traces", false)}}}
            .Named("OutputGroup"),
        Buttons{Button("Ok", "OK"), Button("Cancel", "Cancel"),
                Button("History", "View processing history").Disabled(), Button("Help", "Help")}};
}

} // namespace Ui

SbSegyExportDlg::SbSegyExportDlg(SbSegyExport& step)
    : StepDialog(step, Ui::SbSegyExportUi(step)), m_step(step),
      m_format(step, *this, SegyFormatViewer::Use::Write, SegyFormatChoice::Standard::Read),
      m_savedFileName(step.FileName)
{
    setObjectName("SbSegyExportUi");
    using Dialog = SbSegyExportDlg;
    // SegyFormatGroup is given texts but no handlers for these three buttons, so they are found by
    // name and connected here. FileBrowse and TextHeader carry their handlers in the form. A
    // renamed button must be renamed here too.
    connect(&Widget<QPushButton>("FormatBrowse"), &QPushButton::clicked, this,
            &Dialog::on_FormatBrowse_clicked);
    connect(&Widget<QPushButton>("CreateSegyFormat"), &QPushButton::clicked, this,
            &Dialog::on_CreateSegyFormat_clicked);
    connect(&Widget<QPushButton>("ViewSegyFormat"), &QPushButton::clicked, this,
            &Dialog::on_ViewSegyFormat_clicked);

    // A dataset that opens takes its order from its index.
    m_step.OverrideSort = false;
    // The name is shown first and blanked below if the file is there but does not open. Only the
    // row is cleared; the step keeps its FileName.
    SetText("FileName", m_step.FileName);
    m_format.Show();
    if (!OpenExistingFile())
        SetText("FileName", {});
    ShowDatasetProperties();
}

bool SbSegyExportDlg::OpenExistingFile()
{
    // The dataset that was open is closed before anything else, also when the new name has no file
    // yet. Such a name is a normal target for an export and counts as success. The index test
    // comes before the read, since an outdated index has to be gone by then; its version is asked
    // for only if there is an index.
    m_step.CloseFile();
    if (!m_step.SegyFileExists())
        return true;
    // An index too old to be read goes, and the file is read in the layout of the format.
    if (m_step.IndexExists() &&
        SegyIndex::ReadHeader(VokConsole::Silent(), m_step.GetFileName()) < SegyIndex::OldestUsableVersion)
        m_step.DeleteIndexFile();
    return m_step.ReadFile(IndexMode::HeaderOnly);
}

void SbSegyExportDlg::ShowDatasetProperties()
{
    // May be null: both dimension buttons are then cleared and the whole group is disabled.
    const SegyData* const data = m_step.Dataset();
    Ui::ShowDatasetFigures(*this, data, m_step.IndexExists());
    for (const DimensionButton& button : DimensionButtons) {
        auto& radio = Widget<QRadioButton>(button.Name);
        // Qt does not let the checked button of an auto-exclusive group be unchecked. Exclusion is
        // lifted for the change, so that a dataset without a matching dimension, or no dataset,
        // can leave both buttons off.
        radio.setAutoExclusive(false);
        radio.setChecked(data && data->Dimension == button.Dimension);
        radio.setAutoExclusive(true);
    }
    Widget<QGroupBox>("DatasetPropertiesGroup").setEnabled(data != nullptr);
}

bool SbSegyExportDlg::on_FileBrowse_clicked()
{
    const QString file = Prompt().ChooseFileToSave(
        this, {.Caption = tr("Select output SEGY file"),
               .Start = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString(),
               .Filter = "SEGY files (*.sgy *.segy *.seg);;Other file types (*.dat *.sg);;All files (*.*)"});
    // A cancelled chooser returns before the step or the figures are touched.
    if (file.isEmpty())
        return false;
    m_step.FileName = file;
    SetText("FileName", m_step.GetAbsoluteFileName());
    // As in the constructor, so that the order of the newly chosen file comes from its index.
    m_step.OverrideSort = false;
    const bool opened = OpenExistingFile();
    if (!opened)
        SetText("FileName", {});
    ShowDatasetProperties();
    return opened;
}

// False means that no format was chosen or that the file did not open with it. If there is an
// index, the || skips OpenExistingFile, so the dataset stays as it is and counts as opened.
bool SbSegyExportDlg::on_FormatBrowse_clicked()
{
    if (!m_format.Browse())
        return false;
    // Without an index the file is read in the layout of the format.
    const bool opened = m_step.IndexExists() || OpenExistingFile();
    if (!opened)
        SetText("FileName", {});
    ShowDatasetProperties();
    return opened;
}

void SbSegyExportDlg::on_TextHeader_clicked()
{
    EbcdicViewer viewer(m_step.Project());
    // Closing the viewer in any other way keeps the text that the step already has.
    if (viewer.exec() == QDialog::Accepted)
        m_step.ItsTextHeader = viewer.GetTextHeader();
}

void SbSegyExportDlg::reject()
{
    m_step.FileName = m_savedFileName;
    StepDialog::reject();
}

// The call to exec lasts until the dialog closes, so the temporary, which holds a reference to
// this step, does not outlive the editing.
void SbSegyExport::EditParameters() { SbSegyExportDlg(*this).exec(); }
