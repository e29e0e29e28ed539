/*
 * Lets the user choose the file, its format, its index, the sort order and the dimension of an
 * import. Actions such as browsing or building an index change the step, reread the file and end
 * in Refresh, which sets the controls from the step and the open dataset. While Refresh runs,
 * m_refreshing keeps the handlers that it triggers from being taken for the user's choices.
 * OverrideSort tells whose order counts: true for the one in the lists, false for that of the
 * index. AfterStoring settles the order and the dimension in the step.
 */
#include "project/KajProject.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/DatasetTables.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SegyFormatForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScopedValueRollback>

#include <ranges>

namespace {

using enum TraceHeaderKey;

const std::span<const IndexBox> Boxes = IndexBoxesOf(DatasetDialogKind::SegyImport);
const std::span<const TraceHeaderKey> SortableKeys = SortableKeysOf(DatasetDialogKind::SegyImport);
const std::span<const HeaderRangeRow> Ranges = HeaderRangeRowsOf(DatasetDialogKind::SegyImport);

constexpr SegyFormatTexts FormatTexts{.Analyze = "SEGY analyzer"};

constexpr const char* MissingFileText = "Selected file not found!";

} // namespace

class SbSegyImportDlg : public DatasetDialog
{
public:
    explicit SbSegyImportDlg(SbSegyImport& step);

    bool on_Browse_clicked();
    bool on_FormatBrowse_clicked();
    void on_AnalyzeSegyFormat_clicked();
    void on_CreateSegyFormat_clicked();
    void on_ViewSegyFormat_clicked();
    // Passed as the callback of the format analyzer, which hands over the name of the format file
    // that it saved.
    void on_Format(const QString& formatFile) { m_format.Take(formatFile); }
    bool on_BuildSegyIndex_clicked();
    bool on_ViewTraceHeaders_clicked() { return m_step.ShowIndexViewer(this); }
    bool on_TraceHeaderRanges_clicked();
    void on_TwoDimension_toggled() { ChooseDimension(2); }
    void on_ThreeDimension_toggled() { ChooseDimension(3); }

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
    /// The dataset's own order while the step has not chosen one.
    DataSortKeys ShownOrder() const;
    void ChooseDimension(int dimension);
    void SetBox(TraceHeaderKey key, bool on);
    void EnableSuperGather(bool enabled);

    SegyFormatChoice m_format;
};

namespace Ui {

Form SbSegyImportUi(SbSegyImport& step)
{
    using Dialog = SbSegyImportDlg;
    // Both buttons start unset; Refresh sets them, and a dimension of 0 leaves both off.
    const Form dimension =
        Group{
            "Dimension",
            FlagRadio("TwoDimension", "2D ", Initially(false)).OnChange(&Dialog::on_TwoDimension_toggled),
            FlagRadio("ThreeDimension", "3D ", Initially(false)).OnChange(&Dialog::on_ThreeDimension_toggled)}
            .Named("DimensionGroup");
    const Form left = Column{
        Group{"SEGY file", Row{Text("FileName", "File name ", Initially(QString()))
                                   .LabelNamed("FileText")
                                   .Disabled()
                                   .Width(381),
                               Button("Browse", "Browse...").OnClick(&Dialog::on_Browse_clicked)}}
            .Named("groupBox_2"),
        SegyFormatGroup(FormatTexts),
        Group{"SEGY index",
              Row{Button("BuildSegyIndex", "Build index").OnClick(&Dialog::on_BuildSegyIndex_clicked),
                  Button("ViewTraceHeaders", "View trace headers")
                      .OnClick(&Dialog::on_ViewTraceHeaders_clicked),
                  Button("TraceHeaderRanges", "Trace header ranges")
                      .Checkable(Initially(false))
                      .OnClick(&Dialog::on_TraceHeaderRanges_clicked)}}
            .Named("SegyIndexGroup"),
        DatasetProperties(dimension),
        SortAndSelection(step, Form()),
        Buttons{Button("Ok", "OK"), Button("Help", "Help"), Button("Cancel", "Cancel")},
    };
    // Hidden until the checkable button TraceHeaderRanges is pressed, whose handler also fills the
    // rows.
    const Form ranges = Group{"Trace header ranges",
                              Label("        Trace header           Minimum       Maximum").Named("label_2"),
                              Scroll{HeaderRangeRows(Ranges)}.Named("scrollArea_3")}
                            .Named("HeaderRangeGroup")
                            .Hidden();
    return Row{left, Group{"SEGY index fields", IndexBoxes(Boxes)}.Named("IndexingGroup"), ranges};
}

} // namespace Ui

