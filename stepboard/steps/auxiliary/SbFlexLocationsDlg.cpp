/*
 * Shows the header figures of a flex locations file and turns its records into a fold file. The
 * step itself is the model: it opens and scans the file, and its FileHeader and FileInfo feed the
 * fields. Some controls are bound to the step's fields, while the names and the fold limits are
 * copied by hand. The file is opened for a refresh or a scan and closed again straight after. A
 * fold file needs a name from its browse button first, and the settings are stored before the name
 * is proposed and again before the file is made. The step's choosers and its EditParameters stand
 * at the end.
 */
#include "project/KajProject.h"
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/kit/StepDialog.h"

#include <QAbstractButton>
#include <QLineEdit>

class SbFlexLocationsDlg;

namespace Ui {
namespace {

using Dialog = SbFlexLocationsDlg;

/// A label, the first value, "to" and the last value, for display only.
Form Range(const char* label, const char* first, const char* last)
{
    return Row{Text(first, label).ReadOnly(), Text(last, "to   ").ReadOnly()};
}

// Builds a tick box with two limits that can be edited only while it is ticked. Only the tick is
// bound to a setting; the limits merely start at 0, so the dialog must fill them from the file
// header and copy them back itself.
Form FoldRange(const char* check, const char* text, const char* group, const char* label, const char* first,
               const char* last, const NumberBinding& on, const Action& checked)
{
    return Column{Check(check, text, on).OnClick(checked),
                  Row{Number(first, label, Initially(0)), Number(last, "    to     ", Initially(0))}
                      .Named(group)
                      .EnabledBy(check)};
}

} // namespace

Form SbFlexLocationsUi(SbFlexLocations& step);

} // namespace Ui

// Holds a reference to the step, not a copy, so a chosen file name reaches the step at once and
// the step must outlive the dialog.
class SbFlexLocationsDlg : public StepDialog
{
public:
    explicit SbFlexLocationsDlg(SbFlexLocations& step);

    // True when the named file could be opened, not merely when a name was chosen.
    bool on_FileBrowse_clicked();
    bool on_FoldFileBrowse_clicked();
    void on_ScanFile_pressed();
    void on_MakeFoldFile_pressed();
    void on_SpecifyFoldFileLinesRange_checked();
    void on_SpecifyFoldFileLocationsRange_checked();
    void on_Close_clicked();
    void on_Cancel_clicked() { m_step.FileName = TextOf("FileName"); }

protected:
    // Carries over the fold limits and steps, which no control is bound to.
    void AfterStoring() override;

private:
    bool RefreshFileInfo();
    void ShowFileInfo();
    void ShowFileLines();
    void ShowFileLocations();
    // Brings the step's settings up to date while the dialog stays open.
    void StoreSettings();

    SbFlexLocations& m_step;
};

