/*
 * Builds and runs the dialog for importing a folder of field files. The two mode buttons decide
 * whether the file row means a folder or a first file. Scan lends that mode to the step while the
 * step looks through the folder, and ShowDatasetProperties then shows the figures of the scan,
 * which the step keeps. The choosers set the step's names before scanning; the mode flags and the
 * row's text reach the step for good only in AfterStoring.
 */
#include "project/KajProject.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/SbSegyFieldFiles.h"
#include "steps/seismicfile/SegyFormatForm.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include <utility>

namespace {

constexpr const char* MissingFileText = "Selected file not found!";
constexpr const char* MissingFolderText = "Selected directory not found!";

/// What the file row reads in each mode.
struct InputMode
{
    const char* Button;
    const char* BrowseText;
    const char* RowLabel;
};

constexpr InputMode DirectoryMode{"SelectDirectory", "Directory Browse...", "Input Directory"};
constexpr InputMode FirstFileMode{"SelectFirstFile", "First File...", "First Input File"};

constexpr SegyFormatTexts FormatTexts{.Title = "SEGY format",
                                      .Label = "Format Name",
                                      .Browse = "Browse...",
                                      .Analyze = "SEGY analyzer",
                                      .Create = "Create new SEGY format",
                                      .View = "View existing SEGY format"};

// The text is built before the call, so callers format an undefined value too; it is dropped here
// and the field stays empty.
QString FieldOrEmpty(bool defined, const QString& text) { return defined ? text : QString(); }

} // namespace

// The dialog works on the step while it is open: the choosers, the mode buttons and the format change it at
// once. Ok writes the modes, the options and the file row; Cancel puts back only the file name.
class SbSegyFieldFilesDlg : public StepDialog
{
public:
    explicit SbSegyFieldFilesDlg(SbSegyFieldFiles& step);

    bool on_Browse_clicked();
    bool on_FormatBrowse_clicked();
    void on_AnalyzeSegyFormat_clicked();
    void on_CreateSegyFormat_clicked() { TakeSaved(m_format.Create()); }
    void on_ViewSegyFormat_clicked() { TakeSaved(m_format.View()); }
    void on_Format(const QString& formatFile) { m_format.Take(formatFile); }
    void on_SelectMode(const InputMode& mode);

    void reject() override;

private:
    void AfterStoring() override;

    bool InDirectoryMode() const { return IsOn(DirectoryMode.Button); }
    // If the flow gave both flags as true, directory mode wins, as it does in ScanDirectory. Code
    // that needs the bare state of the second button asks IsOn instead.
    bool InFirstFileMode() const { return !InDirectoryMode() && IsOn(FirstFileMode.Button); }
    void ShowModeTexts(const InputMode& mode);
    void ShowFileRow();
    /// In the mode that the buttons show, which the step takes only on Ok.
    bool Scan();
    void ShowDatasetProperties();
    void TakeSaved(const std::optional<QString>& formatFile);

    SbSegyFieldFiles& m_step;
    SegyFormatChoice m_format;
    // The absolute name from before the first scan, which may put another name into the step.
    const QString m_savedFileName;
    std::pair<bool, bool> m_modeShown; ///< The two mode buttons as the dialog opened.
};

namespace Ui {

Form SbSegyFieldFilesUi(SbSegyFieldFiles& step)
{
    using Dialog = SbSegyFieldFilesDlg;
    // The handler keeps a reference to the mode, not a copy. That holds because both modes passed
    // in are constants with static storage; a local InputMode would be gone by the time of the
    // click.
    const auto modeButton = [](const InputMode& mode, const char* text, bool on) {
        return FlagRadio(mode.Button, text, Initially(on)).OnClick([&mode](Controls& dialog) {
            dynamic_cast<Dialog&>(dialog).on_SelectMode(mode);
        });
    };
    const Form recordLength = Text("RecordLength", "Record length (ms)", Initially(QString()))
                                  .LabelNamed("SamplesPerTraceTx_2")
                                  .ReadOnly()
                                  .Width(81);
    return Column{
        Group{"SEGY file",
              Row{Text("FileName", "File name ", Initially(QString())).LabelNamed("FileText").ReadOnly(),
                  Button("Browse", "Browse...").OnClick(&Dialog::on_Browse_clicked)},
              Row{Gap(), modeButton(DirectoryMode, "Select input directory", step.SelectInputDirectory),
                  modeButton(FirstFileMode, "Select first input file", step.SelectFirstInput), Stretch()}}
            .Named("groupBox_2"),
        SegyFormatGroup(FormatTexts), DatasetProperties(Column{recordLength, Stretch()}),
        Row{Check("SetFFIDFromFilename", "Set field file number from input file name",
                  step.SetFFIDFromFilename),
            Check("SetLineNumberFromHeader", "Set line number from EBCDIC header (C 3 LINE)",
                  step.SetLineNumberFromHeader)},
        Buttons{Button("Ok", "OK"), Button("Help", "Help"), Button("Cancel", "Cancel")}};
}

} // namespace Ui

