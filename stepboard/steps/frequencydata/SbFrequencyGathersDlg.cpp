// The dialog of the frequency gathers step. It works on the step while it is open, as the Seismic File
// step's dialog does: the file, the index and its keys, and the record rule change the step at once; Ok
// writes the order and its limits, and Cancel puts back only the file name.
#include "project/KajProject.h"
#include "steps/frequencydata/SbFrequencyGathers.h"
#include "steps/seismicfile/DatasetDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

using enum TraceHeaderKey;
using Handler = IndexBox::Handler;
using Shown = HeaderRangeRow::Shown;

constexpr IndexBox Boxes[] = {
    {"IndexTraceNumber", "Trace sequential number", TraceNumber, Handler::Refills},
    {"IndexFieldFileNumber", "Field file number", FieldFile, Handler::Refills},
    {"IndexChannelNumber", "Channel number", Channel, Handler::Refills},
    {"IndexSourceLineNumber", "Source line number", SourceLine, Handler::Refills},
    {"IndexSourceLocationNumber", "Source location number", SourceLocation, Handler::Refills},
    {"IndexReceiverLineNumber", "Receiver line number", ReceiverLine, Handler::Refills},
    {"IndexReceiverLocationNumber", "Receiver location number", ReceiverLocation, Handler::Refills},
    {"IndexCmpNumber", "CMP location", Cmp, Handler::Refills},
    {"IndexInlineNumber", "Inline number", CmpLine, Handler::Refills},
    {"IndexCrosslineNumber", "Crossline number", CmpLocation, Handler::Refills},
    {"IndexOffset", "Offset", Offset, Handler::Refills},
    {"IndexAzimuth", "Azimuth", Azimuth, Handler::Refills},
    {"IndexFrequency", "Frequency", Attribute, Handler::Refills},
    {"IndexTraceType", "Trace type", TraceType, Handler::KeyOnly},
    {"IndexCmpX", "CMP easting", CmpEasting, Handler::KeyOnly},
    {"IndexCmpY", "CMP northing", CmpNorthing, Handler::KeyOnly},
    {"IndexCmpZ", "CMP elevation", CmpElevation, Handler::KeyOnly},
    {"IndexCmpDatum", "CMP datum elevation", CmpDatum, Handler::KeyOnly},
    {"IndexSourceX", "Source easting", SourceEasting, Handler::KeyOnly},
    {"IndexSourceY", "Source northing", SourceNorthing, Handler::KeyOnly},
    {"IndexSourceZ", "Source elevation", SourceElevation, Handler::KeyOnly},
    {"IndexSourceDepth", "Source depth", ShotDepth, Handler::KeyOnly},
    {"IndexSourceDatum", "Source datum elevation", SourceDatum, Handler::KeyOnly},
    {"IndexSourceUphole", "Source uphole time", UpholeTime, Handler::KeyOnly},
    {"IndexReceiverX", "Receiver easting", ReceiverEasting, Handler::Refills},
    {"IndexReceiverY", "Receiver northing", ReceiverNorthing, Handler::KeyOnly},
    {"IndexReceiverZ", "Receiver elevation", ReceiverElevation, Handler::KeyOnly},
    {"IndexReceiverDatum", "Receiver datum elevation", ReceiverDatum, Handler::KeyOnly},
    {"IndexFold", "Fold", None, Handler::None, false},
    {"IndexSourceStatic", "Source static", None, Handler::None, false},
    {"IndexSourceWaterDepth", "Source water depth", None, Handler::None, false},
    {"IndexReceiverStatic", "Receiver static", None, Handler::None, false},
    {"IndexReceiverWaterDepth", "Receiver water depth", None, Handler::None, false},
    {"IndexSourceComponent", "Source component", SourceComponent, Handler::Refills},
    {"IndexReceiverComponent", "Receiver component", ReceiverComponent, Handler::Refills},
    {"IndexSourceOrientation", "Source orientation", None, Handler::None, false},
    {"IndexReceiverOrientation", "Receiver orientation", ReceiverOrientation, Handler::KeyOnly},
    {"IndexVelocity", "Velocity", Attribute, Handler::KeyOnly, false},
    {"IndexCVSPanel", "CVS panel", GatherIndex, Handler::KeyOnly, false},
    {"IndexUserDef1", "User defined 1", UserDefined1, Handler::KeyOnly},
    {"IndexUserDef2", "User defined 2", UserDefined2, Handler::KeyOnly},
    {"IndexUserDef3", "User defined 3", UserDefined3, Handler::KeyOnly},
    {"IndexUserDef4", "User defined 4", UserDefined4, Handler::KeyOnly},
    {"IndexUserDef5", "User defined 5", UserDefined5, Handler::KeyOnly},
    {"IndexUserDef6", "User defined 6", UserDefined6, Handler::KeyOnly},
    {"IndexUserDef7", "User defined 7", UserDefined7, Handler::KeyOnly},
    {"IndexUserDef8", "User defined 8", UserDefined8, Handler::KeyOnly},
    {"IndexUserDef9", "User defined 9", UserDefined9, Handler::KeyOnly},
    {"IndexUserDef10", "User defined 10", UserDefined10, Handler::KeyOnly},
    {"IndexUserDef11", "User defined 11", UserDefined11, Handler::KeyOnly},
    {"IndexUserDef12", "User defined 12", UserDefined12, Handler::KeyOnly},
};