SbSegyImportDlg::SbSegyImportDlg(SbSegyImport& step)
    : DatasetDialog(step, Ui::SbSegyImportUi(step), step.GetAbsoluteFileName()),
      m_format(step, *this, SegyFormatViewer::Use::Read, SegyFormatChoice::Standard::ShownOnly)
{
    setObjectName("SbSegyImportUi");
    const auto onClick = [this](const char* name, auto slot) {
        // Some of the slots return bool and others nothing; the lambda drops the result, so that
        // one helper connects both kinds.
        connect(&Widget<QPushButton>(name), &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    };
    onClick("FormatBrowse", &SbSegyImportDlg::on_FormatBrowse_clicked);
    onClick("AnalyzeSegyFormat", &SbSegyImportDlg::on_AnalyzeSegyFormat_clicked);
    onClick("CreateSegyFormat", &SbSegyImportDlg::on_CreateSegyFormat_clicked);
    onClick("ViewSegyFormat", &SbSegyImportDlg::on_ViewSegyFormat_clicked);

    if (!m_savedFileName.isEmpty())
        SetText("FileName", QFileInfo::exists(m_savedFileName) ? m_savedFileName : MissingFileText);
    m_format.Show();
    // The file is opened before Refresh, which enables the groups according to the dataset that it
    // finds.
    OpenFile();
    Refresh();
}

// An index that can no longer be read is deleted, and the file opens without it.
void SbSegyImportDlg::OpenFile()
{
    if (!m_step.SegyFileExists())
        return;
    const QString path = m_step.GetAbsoluteFileName();
    if (SegyIndex::ReadHeader(m_step.Console(), path) < SegyIndex::OldestUsableVersion) {
        SegyIndex::RemoveFiles(path);
        m_step.Console()->Warning("Corrupt index file. Please rebuild to be able to use this file. ", true);
    }
    m_step.ReadFile(IndexMode::HeaderOnly);
}

void SbSegyImportDlg::Refresh()
{
    // The guard puts back the earlier value on leaving, whichever way the function ends. Without
    // it, filling the lists below would set OverrideSort.
    const QScopedValueRollback refreshing(m_refreshing, true);
    const SegyData* const data = Dataset();
    const bool indexed = HasIndex();
    ShowFigures();
    // An open dataset's own dimension is shown rather than the step's, which serves while no file
    // is open.
    const int dimension = data ? data->Dimension : m_step.Dimension;
    SetValue("TwoDimension", dimension == 2);
    SetValue("ThreeDimension", dimension == 3);
    Widget("DatasetPropertiesGroup").setEnabled(data);
    Widget("InputSelectionGroup").setEnabled(data);
    Widget("ViewTraceHeaders").setEnabled(data);
    Widget("TraceHeaderRanges").setEnabled(data);
    // The state of the format is read from the text on the screen, so the format must be shown
    // before Refresh is called, and the test depends on the words "does not exist" in that text.
    const QString format = TextOf("FormatName");
    SetText("BuildSegyIndex", data && indexed ? "Rebuild SEGY Index" : "Build SEGY Index");
    Widget("BuildSegyIndex").setEnabled(data && !format.isEmpty() && !format.contains("does not exist"));

    bool anyLimit = false;
    for (int level = 0; level < SortLevelCount; ++level) {
        // The fields of a limit can be edited only with an index and a ticked box; the tick itself
        // is shown even without an index.
        const bool limited = indexed && m_step.Levels[level].Limited;
        SetValue("Limit" + LevelName(level), m_step.Levels[level].Limited);
        for (const char* what : {"Minimum", "Maximum", "Interval", "Group"})
            Widget(Field(level, what)).setEnabled(limited);
        // The selection group is disabled while no dataset is open, which makes isEnabled false
        // for all its children. isEnabledTo leaves the group's state out and tells how the box
        // itself is set.
        anyLimit = anyLimit || Widget("Limit" + LevelName(level)).isEnabledTo(&Widget("InputSelectionGroup"));
    }
    EnableSuperGather(anyLimit);
    // The lists need their entries before a key can be selected in them, so they are filled first.
    FillKeyLists();
    ShowSortKeys(ShownOrder());
}

DataSortKeys SbSegyImportDlg::ShownOrder() const
{
    // The whole && chain is the condition. With an index and no override the dataset's keys are
    // returned; if the file has no index, or the user has changed a key, the step's own are.
    return Dataset() && HasIndex() && !m_step.OverrideSort ? Dataset()->SortKeys : m_step.SortKeys();
}

// The key lists are refilled with their handlers in place: outside a refresh, that is the user's choice.
void SbSegyImportDlg::FillKeyLists()
{
    ShowKeyMap(Boxes, SortableKeys);
    RefillKeyLists();
    Widget("ResetSort").setEnabled(Dataset() && HasIndex());
}

// Three cases: an open file without an index gets a proposed order, an indexed one gets the given
// keys and the step's record rule, and with no file open the lists go back to their first entry.
void SbSegyImportDlg::ShowSortKeys(DataSortKeys keys)
{
    const auto select = [this](const QString& list, int index) {
        Widget<QComboBox>(list).setCurrentIndex(index);
    };
    if (Dataset() && !HasIndex()) {
        // A file of its own has no order yet: field file and channel are offered.
        const int entries[] = {1, 2, 0, 0};
        // These are positions in the lists, not key values: level 0 selects entry 1, level 1 entry
        // 2, and the others entry 0. A change in the order of the sortable keys would change what
        // is offered.
        for (int level = 0; level < SortLevelCount; ++level)
            select(Field(level, "Key"), entries[level]);
        select("RecordCreation", 0);
    } else if (Dataset()) {
        for (int level = 0; level < SortLevelCount; ++level)
            SelectKey(level, keys.Keys()[level]);
        const int rule = static_cast<int>(m_step.RecordKey);
        // The list is given positions 0 to 5. Any other value, such as 6, becomes -1, which leaves
        // a combo box with nothing selected.
        select("RecordCreation", rule >= 0 && rule <= 5 ? rule : -1);
    } else {
        for (int level = 0; level < SortLevelCount; ++level)
            select(Field(level, "Key"), 0);
        select("RecordCreation", 0);
    }
    // Comes last, when both the keys and the record rule are in place.
    UpdateGroupFields();
}

void SbSegyImportDlg::OnKeyChanged(int level)
{
    // Only a change made outside a refresh makes the order the user's own; the fields of the level
    // are updated in both cases.
    if (!m_refreshing)
        m_step.OverrideSort = true;
    ShowLevelOfKey(level);
}

void SbSegyImportDlg::OnLimitToggled(int level)
{
    // Reads the boxes on the screen rather than the step's levels; one ticked box is enough to
    // enable the super gather fields.
    const auto limited = [this](int other) { return IsOn("Limit" + LevelName(other)); };
    EnableSuperGather(std::ranges::any_of(std::views::iota(0, SortLevelCount), limited));
    RestartLimit(level);
}

void SbSegyImportDlg::OnRecordRuleChanged()
{
    if (!m_refreshing)
        m_step.OverrideSort = true;
    // Unlike the override, the rule is stored during a refresh too, so the step follows what the
    // list shows.
    m_step.RecordKey = ShownRecordRule();
    UpdateGroupFields();
}

void SbSegyImportDlg::OnResetSort()
{
    if (!Dataset())
        return;
    // Selecting keys here runs OnKeyChanged outside a refresh, which sets OverrideSort. The flag
    // is therefore cleared afterwards; in the other order the reset would end as an override.
    ShowSortKeys(Dataset()->SortKeys);
    m_step.OverrideSort = false;
}

void SbSegyImportDlg::OnIndexBoxToggled(const IndexBox& box)
{
    ApplyIndexBox(box);
    // Only boxes marked Refills change which keys can be sorted by. The test of m_filling keeps
    // the lists from being filled again while a fill is under way.
    if (box.Does != IndexBox::Handler::Refills || m_filling)
        return;
    FillKeyLists();
    ShowSortKeys(ShownOrder());
}

void SbSegyImportDlg::SetBox(TraceHeaderKey key, bool on)
{
    // The result is used without a test for the end, so the key must be one that Boxes holds.
    const auto box = std::ranges::find(Boxes, key, &IndexBox::Key);
    SetValue(box->Name, on);
}

// A 2-D line is indexed by CMP and line, a 3-D survey by inline and crossline. Whichever button changed,
// both handlers run, and the last one decides.
void SbSegyImportDlg::ChooseDimension(int dimension)
{
    // Refresh sets the two buttons to show a dimension; without this return, that would overwrite
    // the step's value and the index boxes.
    if (m_refreshing)
        return;
    m_step.Dimension = dimension;
    const bool threeD = dimension == 3;
    // For 3 this clears Cmp and ticks CmpLine and CmpLocation; for 2 it ticks Cmp and CmpLine and
    // clears CmpLocation.
    SetBox(Cmp, !threeD);
    SetBox(CmpLine, true);
    SetBox(CmpLocation, threeD);
}

void SbSegyImportDlg::EnableSuperGather(bool enabled)
{
    Widget("SuperGather").setEnabled(enabled);
    Widget("SuperGatherTx").setEnabled(enabled);
}

bool SbSegyImportDlg::on_Browse_clicked()
{
    const QString path = Prompt().ChooseFileToOpen(
        this,
        {.Caption = tr("Select SEGY file"),
         .Start = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString(),
         .Filter = "SEGY files (*.sgy *.segy *.seg *.sy);;Other file types (*.dat *.sg);;All files (*.*)"});
    if (path.isEmpty())
        return false;
    // Stored first, because the absolute name shown on the next line is derived from it.
    m_step.FileName = path;
    SetText("FileName", m_step.GetAbsoluteFileName());
    m_format.Show();
    // What the dialog shows is the named file's, or nothing.
    if (m_step.SegyFileExists())
        m_step.ReadFile(IndexMode::HeaderOnly);
    else
        m_step.CloseFile();
    // An override belonged to the file chosen before. It is dropped ahead of Refresh, so that an
    // indexed file is shown in its own order.
    m_step.OverrideSort = false;
    Refresh();
    return true;
}

bool SbSegyImportDlg::on_FormatBrowse_clicked()
{
    if (!m_format.Browse())
        return false;
    // An existing index keeps the format that it was built with, so a new choice only brings a
    // warning. Without an index the file is read again at once, so that the figures shown follow
    // the new format.
    if (HasIndex())
        Prompt().Warning(
            this, "Format File Warning",
            "Warning: an index file already exists for this dataset. \nThis format will not be used "
            "for the dataset unless the \nindex file is rebuilt.");
    else if (m_step.SegyFileExists())
        m_step.ReadFile(IndexMode::HeaderOnly);
    Refresh();
    return true;
}

void SbSegyImportDlg::on_AnalyzeSegyFormat_clicked()
{
    m_format.Analyze(m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString(),
                     m_step.GetAbsoluteFileName(), [this](const QString& saved) { on_Format(saved); });
}

void SbSegyImportDlg::on_CreateSegyFormat_clicked()
{
    // An empty result means that no format was saved, and the current one stays.
    if (const std::optional<QString> saved = m_format.Create())
        m_format.Take(*saved);
}

void SbSegyImportDlg::on_ViewSegyFormat_clicked()
{
    if (const std::optional<QString> saved = m_format.View())
        m_format.Take(*saved);
}

bool SbSegyImportDlg::on_BuildSegyIndex_clicked()
{
    // Remembered here, because deleting the index below changes what HasIndex returns.
    const bool indexed = HasIndex();
    // Declining the rebuild is a choice and not a failure, hence true.
    if (indexed && !AgreesToRebuild())
        return true;
    // The order in the lists is stored before the old index is deleted and the file reread, so
    // that it does not depend on the dataset that goes away.
    StoreListedOrder();
    if (indexed) {
        m_step.DeleteIndexFile();
        // Reopens the file without the deleted index; the build below starts from this dataset,
        // which has to exist.
        m_step.ReadFile(IndexMode::HeaderOnly);
    }
    if (!Dataset())
        return false;
    // Rereading may have replaced the dataset, so it is given the step's dimension again before
    // the index is built.
    Dataset()->Dimension = m_step.Dimension;
    if (!m_step.BuildIndexFile())
        return false;
    // Read again to take up the new index. That index now has the order from the lists, so the
    // override is no longer needed and is cleared before Refresh.
    m_step.ReadFile(IndexMode::HeaderOnly);
    m_step.OverrideSort = false;
    Refresh();
    return true;
}

bool SbSegyImportDlg::on_TraceHeaderRanges_clicked()
{
    // The button stays pressed or released, and its state decides; the window is then fitted to
    // the group that appeared or went.
    Widget("HeaderRangeGroup").setVisible(IsOn("TraceHeaderRanges"));
    FitWindow();
    FillHeaderRanges(Ranges);
    return true;
}

void SbSegyImportDlg::AfterStoring()
{
    const auto noKey = [this](int level) { return ListedKey(level) == None; };
    const bool indexed = Dataset() && HasIndex();
    // With an index, an override whose levels are all None would sort by nothing, so the user is
    // told and the index's order is used. Without an index there is no such order to go back to,
    // and the lists are stored as they are.
    if (m_step.OverrideSort && indexed && std::ranges::all_of(std::views::iota(0, SortLevelCount), noKey)) {
        Prompt().Warning(this, "Sort Selection Warning",
                         "Warning: the selected sort order specifies no sort. \nThe input sort order for "
                         "processing will revert to the order \nwithin the dataset on disk.");
        m_step.OverrideSort = false;
    }
    // After a cleared override the step takes over the index's keys; otherwise the listed ones are
    // stored. With no dataset open, neither branch runs and the step keeps the keys that it has.
    if (!m_step.OverrideSort && indexed)
        m_step.SetSortKeys(Dataset()->SortKeys);
    else if (Dataset())
        StoreListedOrder();
    // If neither button is on, 0 is stored, which stands for undefined.
    m_step.Dimension = IsOn("TwoDimension") ? 2 : IsOn("ThreeDimension") ? 3 : 0;
}

void SbSegyImport::EditParameters()
{
    // Without a project the survey counts as 2-D. The value is set before the dialog opens,
    // because Refresh shows it while no dataset is open.
    const bool threeD = Project() && Project()->SurveyDimension == SurveyType::ThreeD;
    Dimension = threeD ? 3 : 2;
    SbSegyImportDlg(*this).exec();
    // The dialog reads the file through the step, which would otherwise keep it open after the
    // dialog has closed.
    CloseFile();
    LabelAfterFile();
}