SbSegyFieldFilesDlg::SbSegyFieldFilesDlg(SbSegyFieldFiles& step)
    : StepDialog(step, Ui::SbSegyFieldFilesUi(step)), m_step(step),
      m_format(step, *this, SegyFormatViewer::Use::Read, SegyFormatChoice::Standard::ShownOnly),
      m_savedFileName(step.GetAbsoluteFileName())
{
    setObjectName("SbSegyFieldFilesUi");
    setStatusTip("SEGY Field Files");
    using Dialog = SbSegyFieldFilesDlg;
    // The format group is built from texts alone, so its buttons get their handlers here, by name.
    connect(&Widget<QPushButton>("FormatBrowse"), &QPushButton::clicked, this,
            &Dialog::on_FormatBrowse_clicked);
    connect(&Widget<QPushButton>("AnalyzeSegyFormat"), &QPushButton::clicked, this,
            &Dialog::on_AnalyzeSegyFormat_clicked);
    connect(&Widget<QPushButton>("CreateSegyFormat"), &QPushButton::clicked, this,
            &Dialog::on_CreateSegyFormat_clicked);
    connect(&Widget<QPushButton>("ViewSegyFormat"), &QPushButton::clicked, this,
            &Dialog::on_ViewSegyFormat_clicked);

    // With neither button on, the row keeps the general texts of the form.
    if (InDirectoryMode())
        ShowModeTexts(DirectoryMode);
    else if (InFirstFileMode())
        ShowModeTexts(FirstFileMode);
    // Shown before Scan, because ScanDirectory may write the first file it finds into FolderName
    // and FileName. The row is to show the input that the step was given, or that it is missing.
    ShowFileRow();
    m_format.Show();
    Scan();
    ShowDatasetProperties();
    // Holds the bare state of both buttons, so that AfterStoring can tell a changed choice from
    // flags that came in as both on or both off.
    m_modeShown = {InDirectoryMode(), IsOn(FirstFileMode.Button)};
}

void SbSegyFieldFilesDlg::ShowModeTexts(const InputMode& mode)
{
    Widget<QPushButton>("Browse").setText(mode.BrowseText);
    findChild<QLabel*>("FileText")->setText(mode.RowLabel);
}

void SbSegyFieldFilesDlg::ShowFileRow()
{
    QString row;
    if (InFirstFileMode() && !m_step.FileName.isEmpty()) {
        const QString file = m_step.GetAbsoluteFileName();
        // The placeholder goes into the same row as a real path, which is why AfterStoring has to
        // recognise it.
        row = QFileInfo(file).isFile() ? file : MissingFileText;
    } else if (InDirectoryMode() && !m_step.FolderName.isEmpty()) {
        row = QDir(m_step.FolderName).exists() ? m_step.FolderName : MissingFolderText;
    }
    SetText("FileName", row);
}

bool SbSegyFieldFilesDlg::Scan()
{
    // The step takes the buttons' mode for this one call; both flags return to their old values on
    // leaving, whichever way the scan ends. The names and the scan result that ScanDirectory
    // stores in the step are not rolled back.
    const QScopedValueRollback directoryMode(m_step.SelectInputDirectory, InDirectoryMode());
    const QScopedValueRollback firstFileMode(m_step.SelectFirstInput, InFirstFileMode());
    return m_step.ScanDirectory();
}

void SbSegyFieldFilesDlg::ShowDatasetProperties()
{
    const FieldFileScan& scan = m_step.LastScan();
    const DatasetDescription& first = scan.FirstFile;
    const bool found = scan.FileCount() > 0;
    // Tests the value itself and not the file count, since a scan can find files and still leave a
    // figure undefined.
    const auto whole = [](int value) { return FieldOrEmpty(IsDefinedInt(value), QString::number(value)); };
    // A count of 0 is a defined number, so an empty scan is told by found; the field is then blank
    // and does not read "0".
    SetText("NumberOfRecords", FieldOrEmpty(found, QString::number(scan.FileCount())));
    SetText("TracesPerRecord", whole(scan.TracesPerRecord));
    SetText("NumberOfTraces", FieldOrEmpty(found, QString::number(scan.TotalTraces())));
    SetText("SamplesPerTrace", whole(scan.SamplesPerTrace));
    // Four decimals: an interval of 2 is shown as "2.0000".
    SetText("SampleInterval", FieldOrEmpty(IsDefinedFloat(first.SampleInterval),
                                           QString::number(first.SampleInterval, 'f', 4)));
    SetText("RecordLength",
            FieldOrEmpty(IsDefinedFloat(scan.RecordLength), QString::number(scan.RecordLength, 'f', 1)));
    const SampleFormat code = first.SampleFormatCode;
    // A code other than these two leaves the field empty.
    SetText("SampleFormat", code == SampleFormat::IeeeFloat  ? "IEEE Float"
                            : code == SampleFormat::IbmFloat ? "IBM Float"
                                                             : QString());
}

