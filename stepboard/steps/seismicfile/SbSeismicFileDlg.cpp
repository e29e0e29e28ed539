/*
 * Builds and runs the modal dialog that edits a seismic file step. The form is declared first and
 * handed to the base class; the constructor then opens the file's header if the file exists, and
 * Refresh copies dataset and step into the controls. Handlers change the step or the lists while
 * the dialog is up, and AfterStoring settles which sort order the step keeps. Two inherited flags
 * tell changes made by code from the user's: m_refreshing during Refresh, and m_listsDetached
 * while lists change without their handlers acting. The dataset stays open for the whole dialog
 * and is closed once the dialog is gone.
 */
#include "project/KajProject.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/DatasetTables.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

using enum TraceHeaderKey;

const std::span<const IndexBox> Boxes = IndexBoxesOf(DatasetDialogKind::SeismicFile);
const std::span<const TraceHeaderKey> SortableKeys = SortableKeysOf(DatasetDialogKind::SeismicFile);
const std::span<const HeaderRangeRow> Ranges = HeaderRangeRowsOf(DatasetDialogKind::SeismicFile);

struct SortPreset
{
    const char* Button;
    const char* Text;
    const char* Tip;
    // Highest level first: OnPreset puts them in levels 0 to 2 and sets the fourth list back to
    // its first entry.
    std::array<TraceHeaderKey, 3> Keys;
    RecordFlag Rule;
    /// The key lists' handlers run, and so the step takes the keys at once; otherwise only at Ok.
    bool Heard = false;
};

// The buttons appear in this order. Only the offset preset makes records on its first key; the
// others use their second, so for SourceSort the line and location come before Offset, which is
// left to order traces below them.
constexpr SortPreset Presets[] = {
    {"ReceiverSort",
     "R",
     "Set keys to common receiver sort",
     {ReceiverLine, ReceiverLocation, Offset},
     RecordFlag::OnSecondary},
    {"OffsetSort",
     "O",
     "Set keys to common offset sort",
     {Offset, CmpLine, CmpLocation},
     RecordFlag::OnPrimary},
    {"BinSort",
     "C",
     "Set keys to common midpoint sort",
     {CmpLine, CmpLocation, Offset},
     RecordFlag::OnSecondary,
     true},
    {"SourceSort",
     "S",
     "Set keys to common source sort",
     {SourceLine, SourceLocation, Offset},
     RecordFlag::OnSecondary},
};

// The values index the caption table in ShowSidePanel, so the two must keep the same order: Hidden
// is 2 and picks the third caption.
enum class SidePanel { IndexMap = 0, HeaderRanges = 1, Hidden = 2 };

} // namespace

// Adds no fields of its own; the step reference and the guard flags used below are inherited, so
// handlers here and in the base must respect the same flags.
class SbSeismicFileDlg : public DatasetDialog
{
public:
    explicit SbSeismicFileDlg(SbSeismicFile& step);

    bool on_FileBrowse_clicked();
    bool on_RebuildIndex_clicked();
    void on_CustomizeIndex_toggled();
    bool on_ViewTraceHeaders_clicked() { return m_step.ShowIndexViewer(this); }
    bool on_TraceHeaderRanges_toggled();
    void OnPreset(const SortPreset& preset);

    void OnKeyChanged(int level) override;
    void OnLimitToggled(int level) override;
    void OnRecordRuleChanged() override;
    void OnResetSort() override;
    void OnIndexBoxToggled(const IndexBox& box) override;

protected:
    void AfterStoring() override;

private:
    void OpenFile();
    void Refresh();
    void FillKeyLists();
    void ShowSortKeys(DataSortKeys keys);
    void ShowSidePanel(SidePanel mode);
};