/// The keys that the key lists offer when the index holds them, with the names that they show.
struct SortableKey
{
    TraceHeaderKey Key;
    const char* Name;
};

constexpr SortableKey SortableKeys[] = {
    {FieldFile, "Field file"},
    {Channel, "Channel"},
    {Cmp, "CMP"},
    {CmpLine, "CMP line"},
    {CmpLocation, "CMP location"},
    {SourceLine, "Source line"},
    {SourceLocation, "Source location"},
    {ReceiverLine, "Receiver line"},
    {ReceiverLocation, "Receiver location"},
    {Offset, "Offset"},
    {Azimuth, "Azimuth"},
    {TraceNumber, "Trace index"},
    {TraceType, "Trace type"},
    {SourceComponent, "Source comp"},
    {ReceiverComponent, "Receiver comp"},
    {Attribute, "Frequency"},
};

constexpr HeaderRangeRow Ranges[] = {
    {"label_60", "Field file number", "FFID", FieldFile, Shown::Whole},
    {"label_61", "Channel number", "Channel", Channel, Shown::Whole},
    {"CMPTx", " CMP", "CMP", Cmp, Shown::General},
    {"label_23", "Inline", "Inline", CmpLine, Shown::General},
    {"label_24", "Crossline", "Crossline", CmpLocation, Shown::General},
    {"label_50", "Azimuth", "Azimuth", Azimuth, Shown::General},
    {"label_31", "Offset", "Offset", Offset, Shown::General},
    {"label_32", "CMP easting", "CMP_Easting", CmpEasting, Shown::Fixed},
    {"label_33", "CMP northing", "CMP_Northing", CmpNorthing, Shown::Fixed},
    {"label_34", "  CMP elevation", "CMP_Elevation", CmpElevation, Shown::Fixed},
    {"label_25", "Source line", "Source_Line", SourceLine, Shown::Whole},
    {"label_26", "Source location", "Source_Location", SourceLocation, Shown::General},
    {"label_27", "Source easting", "Source_Easting", SourceEasting, Shown::Fixed},
    {"label_35", "Source northing", "Source_Northing", SourceNorthing, Shown::Fixed},
    {"label_36", "Source elevation", "Source_Elevation", SourceElevation, Shown::Fixed},
    {"label_62", "Source datum", "Source_Datum", SourceDatum, Shown::Fixed},
    {"label_63", "Source depth", "Source_Depth", ShotDepth, Shown::Fixed},
    {"label_64", "Source UHT", "Source_UHT", UpholeTime, Shown::General},
    {"label_66", "Source component", "Source_Component", SourceComponent, Shown::Whole},
    {"label_37", "Receiver line", "Receiver_Line", ReceiverLine, Shown::Whole},
    {"label_38", "Receiver location", "Receiver_Location", ReceiverLocation, Shown::General},
    {"label_39", "Receiver easting", "Receiver_Easting", ReceiverEasting, Shown::Fixed},
    {"label_40", "Receiver northing", "Receiver_Northing", ReceiverNorthing, Shown::Fixed},
    {"label_47", "Receiver elevation", "Receiver_Elevation", ReceiverElevation, Shown::Fixed},
    {"label_65", "Receiver datum", "Receiver_Datum", ReceiverDatum, Shown::Fixed},
    {"label_67", "Receiver component", "Receiver_Component", ReceiverComponent, Shown::Whole},
    {"label_48", "User defined 1", "UD_1", UserDefined1, Shown::General},
    {"label_49", "User defined 2", "UD_2", UserDefined2, Shown::General},
    {"label_51", "User defined 3", "UD_3", UserDefined3, Shown::General},
    {"label_52", "User defined 4", "UD_4", UserDefined4, Shown::General},
    {"label_53", "User defined 5", "UD_5", UserDefined5, Shown::General},
    {"label_54", "User defined 6", "UD_6", UserDefined6, Shown::General},
    {"label_55", "User defined 7", "UD_7", UserDefined7, Shown::General},
    {"label_56", "User defined 8", "UD_8", UserDefined8, Shown::General},
    {"label_57", "User defined 9", "UD_9", UserDefined9, Shown::General},
    {"label_58", "User defined 10", "UD_10", UserDefined10, Shown::General},
    {"label_59", "User defined 11", "UD_11", UserDefined11, Shown::General},
    {"label_68", "User defined 12", "UD_12", UserDefined12, Shown::General},
};

} // namespace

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

    void OnKeyChanged(int level) override;
    void OnLimitToggled(int level) override { RestartLimit(level); }
    void OnRecordRuleChanged() override;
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
    const Form indexing = Column{Group{"SEGY index fields", Scroll{IndexBoxes(Boxes)}}.Named("IndexingGroup")}
                              .Named("IndexingPage")
                              .Hidden();
    const Form ranges =
        Column{Group{"Trace header ranges",
                     Label("         Trace header     Minimum      Maximum").Named("RangeTitle"),
                     Scroll{HeaderRangeRows(Ranges)}.Named("RangeScroll")}
                   .Named("RangeGroup")}
            .Named("HeaderRangePage")
            .Hidden();
    return Row{left, indexing, ranges};
}

} // namespace Ui

