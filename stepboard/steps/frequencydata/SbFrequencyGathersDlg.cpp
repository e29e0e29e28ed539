// The dialog of the frequency gathers step. It works on the step while it is open, as the Seismic File
// step's dialog does: the file, the index and its keys, and the record rule change the step at once; Ok
// writes the order and its limits, and Cancel puts back only the file name.
#include "project/KajProject.h"
#include "steps/frequencydata/SbFrequencyGathers.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/DatasetTables.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using enum TraceHeaderKey;
using Handler = IndexBox::Handler;

// The index boxes, the key lists and the header ranges are the Seismic File dialog's, less what frequency
// gathers do not carry. Three boxes hold other keys here, or a change of them does otherwise.
constexpr IndexBox OwnBoxes[] = {
    {"IndexFrequency", "Frequency", Attribute, Handler::Refills},
    {"IndexVelocity", "Velocity", Attribute, Handler::KeyOnly, false},
    {"IndexCVSPanel", "CVS panel", GatherIndex, Handler::KeyOnly, false},
};

// Matched by a box's name, not by its key: GatherIndex still has a box here, under the name
// IndexCVSPanel.
constexpr std::string_view DroppedBoxes[] = {"IndexGatherIndex", "IndexSliceNumber", "IndexReceiverDepth"};

// Walks the Seismic File dialog's boxes in their order, so that a replaced box keeps its place on
// the page.
std::vector<IndexBox> GatherBoxes()
{
    std::vector<IndexBox> boxes;
    for (const IndexBox& box : IndexBoxesOf(DatasetDialogKind::SeismicFile)) {
        // Those that only show the key map are left out, as are the keys of other data.
        if ((box.Does == Handler::None && box.Shown) || std::ranges::count(DroppedBoxes, box.Name))
            continue;
        // The lookup compares text, since both names are turned into string views; comparing bare
        // character pointers would depend on where the literals lie.
        const auto* const own = std::ranges::find(OwnBoxes, std::string_view(box.Name),
                                                  [](const IndexBox& ownBox) { return ownBox.Name; });
        // The row is replaced as a whole: label, key and handler all come from OwnBoxes, and
        // nothing is merged with the Seismic File's row.
        boxes.push_back(own != std::end(OwnBoxes) ? *own : box);
    }
    return boxes;
}

// Built once, at static initialization. The form and ShowKeyMap both take this list, so the boxes
// on the page and those that show the key map are the same.
const std::vector<IndexBox> Boxes = GatherBoxes();

/// The keys that the key lists offer when the index holds them.
constexpr TraceHeaderKey SortableKeys[] = {
    FieldFile,         Channel,          Cmp,    CmpLine, CmpLocation, SourceLine, SourceLocation,
    ReceiverLine,      ReceiverLocation, Offset, Azimuth, TraceNumber, TraceType,  SourceComponent,
    ReceiverComponent, Attribute,
};

// The same rows build the header range page and fill it, so a row left out here is missing from
// both.
const std::vector<HeaderRangeRow> Ranges = [] {
    std::vector<HeaderRangeRow> rows;
    for (const HeaderRangeRow& row : HeaderRangeRowsOf(DatasetDialogKind::SeismicFile)) {
        if (row.Key != GatherIndex && row.Key != SliceNumber)
            rows.push_back(row);
    }
    return rows;
}();

} // namespace

// Three flags keep the program's own changes of the controls apart from the user's: m_refreshing
// while the whole dialog is shown anew, m_listsDetached while key lists and the record rule are
// set, and m_filling, which stops a box change from refilling the lists. Code that sets a list
// must raise the matching flag first, or its handler takes the change for a choice.
class SbFrequencyGathersDlg : public DatasetDialog
{
public:
    explicit SbFrequencyGathersDlg(SbFrequencyGathers& step);

    bool on_FileBrowse_clicked();
    bool on_RebuildIndex_clicked();
    void on_CustomizeIndex_toggled() { ShowPanel(IsOn("CustomizeIndex") ? 0 : 2); }
    bool on_ViewTraceHeaders_clicked() { return m_step.ShowIndexViewer(this); }
    void on_TraceHeaderRanges_toggled()
    {
        ShowPanel(IsOn("TraceHeaderRanges") ? 1 : 2);
        FillHeaderRanges(Ranges);
    }

    void OnKeyChanged(int level) override { TakeListedKey(level); }
    void OnLimitToggled(int level) override { RestartLimit(level); }
    void OnRecordRuleChanged() override;
    // Changes what the lists show and leaves OverrideSort alone. On Ok the result is the same
    // either way: AfterStoring takes the dataset's order directly, or stores the listed one, which
    // now shows it.
    void OnResetSort() override
    {
        if (Dataset())
            ShowSortKeys(Dataset()->SortKeys);
    }
    void OnIndexBoxToggled(const IndexBox& box) override;

protected:
    void AfterStoring() override;

private:
    void Refresh();
    void FillKeyLists();
    void ShowSortKeys(DataSortKeys keys);
    void ShowPanel(int page);
};