namespace Ui {

// Controls given a step field edit that field, while those with Initially only start from a value
// and are filled later by the dialog. The names given here are the strings by which the dialog's
// methods find the widgets, so a rename has to be made in both places.
Form SbSeismicFileUi(SbSeismicFile& step)
{
    std::vector<Form> presets;
    for (const SortPreset& preset : Presets) {
        // Runs at a click, long after this function has returned. Capturing the preset by
        // reference works because Presets has static storage; the form is built before the dialog
        // exists, so the dialog is reached through the argument.
        const auto chosen = [&preset](Controls& controls) {
            dynamic_cast<SbSeismicFileDlg&>(controls).OnPreset(preset);
        };
        presets.push_back(Button(preset.Button, preset.Text).Tool().Tip(preset.Tip).OnClick(chosen));
    }
    const Form dimension = Group{"  Dimension", FlagRadio("TwoDimension", "2D ", Initially(false)).Disabled(),
                                 FlagRadio("ThreeDimension", "3D", Initially(false)).Disabled()}
                               .Named("DimensionGroup");
    const Form output =
        Group{"Output options",
              Radios{
                  step.DropDeadTraces,
                  Grid{Row{Check("AppendOutput", "Append to existing dataset", step.AppendOutput),
                           Radio("Kill", "Remove dead traces", true),
                           Check("DoNotOutput", "Do not write data to file", step.DoNotOutput)
                               .Tip("When checked, the output file is not written. This is used for analysis "
                                    "procedures where the output data is not needed or desired.")},
                       Row{Check("UserConfirmOverwriteOutput", "Do not overwrite an existing  output file",
                                 step.UserConfirmOverwriteOutput),
                           Radio("Keep", "Keep dead traces", false),
                           Check("DoNotWriteIndex", "Do not output index file", step.DoNotWriteIndex)},
                       Row{Check("ExportFullInputHeader", "Export full input header",
                                 step.ExportFullInputHeader)}}}}
            .Named("OutputGroup");

    // The file name box is disabled, so the user changes the file through the browse button.
    const Form left = Column{
        Group{"Seismic file",
              Row{Text("FileName", "File name", Initially(QString())).Disabled().Width(361),
                  Button("FileBrowse", "File Browse...").OnClick(&SbSeismicFileDlg::on_FileBrowse_clicked)}}
            .Named("SegyFileGroup"),
        Group{"SEGY index",
              Row{Button("RebuildIndex", "Rebuild index").OnClick(&SbSeismicFileDlg::on_RebuildIndex_clicked),
                  Button("CustomizeIndex", "Customize index map")
                      .Checkable(Initially(false))
                      .OnChange(&SbSeismicFileDlg::on_CustomizeIndex_toggled),
                  Button("ViewTraceHeaders", "View trace headers")
                      .OnClick(&SbSeismicFileDlg::on_ViewTraceHeaders_clicked),
                  Button("TraceHeaderRanges", "Trace header ranges")
                      .Checkable(Initially(false))
                      .OnChange(&SbSeismicFileDlg::on_TraceHeaderRanges_toggled)}}
            .Named("SegyIndexGroup"),
        DatasetProperties(dimension),
        SortAndSelection(step, Form(presets)),
        output,
        Buttons{Button("Ok", "OK"), Button("Cancel", "Cancel"),
                Button("History", "View processing history").Disabled(), Button("Help", "Help")},
    };
    return Row{left, IndexingPage("SEGY index fields", IndexBoxes(Boxes)),
               HeaderRangePage("            Trace header     Minimum     Maximum", Ranges)};
}

} // namespace Ui

SbSeismicFileDlg::SbSeismicFileDlg(SbSeismicFile& step)
    : DatasetDialog(step, Ui::SbSeismicFileUi(step), step.FileName)
{
    setObjectName("SbSeismicFileUi");
    // Matches the caption that ShowSidePanel gives the button when no side panel is open.
    SetText("CustomizeIndex", "Customize Index Map");
    // A step may name a file that is yet to be written; the dialog then opens without a dataset.
    if (m_step.SegyFileExists())
        OpenFile();
    SetText("FileName", m_step.GetAbsoluteFileName());
    Refresh();
}