SbFrequencyGathersDlg::SbFrequencyGathersDlg(SbFrequencyGathers& step)
    : DatasetDialog(step, Ui::SbFrequencyGathersUi(step), step.FileName)
{
    setObjectName("SbFrequencyGathersUi");
    SetText("CustomizeIndex", "Customize Index Map");
    const bool opened = !m_step.SegyFileExists() || m_step.ReadFile(IndexMode::HeaderOnly);
    SetText("FileName", opened ? m_step.GetAbsoluteFileName() : QString());
    Refresh();
}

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
        SetText("RebuildIndex", indexed ? "Rebuild SEGY Index" : "Build SEGY Index");
    }
    Widget("SegyIndexGroup").setEnabled(data);
    Widget("DatasetPropertiesGroup").setEnabled(data);
    Widget("InputSelectionGroup").setEnabled(data && indexed);
    for (int level = 0; level < SortLevelCount; ++level) {
        const bool limited = indexed && m_step.Levels[level].Limited;
        SetValue("Limit" + LevelName(level), limited);
        for (const char* what : {"Minimum", "Maximum", "Interval"})
            Widget(Field(level, what)).setEnabled(limited);
    }
    Widget("ViewTraceHeaders").setEnabled(indexed);
    Widget("TraceHeaderRanges").setEnabled(indexed);
    FillKeyLists();
    if (QFileInfo::exists(m_step.GetAbsoluteFileName()))
        ShowSortKeys(data && indexed && !m_step.OverrideSort ? data->SortKeys : m_step.SortKeys());
}

void SbFrequencyGathersDlg::FillKeyLists()
{
    {
        const QScopedValueRollback filling(m_filling, true);
        ClearKeyNames();
        for (const IndexBox& box : Boxes) {
            if (box.Shown)
                SetValue(box.Name, m_step.IndexKeys.Contains(box.Key));
        }
        for (const SortableKey& listed : SortableKeys) {
            if (m_step.IndexKeys.Contains(listed.Key))
                m_keyNames[KeyCode(listed.Key)] = listed.Name;
        }
    }
    const QScopedValueRollback detached(m_listsDetached, true);
    RefillKeyLists();
    Widget("ResetSort").setEnabled(Dataset() && HasIndex());
}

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
        const int rule = static_cast<int>(keys.Flag);
        Widget<QComboBox>("RecordCreation").setCurrentIndex(rule >= 0 && rule <= 5 ? rule : 0);
    }
    UpdateGroupFields();
}

void SbFrequencyGathersDlg::OnKeyChanged(int level)
{
    if (m_listsDetached)
        return;
    const QScopedValueRollback detached(m_listsDetached, true);
    if (!m_refreshing)
        m_step.OverrideSort = true;
    ShowLevelOfKey(level);
    Widget("ResetSort").setEnabled(true);
    m_step.Levels[level].Key = ListedKey(level);
}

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
    ApplyIndexBox(box);
    if (box.Does != Handler::Refills || m_filling)
        return;
    std::array<TraceHeaderKey, SortLevelCount> shown{};
    for (int level = 0; level < SortLevelCount; ++level)
        shown[level] = ListedKey(level);
    FillKeyLists();
    const QScopedValueRollback detached(m_listsDetached, true);
    for (int level = 0; level < SortLevelCount; ++level) {
        SelectKey(level, shown[level]);
        if (ListedKey(level) != shown[level])
            EmptyLevelFields(level);
    }
}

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
    const Rebuilt outcome = RebuildIndex();
    if (outcome == Rebuilt::Done)
        Refresh();
    return outcome != Rebuilt::Failed;
}

void SbFrequencyGathersDlg::ShowPanel(int page)
{
    static const QString texts[] = {"Hide Index Map", "Show Index Map", "Customize Index Map"};
    if (page != 2) {
        Widget("IndexingPage").setVisible(page == 0);
        Widget("HeaderRangePage").setVisible(page == 1);
    }
    SetText("CustomizeIndex", texts[page]);
    FitWindow();
}

void SbFrequencyGathersDlg::AfterStoring()
{
    if (!m_step.OverrideSort && Dataset() && HasIndex())
        m_step.SetSortKeys(Dataset()->SortKeys);
    else if (Dataset())
        StoreListedOrder();
}

void SbFrequencyGathers::EditParameters()
{
    SbFrequencyGathersDlg(*this).exec();
    CloseFile();
    LabelAfterFile();
}