namespace Ui {

// The names given to the controls are the strings by which the dialog's methods find them, so a
// renamed control must be renamed in SetText, IsOn and Widget calls too.
Form SbFrequencyGathersUi(SbFrequencyGathers& step)
{
    using Dialog = SbFrequencyGathersDlg;
    const auto figure = [](Words name, Words label, Words labelName) {
        return Text(name, label, Initially(QString())).LabelNamed(labelName).Width(91);
    };
    const Form properties =
        Group{"General dataset properties",
              Grid{Row{figure("NumberOfRecords", "Number of gathers", "NumberOfRecordsTx").ReadOnly(),
                       figure("SampleFormat", "Sample format", "WindowStartTx_3")},
                   Row{figure("TracesPerRecord", "Freq. per gather", "RmsLevelTx_3"),
                       figure("SampleInterval", "Sample interval", "WindowStartTx_4")},
                   Row{figure("NumberOfTraces", "Number of traces", "NumberOfTracesTx").ReadOnly(),
                       figure("SamplesPerTrace", " Samples / trace", "WindowLengthTx_3")},
                   Row{figure("FirstFrequency", "First output freq", "RmsLevelTx_4"),
                       figure("FrequencyIncrement", "Freq. increment", "RmsLevelTx_2")},
                   Row{figure("LastFrequency", "Last output freq", "WindowLengthTx_4")}}}
            .Named("DatasetPropertiesGroup");
    const Form left = Column{
        Group{"Seismic file",
              Row{Text("FileName", "File name:", Initially(QString()))
                      .LabelNamed("FileNameTx")
                      .ReadOnly()
                      .Width(361),
                  Button("FileBrowse", "File Browse...").OnClick(&Dialog::on_FileBrowse_clicked)}}
            .Named("SegyFileGroup"),
        Group{"SEGY index",
              Row{Button("RebuildIndex", "Rebuild index").OnClick(&Dialog::on_RebuildIndex_clicked),
                  Button("CustomizeIndex", "Customize index map")
                      .Checkable(Initially(false))
                      .OnChange(&Dialog::on_CustomizeIndex_toggled),
                  Button("ViewTraceHeaders", "View trace headers")
                      .OnClick(&Dialog::on_ViewTraceHeaders_clicked),
                  Button("TraceHeaderRanges", "Trace header ranges")
                      .Checkable(Initially(false))
                      .OnChange(&Dialog::on_TraceHeaderRanges_toggled)}}
            .Named("SegyIndexGroup"),
        properties,
        SortAndSelection(step, Form()),
    };
    return Row{left, IndexingPage("SEGY index fields", Scroll{IndexBoxes(Boxes)}),
               HeaderRangePage("         Trace header     Minimum      Maximum", Ranges)};
}

} // namespace Ui

SbFrequencyGathersDlg::SbFrequencyGathersDlg(SbFrequencyGathers& step)
    : DatasetDialog(step, Ui::SbFrequencyGathersUi(step), step.FileName)
{
    setObjectName("SbFrequencyGathersUi");
    SetText("CustomizeIndex", "Customize Index Map");
    // A file that does not exist yet counts as opened, since the step may be going to write it,
    // and its name is shown. One that exists but cannot be read leaves the field blank.
    const bool opened = !m_step.SegyFileExists() || m_step.ReadFile(IndexMode::HeaderOnly);
    SetText("FileName", opened ? m_step.GetAbsoluteFileName() : QString());
    Refresh();
}

// Brings every part of the dialog in line with the step after the file or its index has changed.
// The key lists are refilled before the sort is shown, because a key can be selected only once its
// list offers it.
void SbFrequencyGathersDlg::Refresh()
{
    const QScopedValueRollback refreshing(m_refreshing, true);
    const SegyData* const data = Dataset();
    const bool indexed = HasIndex();
    ShowFigures();
    if (data) {
        const auto real = [](double value) { return QString::number(value, 'g', 6); };
        SetText("FirstFrequency", real(data->FirstFrequency()));
        SetText("LastFrequency", real(data->LastFrequency()));
        SetText("FrequencyIncrement", real(data->FrequencyIncrement));
    }
    EnableByIndex();
    FillKeyLists();
    // The dataset's own order is shown when it has an index and the user has not overridden it,
    // otherwise the step's. Without a file on disk the lists stay as the refill left them.
    if (QFileInfo::exists(m_step.GetAbsoluteFileName()))
        ShowSortKeys(data && indexed && !m_step.OverrideSort ? data->SortKeys : m_step.SortKeys());
}

// Frequency replaces the attribute's name after ShowKeyMap and before RefillKeyLists, so that the
// refilled lists can show it.
void SbFrequencyGathersDlg::FillKeyLists()
{
    ShowKeyMap(Boxes, SortableKeys);
    // The attribute of frequency gathers is the frequency.
    if (const auto listed = m_keyNames.find(KeyCode(Attribute)); listed != m_keyNames.end())
        listed->second = "Frequency";
    // Clearing and filling a combo box sends change signals; while this flag is up,
    // OnRecordRuleChanged returns at once.
    const QScopedValueRollback detached(m_listsDetached, true);
    RefillKeyLists();
    Widget("ResetSort").setEnabled(Dataset() && HasIndex());
}