// An index that can no longer be read is deleted, and the file opens without it.
void SbSeismicFileDlg::OpenFile()
{
    const QString path = m_step.GetAbsoluteFileName();
    if (SegyIndex::ReadHeader(m_step.Console(), path) < SegyIndex::OldestUsableVersion) {
        SegyIndex::RemoveFiles(path);
        m_step.Console()->Warning("Out of date index file. Please rebuild to be able to use this file. ",
                                  true);
    }
    // After the removal above ReadFile finds no index and opens the file by the step's format. It
    // also takes keys from the file into the step, so it must come before Refresh.
    m_step.ReadFile(IndexMode::HeaderOnly);
}

void SbSeismicFileDlg::Refresh()
{
    // Stays set until the function returns, so that a record rule shown by ShowSortKeys is not
    // taken for the user's choice and does not switch OverrideSort on.
    const QScopedValueRollback refreshing(m_refreshing, true);
    const SegyData* const data = Dataset();
    const bool indexed = HasIndex();
    ShowFigures();
    // An index knows its dimension; otherwise the step's value is shown. A value of 3 marks 3D,
    // and 0 marks neither button.
    const int dimension = data && indexed ? data->Dimension : m_step.Dimension;
    SetValue("TwoDimension", dimension == 2);
    SetValue("ThreeDimension", dimension == 3);
    EnableByIndex();
    Widget("History").setEnabled(false);
    FillKeyLists();
    if (QFileInfo::exists(m_step.GetAbsoluteFileName()))
        ShowSortKeys(data && indexed && !m_step.OverrideSort ? data->SortKeys : m_step.SortKeys());
}

void SbSeismicFileDlg::FillKeyLists()
{
    ShowKeyMap(Boxes, SortableKeys);
    // Refilling changes the current entries, which must not reach the step as if they had been
    // chosen.
    const QScopedValueRollback detached(m_listsDetached, true);
    RefillKeyLists();
    Widget("ResetSort").setEnabled(Dataset() && HasIndex());
}

void SbSeismicFileDlg::ShowSortKeys(DataSortKeys keys)
{
    if (!Dataset()) {
        for (int level = 0; level < SortLevelCount; ++level)
            Widget<QComboBox>(Field(level, "Key")).setCurrentIndex(0);
        Widget<QComboBox>("RecordCreation").setCurrentIndex(0);
    } else {
        for (int level = 0; level < SortLevelCount; ++level)
            SelectKey(level, keys.Keys()[level]);
        const int rule = static_cast<int>(keys.Flag);
        // The entries stand in the order of the flag's values, 0 to 5. A flag of 2 selects entry
        // 2, while one of 7 gives -1, which leaves the list with nothing selected.
        Widget<QComboBox>("RecordCreation").setCurrentIndex(rule >= 0 && rule <= 5 ? rule : -1);
    }
    UpdateGroupFields();
}

void SbSeismicFileDlg::OnKeyChanged(int level) { TakeListedKey(level); }

void SbSeismicFileDlg::OnRecordRuleChanged()
{
    // Also stops the handler from entering itself again, since it detaches the lists for the rest
    // of its own run.
    if (m_listsDetached)
        return;
    const QScopedValueRollback detached(m_listsDetached, true);
    if (!m_refreshing)
        m_step.OverrideSort = true;
    m_step.RecordKey = ShownRecordRule();
    UpdateGroupFields();
}

void SbSeismicFileDlg::OnLimitToggled(int level) { RestartLimit(level); }

void SbSeismicFileDlg::OnResetSort()
{
    if (Dataset())
        ShowSortKeys(Dataset()->SortKeys);
}

void SbSeismicFileDlg::OnPreset(const SortPreset& preset)
{
    // Filled only for a preset that is not heard, and then it lasts to the end of the function.
    // Such a preset changes just the lists and OverrideSort here; its keys reach the step through
    // StoreListedOrder in AfterStoring.
    std::optional<QScopedValueRollback<bool>> detached;
    if (!preset.Heard)
        detached.emplace(m_listsDetached, true);
    m_step.OverrideSort = true;
    for (int level = 0; level < 3; ++level) {
        SelectKey(level, preset.Keys[level]);
        // Reads the key back from the list, so the step holds what the list shows.
        if (preset.Heard)
            m_step.Levels[level].Key = ListedKey(level);
    }
    Widget<QComboBox>("QuaternaryKey").setCurrentIndex(0);
    Widget<QComboBox>("RecordCreation").setCurrentIndex(static_cast<int>(preset.Rule));
    // A limit that is on was set for the level's former key, so its handler runs again for the new
    // one.
    for (int level = 0; level < 3; ++level) {
        if (IsOn("Limit" + LevelName(level)))
            OnLimitToggled(level);
    }
}