namespace Ui {

// Takes the step by mutable reference because the tick boxes and numbers below bind to its own
// fields. The widget names are the keys by which the dialog finds the fields, so a name changed
// here must change there too.
Form SbFlexLocationsUi(SbFlexLocations& step)
{
    FoldFileSettings& fold = step.Fold;
    // The name field is disabled, so the name comes from the chooser. Scan File starts disabled
    // and RefreshFileInfo enables it once the file has opened.
    const Form fileGroup = Group{
        "",
        Row{Button("FileBrowse", "File Browse").OnClick(&Dialog::on_FileBrowse_clicked),
            Text("FileName", "").Disabled()},
        Row{Check("AppendOutput", "Append to existing dataset", step.AppendOutput)
                .Tip(
                    "<p>Tick to continue adding flex locations to the specified flex file. </p><p>Otherwise if "
                    "the specified flex file exists it will be renamed with the addition of suffix ' _copy' and "
                    "a new file of the specified name opened.</p>"),
            Button("ScanFile", "Scan File")
                .OnClick(&Dialog::on_ScanFile_pressed)
                .Disabled()
                .Tip(
                    "<p>Use this button to read through the file and check that the reported record "
                    "statistics are correct.</p><p>Warning: With a large file this may take some time!</p>")}};

    const Form current = Group{"Current Records",
                               Range("Field File ID range:", "MinFFID", "MaxFFID"),
                               Range("Trace ID range:", "MinTraceID", "MaxTraceID"),
                               Range("Offsets range:", "MinOffset", "MaxOffset"),
                               Range("CMP Line numbers range:", "FirstCMPLine", "LastCMPLine"),
                               Range("CMP Location numbers range:", "FirstCMPLocation", "LastCMPLocation")}
                             .Named("currentBox");
    const Form flex = Group{"Flex binning specification",
                            Row{Text("InlineBinFlexPcent", "Inline % bin flex").ReadOnly(),
                                Text("CrosslineBinFlexPcent", "Crossline % bin flex").ReadOnly()},
                            Row{Text("InlineOffsetPcentFlex", "Inline % Offset flex").ReadOnly(),
                                Text("CrosslineOffsetPcentFlex", "Crossline % Offset flex").ReadOnly()}}
                          .Named("FlexOutputGroup");

    // The two choices stand for the values 0 and 1 of one flag. The second button's name also
    // switches the number fields of the fold box.
    const Form selection =
        RadioGroup{
            "Trace selection method", fold.OneTracePerOffset,
            Radio("AllTraceOffsets", "All trace offsets", 0)
                .Tip("<p>Select to specify that the traces selected for each bin will be those within the "
                     "bin plus those closest to the bin boundary, subject to the specified maximum "
                     "fold.</p><p>If removal of non-flex traces (ie. those within the bin) is allowed, the "
                     "traces selected will be those closest to the bin centre.</p>"),
            Radio("OneTracePerOffset", "One trace per offset interval", 1)
                .Tip("<p>Select to include in each bin the trace from every offset interval which is "
                     "nearest to the bin centre.</p>")}
            .Named("TraceSelectionGroup");
    // MaximumFold and OffsetInterval exclude each other: choosing one trace per offset interval
    // disables the first and enables the second. Make Fold file starts disabled, even if the step
    // already has a fold file name, until the browse button confirms one.
    const Form foldBox = Group{
        "Fold file output",
        Check("UseFlex", "Include flex traces", fold.UseFlex)
            .Tip("Count each trace in every bin that it is flexed into, not only in its own."),
        selection,
        Row{Row{Number("MaximumFold", "Maximum traces per bin", fold.MaximumFold)
                    .Tip("<p>Specify the [nominal] maximum traces per bin to be output.</p>")}
                .Named("CmpFoldGroup")
                .DisabledBy("OneTracePerOffset"),
            Row{Number("OffsetInterval", "Offsets Interval", fold.OffsetInterval)
                    .Tip("<p>Specify the offset interval to use.</p>")}
                .Named("OneTracePerOffsetBox")
                .EnabledBy("OneTracePerOffset")},
        FoldRange("SpecifyFoldFileLinesRange", "Specify lines range", "SpecifyFoldFileLinesGroup",
                  "CMP Lines:", "FirstFoldFileLine", "LastFoldFileLine", fold.SpecifyFoldFileLinesRange,
                  &Dialog::on_SpecifyFoldFileLinesRange_checked),
        FoldRange("SpecifyFoldFileLocationsRange", "Specify locations range", "SpecifyFoldFileLocationsGroup",
                  "CMP Locations:", "FirstFoldFileLocation", "LastFoldFileLocation",
                  fold.SpecifyFoldFileLocationsRange, &Dialog::on_SpecifyFoldFileLocationsRange_checked),
        Row{Button("FoldFileBrowse", "Fold File Browse").OnClick(&Dialog::on_FoldFileBrowse_clicked),
            Text("FoldFileName", "").Disabled()},
        Button("MakeFoldFile", "Make Fold file").OnClick(&Dialog::on_MakeFoldFile_pressed).Disabled()};

    return Column{fileGroup.Named("fileDesignGroup"), Group{"", current, flex}.Named("infoBox").Disabled(),
                  foldBox.Named("FoldFileBox"),
                  Buttons{Button("Close", "OK").OnClick(&Dialog::on_Close_clicked), Button("Help", "Help"),
                          Button("Cancel", "Cancel").OnClick(&Dialog::on_Cancel_clicked)}};
}

} // namespace Ui