// Shows an order without storing it in the step. Without a dataset each list goes back to its
// first entry.
void SbFrequencyGathersDlg::ShowSortKeys(DataSortKeys keys)
{
    const QScopedValueRollback detached(m_listsDetached, true);
    if (!Dataset()) {
        for (int level = 0; level < SortLevelCount; ++level)
            Widget<QComboBox>(Field(level, "Key")).setCurrentIndex(0);
        Widget<QComboBox>("RecordCreation").setCurrentIndex(0);
    } else {
        for (int level = 0; level < SortLevelCount; ++level) {
            SelectKey(level, keys.Keys()[level]);
            ShowLevelOfKey(level);
        }
        // The flag's number serves as the position in the list, which holds for 0 to 5; a flag of
        // -1 or 6 shows entry 0.
        const int rule = static_cast<int>(keys.Flag);
        Widget<QComboBox>("RecordCreation").setCurrentIndex(rule >= 0 && rule <= 5 ? rule : 0);
    }
    UpdateGroupFields();
}

// Takes the record rule into the step at once. A change by the user also sets OverrideSort, which
// makes AfterStoring keep the listed order instead of the dataset's.
void SbFrequencyGathersDlg::OnRecordRuleChanged()
{
    if (m_listsDetached)
        return;
    if (!m_refreshing)
        m_step.OverrideSort = true;
    m_step.RecordKey = ShownRecordRule();
    UpdateGroupFields();
}

// A refill of the key lists keeps the key that each list showed, while the list still offers it, and
// leaves the sort as it was.
void SbFrequencyGathersDlg::OnIndexBoxToggled(const IndexBox& box)
{
    // The box takes effect whatever its handler; just those marked Refills can change what the
    // lists offer and go on from here.
    ApplyIndexBox(box);
    if (box.Does != Handler::Refills || m_filling)
        return;
    // The keys must be noted before FillKeyLists, which rebuilds the lists and loses their
    // selection.
    std::array<TraceHeaderKey, SortLevelCount> shown{};
    for (int level = 0; level < SortLevelCount; ++level)
        shown[level] = ListedKey(level);
    FillKeyLists();
    const QScopedValueRollback detached(m_listsDetached, true);
    for (int level = 0; level < SortLevelCount; ++level) {
        SelectKey(level, shown[level]);
        // A difference means that the list no longer offers the key. If the first list showed the
        // frequency and clearing its box removed that key, the first level's fields are emptied,
        // and the other levels keep theirs.
        if (ListedKey(level) != shown[level])
            EmptyLevelFields(level);
    }
}

// Uses a save prompt, which accepts the name of a file that does not exist yet, as a step that
// writes needs. A cancelled prompt or a file that is not taken returns false before anything is
// refreshed.
bool SbFrequencyGathersDlg::on_FileBrowse_clicked()
{
    const QString path = Prompt().ChooseFileToSave(
        this, {.Caption = tr("Select SEGY file"),
               .Start = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString(),
               .Filter = "SEGY files (*.sgy *.segy *.seg)",
               .ConfirmsOverwrite = false});
    if (path.isEmpty())
        return false;
    if (!TakeChosenFile(path))
        return false;
    Refresh();
    return true;
}

bool SbFrequencyGathersDlg::on_RebuildIndex_clicked()
{
    // An outcome that is neither Done nor Failed returns true without a refresh, as the dialog
    // still shows the index in use.
    const Rebuilt outcome = RebuildIndex();
    if (outcome == Rebuilt::Done)
        Refresh();
    return outcome != Rebuilt::Failed;
}

void SbFrequencyGathersDlg::ShowPanel(int page)
{
    static const QString texts[] = {"Hide Index Map", "Show Index Map", "Customize Index Map"};
    // The two side pages exclude each other: page 0 shows the index boxes and hides the header
    // ranges, page 1 does the reverse.
    if (page != 2) {
        Widget("IndexingPage").setVisible(page == 0);
        Widget("HeaderRangePage").setVisible(page == 1);
    }
    SetText("CustomizeIndex", texts[page]);
    FitWindow();
}

// Settles the order that the step keeps. With an index and no override it is the dataset's own;
// with a dataset but an override, or no index, it is the listed one; without a dataset the step's
// order stays untouched.
void SbFrequencyGathersDlg::AfterStoring()
{
    if (!m_step.OverrideSort && Dataset() && HasIndex())
        m_step.SetSortKeys(Dataset()->SortKeys);
    else if (Dataset())
        StoreListedOrder();
}

// The dialog may have opened the dataset to show its figures, so the file is closed after Ok and
// Cancel alike. The label comes last, when the file name is settled.
void SbFrequencyGathers::EditParameters()
{
    SbFrequencyGathersDlg(*this).exec();
    CloseFile();
    LabelAfterFile();
}