bool SbSegyFieldFilesDlg::on_Browse_clicked()
{
    // Without a project the choosers get no starting folder.
    const QString seismic = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString();
    if (InDirectoryMode()) {
        const QString folder =
            Prompt().ChooseFolder(this, {.Caption = "Select input directory", .Start = seismic});
        // A cancelled chooser leaves the step, the row and the figures alone.
        if (folder.isEmpty())
            return false;
        // Set before Scan, which reads the folder from the step and not from the row.
        m_step.FolderName = folder;
        SetText("FileName", folder);
    } else if (InFirstFileMode()) {
        const QString file = Prompt().ChooseFileToOpen(
            this, {.Caption = "Select first input file", .Start = seismic, .Filter = "All files (*.*)"});
        if (file.isEmpty())
            return false;
        // With its folder: a bare name would count from the Seismic folder.
        m_step.FileName = file;
        SetText("FileName", file);
    }
    // Also reached with neither mode on, when nothing was chosen; the scan then goes by the file
    // name that the step has.
    if (!Scan())
        return false;
    ShowDatasetProperties();
    return true;
}

bool SbSegyFieldFilesDlg::on_FormatBrowse_clicked()
{
    if (!m_format.Browse())
        return false;
    // The headers are read by the format, so the figures have to be taken again. The result is not
    // needed: a scan without files shows as empty fields.
    Scan();
    ShowDatasetProperties();
    return true;
}

void SbSegyFieldFilesDlg::on_AnalyzeSegyFormat_clicked()
{
    // After a scan in directory mode FileName is a bare name, so "0001.sgy" is joined to its
    // folder as "/data/a/0001.sgy". In first-file mode it already has its path.
    const QString file =
        QFileInfo(m_step.FileName).isAbsolute() ? m_step.FileName : m_step.FolderName + '/' + m_step.FileName;
    // The analyzer hands back its format file through the callback, which captures this dialog; it
    // must therefore not be called after the dialog is gone.
    m_format.Analyze(m_step.FolderName, file, [this](const QString& formatFile) { on_Format(formatFile); });
}

void SbSegyFieldFilesDlg::TakeSaved(const std::optional<QString>& formatFile)
{
    // No value means that nothing was saved, and the format in use stays.
    if (formatFile)
        m_format.Take(*formatFile);
}

// Every click, also on the button that is already on, starts the file row afresh.
void SbSegyFieldFilesDlg::on_SelectMode(const InputMode& mode)
{
    SetText("FileName", {});
    // Both names go, so that a path chosen in one mode is not carried into the other.
    m_step.FileName.clear();
    m_step.FolderName.clear();
    // The texts change only for the button that is on and can be used, so the row's label agrees
    // with the mode in force.
    if (IsOn(mode.Button) && Widget(mode.Button).isEnabled())
        ShowModeTexts(mode);
}

void SbSegyFieldFilesDlg::AfterStoring()
{
    // The two flags are one choice once it is made; left alone, they stay as the flow gave them.
    if (std::pair(InDirectoryMode(), IsOn(FirstFileMode.Button)) != m_modeShown) {
        // Must precede the last line of this method, where SelectInputDirectory decides whether
        // the row is stored as the folder or as the file.
        m_step.SelectInputDirectory = InDirectoryMode();
        m_step.SelectFirstInput = IsOn(FirstFileMode.Button);
    }
    // The texts that stand for a missing file or folder name none.
    const QString row = TextOf("FileName");
    if (row == MissingFileText || row == MissingFolderText)
        return;
    (m_step.SelectInputDirectory ? m_step.FolderName : m_step.FileName) = row;
}

void SbSegyFieldFilesDlg::reject()
{
    // Puts back the absolute form of the name, whatever the scans have written there since.
    m_step.FileName = m_savedFileName;
    StepDialog::reject();
}

void SbSegyFieldFiles::EditParameters()
{
    // ScanDirectory does the same, but the dialog's constructor saves the file name and fills the
    // row before its first scan, so both names are completed here.
    FolderName = WithSeismicFolder(FolderName);
    FileName = WithSeismicFolder(FileName);
    SbSegyFieldFilesDlg(*this).exec();
}