SbFlexLocationsDlg::SbFlexLocationsDlg(SbFlexLocations& step)
    : StepDialog(step, Ui::SbFlexLocationsUi(step)), m_step(step)
{
    setObjectName("SbFlexLocationsUi");
    setWindowTitle("CMP Flex Locations");
    // A row of ranges may be wider than the labels suggest.
    setMinimumSize(500, 184);
    // Its OK button is named "Close", but it stores as any OK does, through the same checks.
    disconnect(&Widget<QAbstractButton>("Close"), &QAbstractButton::clicked, this,
               &FormDialog::on_Cancel_clicked);
    // Without a name there is nothing to open, and Scan File stays disabled.
    if (!m_step.GetFileName().isEmpty()) {
        SetText("FileName", m_step.GetFileName());
        RefreshFileInfo();
    }
    // Needed also when no file was opened, so that the fields show what the step holds instead of
    // staying blank.
    ShowFileInfo();
    // ShowFileInfo passes over a range whose box is ticked. These two calls fill it all the same,
    // since its fields would otherwise open at 0 to 0.
    ShowFileLines();
    ShowFileLocations();
}

// Opens the file just long enough to show its header. If it does not open, the fields keep their
// earlier figures and Scan File is disabled.
bool SbFlexLocationsDlg::RefreshFileInfo()
{
    const bool opened = m_step.OpenExisting(m_step.GetFileName());
    if (opened)
        ShowFileInfo();
    Widget("ScanFile").setEnabled(opened);
    // Called after a failed opening too, so no path leaves the stream open behind the dialog.
    m_step.CloseStream();
    return opened;
}

// Copies the header and flex figures to the display fields by widget name. It reads what the step
// holds now and opens nothing, so a refresh or a scan must come first to show new figures.
void SbFlexLocationsDlg::ShowFileInfo()
{
    const FlexFileHeader& header = m_step.FileHeader;
    const FlexFileInfo& info = m_step.FileInfo;
    // Six significant digits: 12.5 shows as 12.5, but 1234567 as 1.23457e+06. The whole-number
    // fields do not pass through here and keep all their digits.
    const auto real = [](double value) { return QString::number(value, 'g', 6); };
    const std::pair<const char*, QString> shown[] = {
        {"MinTraceID", QString::number(header.MinTraceID)},
        {"MaxTraceID", QString::number(header.MaxTraceID)},
        {"MinFFID", QString::number(header.MinFFID)},
        {"MaxFFID", QString::number(header.MaxFFID)},
        {"FirstCMPLine", QString::number(header.FirstCMPLine)},
        {"LastCMPLine", QString::number(header.LastCMPLine)},
        {"FirstCMPLocation", QString::number(header.FirstCMPLocation)},
        {"LastCMPLocation", QString::number(header.LastCMPLocation)},
        {"MinOffset", real(header.MinOffset)},
        {"MaxOffset", real(header.MaxOffset)},
        {"InlineBinFlexPcent", real(info.InlineBinFlexPcent)},
        {"CrosslineBinFlexPcent", real(info.CrosslineBinFlexPcent)},
        {"InlineOffsetPcentFlex", real(info.InlineOffsetPcentFlex)},
        {"CrosslineOffsetPcentFlex", real(info.CrosslineOffsetPcentFlex)},
    };
    for (const auto& [name, text] : shown)
        SetText(name, text);
    // A ticked range belongs to the user, so a refresh or scan must not overwrite the limits typed
    // there. An unticked one follows the file.
    if (!IsOn("SpecifyFoldFileLinesRange"))
        ShowFileLines();
    if (!IsOn("SpecifyFoldFileLocationsRange"))
        ShowFileLocations();
}

// Sets both limits to the whole extent of the file, replacing whatever was typed.
void SbFlexLocationsDlg::ShowFileLines()
{
    SetValue("FirstFoldFileLine", m_step.FileHeader.FirstCMPLine);
    SetValue("LastFoldFileLine", m_step.FileHeader.LastCMPLine);
}

void SbFlexLocationsDlg::ShowFileLocations()
{
    SetValue("FirstFoldFileLocation", m_step.FileHeader.FirstCMPLocation);
    SetValue("LastFoldFileLocation", m_step.FileHeader.LastCMPLocation);
}

void SbFlexLocationsDlg::on_SpecifyFoldFileLinesRange_checked()
{
    // Unticking drops the typed limits and returns to the file's extent; ticking leaves the shown
    // values as the starting point for editing.
    if (!IsOn("SpecifyFoldFileLinesRange"))
        ShowFileLines();
}

void SbFlexLocationsDlg::on_SpecifyFoldFileLocationsRange_checked()
{
    if (!IsOn("SpecifyFoldFileLocationsRange"))
        ShowFileLocations();
}