void SbSeismicFileDlg::OnIndexBoxToggled(const IndexBox& box)
{
    ApplyIndexBox(box);
    // The box is applied first, so that the refilled lists reflect it. While m_filling is set the
    // refill is skipped.
    if (box.Does == IndexBox::Handler::Refills && !m_filling)
        FillKeyLists();
}

bool SbSeismicFileDlg::on_FileBrowse_clicked()
{
    // Stays empty when the step has neither a file nor a project.
    QString start;
    if (!m_step.GetAbsoluteFileName().isEmpty())
        start = m_step.GetBrowseFolder();
    else if (m_step.Project())
        start = m_step.Project()->GetSeismicDirectory();
    // Also a file that is yet to be written.
    const QString path = Prompt().ChooseFileToSave(this, {.Caption = tr("Select SEGY file"),
                                                          .Start = start,
                                                          .Filter = "SEGY files (*.sgy *.segy *.seg *.sy)",
                                                          .ConfirmsOverwrite = false});
    // An empty path means that the user cancelled, and the step is left untouched.
    if (path.isEmpty())
        return false;
    TakeChosenFile(path);
    Refresh();
    return true;
}

bool SbSeismicFileDlg::on_RebuildIndex_clicked()
{
    const Rebuilt outcome = RebuildIndex();
    if (outcome == Rebuilt::Done)
        Refresh();
    // An outcome that is neither Done nor Failed still returns true, but without a refresh.
    return outcome != Rebuilt::Failed;
}

void SbSeismicFileDlg::ShowSidePanel(SidePanel mode)
{
    static const QString texts[] = {"Hide Index Map", "Show Index Map", "Customize Index Map"};
    if (mode != SidePanel::Hidden) {
        Widget("IndexingPage").setVisible(mode == SidePanel::IndexMap);
        Widget("HeaderRangePage").setVisible(mode == SidePanel::HeaderRanges);
    } else {
        Widget("IndexingPage").hide();
        Widget("HeaderRangePage").hide();
    }
    SetText("CustomizeIndex", texts[static_cast<int>(mode)]);
    // Comes last, once the panels' visibility and the caption are settled, as both affect the size
    // needed.
    FitWindow();
}

void SbSeismicFileDlg::on_CustomizeIndex_toggled()
{
    ShowSidePanel(IsOn("CustomizeIndex") ? SidePanel::IndexMap : SidePanel::Hidden);
}

bool SbSeismicFileDlg::on_TraceHeaderRanges_toggled()
{
    ShowSidePanel(IsOn("TraceHeaderRanges") ? SidePanel::HeaderRanges : SidePanel::Hidden);
    FillHeaderRanges(Ranges);
    return true;
}

// The limits and output options are stored with the form. The order is the index's own unless the user
// chose one; without a dataset the lists offer no key, and the step keeps its own.
void SbSeismicFileDlg::AfterStoring()
{
    // With OverrideSort off and an index present, the index's order replaces whatever the lists
    // show. A dataset without an index takes the listed order even with OverrideSort off.
    if (!m_step.OverrideSort && Dataset() && HasIndex())
        m_step.SetSortKeys(Dataset()->SortKeys);
    else if (Dataset())
        StoreListedOrder();
}

void SbSeismicFile::EditParameters()
{
    // The temporary dialog is destroyed at the end of this statement, before CloseFile releases
    // the dataset it was showing. The result of exec is not used: the file is closed and the label
    // renewed after Cancel as well.
    SbSeismicFileDlg(*this).exec();
    CloseFile();
    LabelAfterFile();
}