bool SbFlexLocationsDlg::on_FileBrowse_clicked()
{
    m_step.ChooseFlexFile(this);
    // Tests the step's name, not the chooser's answer. After a cancelled chooser an earlier name
    // is therefore still there, and its file is read again.
    if (m_step.GetFileName().isEmpty())
        return false;
    SetText("FileName", m_step.GetFileName());
    return RefreshFileInfo();
}

void SbFlexLocationsDlg::on_ScanFile_pressed()
{
    // The scan runs only if the file opened, and the fields change only if the scan succeeded. The
    // stream is closed in each case.
    if (m_step.OpenExisting(m_step.GetFileName()) && m_step.ScanRecords())
        ShowFileInfo();
    m_step.CloseStream();
}

// Store carries the bound controls and AfterStoring the rest; both are needed before Fold can be
// used as a whole.
void SbFlexLocationsDlg::StoreSettings()
{
    Store();
    AfterStoring();
}

void SbFlexLocationsDlg::AfterStoring()
{
    FoldFileSettings& fold = m_step.Fold;
    // The limits are copied whether or not their boxes are ticked; the Specify flags in Fold tell
    // the two cases apart. Lines are whole numbers, while locations are read as float and may have
    // a fraction.
    fold.FirstFoldFileLine = Value<int>("FirstFoldFileLine");
    fold.LastFoldFileLine = Value<int>("LastFoldFileLine");
    fold.FirstFoldFileLocation = Value<float>("FirstFoldFileLocation");
    fold.LastFoldFileLocation = Value<float>("LastFoldFileLocation");
    // The steps have no field in the dialog. They come from the increments in the file
    // information, so they belong to the file that was read last.
    fold.FoldLineStep = numerics::truncate_to(m_step.FileInfo.InlineIncrement);
    fold.FoldLocationStep = numerics::truncate_to(m_step.FileInfo.CrosslineIncrement);
}

bool SbFlexLocationsDlg::on_FoldFileBrowse_clicked()
{
    // Must come before the chooser, whose proposed name is built from the settings in Fold.
    StoreSettings();
    m_step.ChooseFoldFile(this);
    const bool named = !m_step.GetFoldFileName().isEmpty();
    if (named)
        SetText("FoldFileName", m_step.GetFoldFileName());
    // After a cancelled chooser an earlier name still counts, so the button is enabled again for
    // it.
    Widget("MakeFoldFile").setEnabled(named);
    return named;
}

void SbFlexLocationsDlg::on_MakeFoldFile_pressed()
{
    // Fields may have changed since the file was named, so the settings are stored again.
    StoreSettings();
    m_step.MakeFoldFile();
    // One fold file for each visit to the browse button: making another needs the name confirmed
    // again.
    Widget("MakeFoldFile").setEnabled(false);
}

void SbFlexLocationsDlg::on_Close_clicked()
{
    // The name field is not bound to the step, so it is copied before the ordinary OK handling
    // runs.
    m_step.FileName = TextOf("FileName");
    m_step.CloseStream();
    on_Ok_clicked();
}

void SbFlexLocations::ChooseFlexFile(QWidget* parent)
{
    // The overwrite question is asked only if the file would be replaced. Appending keeps its
    // records, and a step with a primary output reads it, so either condition turns the question
    // off.
    const QString chosen =
        Prompt().ChooseFileToSave(parent, {.Caption = "Select flex locations file",
                                           .Start = Project() ? Project()->GetSurveyDirectory() : QString(),
                                           .Filter = "Flex location files (*.flex)",
                                           .ConfirmsOverwrite = !AppendOutput && !HasPrimaryOutput()});
    if (!chosen.isEmpty())
        FileName = chosen;
}

void SbFlexLocations::ChooseFoldFile(QWidget* parent)
{
    // Proposes a default name in the report folder; without a project the chooser starts with no
    // proposal.
    const QString proposal =
        Project() ? Project()->GetReportDirectory() + "/" + DefaultFoldFileName(Fold) : QString();
    const QString chosen = Prompt().ChooseFileToSave(parent, {.Caption = "Select output fold file",
                                                              .Start = proposal,
                                                              .Filter = "ASCII Flex Fold files (*.fold)"});
    if (!chosen.isEmpty())
        FoldFileName = chosen;
}

void SbFlexLocations::EditParameters()
{
    // The dialog lives only for this call, and the label is renewed however it was closed.
    SbFlexLocationsDlg(*this).exec();
    LabelAfterFile();
}
