#include "project/KajProject.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SegyFormatForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScopedValueRollback>

#include <ranges>

namespace {

using enum TraceHeaderKey;
using Handler = IndexBox::Handler;
using Shown = HeaderRangeRow::Shown;

// The form's order. The boxes of key None are never set or read.
constexpr IndexBox Boxes[] = {
    {"IndexTraceNumber", "Trace sequential number", TraceNumber, Handler::Refills},
    {"IndexFieldFileNumber", "Field file number", FieldFile, Handler::Refills},
    {"IndexChannelNumber", "Channel number", Channel, Handler::Refills},
    {"IndexSourceLineNumber", "Source line number", SourceLine, Handler::Refills},
    {"IndexSourceLocationNumber", "Source  location number", SourceLocation, Handler::Refills},
    {"IndexReceiverLineNumber", "Receiver line number", ReceiverLine, Handler::Refills},
    {"IndexReceiverLocationNumber", "Receiver location number", ReceiverLocation, Handler::Refills},
    {"IndexCmpNumber", "CMP location", Cmp, Handler::Refills},
    {"IndexInlineNumber", "Inline number", CmpLine, Handler::Refills},
    {"IndexCrosslineNumber", "Crossline number", CmpLocation, Handler::Refills},
    {"IndexOffset", "Offset", Offset, Handler::Refills},
    {"IndexAzimuth", "Azimuth", Azimuth, Handler::Refills},
    {"GatherIndex", "Gather index", TraceHeaderKey::GatherIndex, Handler::Refills},
    {"IndexFrequency", "Frequency", Attribute, Handler::Refills},
    {"IndexTraceType", "Trace type", TraceType, Handler::Refills},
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
    {"IndexReceiverX", "Receiver easting", ReceiverEasting, Handler::KeyOnly},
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
    {"IndexVelocity", "Velocity", Attribute, Handler::Refills},
    {"IndexCVSPanel", "CVS panel", None, Handler::None, false},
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

constexpr TraceHeaderKey SortableKeys[] = {
    FieldFile,
    Channel,
    Cmp,
    CmpLine,
    CmpLocation,
    SourceLine,
    SourceLocation,
    ReceiverLine,
    ReceiverLocation,
    Offset,
    Azimuth,
    TraceNumber,
    TraceType,
    SourceComponent,
    ReceiverComponent,
    Attribute,
    TraceHeaderKey::GatherIndex,
};

constexpr HeaderRangeRow Ranges[] = {
    {"label_60", "Field file number", "FFID", FieldFile, Shown::Whole},
    {"label_61", "Channel number", "Channel", Channel, Shown::Whole},
    {"label_22", " CMP", "CMP", Cmp, Shown::General},
    {"label_23", "Inline", "Inline", CmpLine, Shown::General},
    {"label_24", "Crossline", "Crossline", CmpLocation, Shown::General},
    {"label_50", "Azimuth", "Azimuth", Azimuth, Shown::General},
    {"label_31", "Offset", "Offset", Offset, Shown::General},
    {"label_41", "Gather index", "Gather_Index", TraceHeaderKey::GatherIndex, Shown::Whole},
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
    {"label_66", "Source component", "Source_Component", SourceComponent, Shown::Never},
    {"label_37", "Receiver line", "Receiver_Line", ReceiverLine, Shown::Whole},
    {"label_38", "Receiver location", "Receiver_Location", ReceiverLocation, Shown::General},
    {"label_39", "Receiver easting", "Receiver_Easting", ReceiverEasting, Shown::Fixed},
    {"label_40", "Receiver northing", "Receiver_Northing", ReceiverNorthing, Shown::Fixed},
    {"label_47", "Receiver elevation", "Receiver_Elevation", ReceiverElevation, Shown::Fixed},
    {"label_65", "Receiver datum", "Receiver_Datum", ReceiverDatum, Shown::Fixed},
    {"label_67", "Receiver component", "Receiver_Component", ReceiverComponent, Shown::Never},
    {"label_69", "Receiver orientation", "Receiver_Orientation", ReceiverOrientation, Shown::Never},
    {"label_48", "User defined 1", "UD_1", UserDefined1, Shown::Never},
    {"label_49", "User defined 2", "UD_2", UserDefined2, Shown::Never},
    {"label_51", "User defined 3", "UD_3", UserDefined3, Shown::Never},
    {"label_52", "User defined 4", "UD_4", UserDefined4, Shown::Never},
    {"label_53", "User defined 5", "UD_5", UserDefined5, Shown::Never},
    {"label_54", "User defined 6", "UD_6", UserDefined6, Shown::Never},
    {"label_55", "User defined 7", "UD_7", UserDefined7, Shown::Never},
    {"label_56", "User defined 8", "UD_8", UserDefined8, Shown::Never},
    {"label_57", "User defined 9", "UD_9", UserDefined9, Shown::Never},
    {"label_58", "User defined 10", "UD_10", UserDefined10, Shown::Never},
    {"label_59", "User defined 11", "UD_11", UserDefined11, Shown::Never},
    {"label_68", "User defined 12", "UD_12", UserDefined12, Shown::Never},
};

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
        connect(&Widget<QPushButton>(name), &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    };
    onClick("FormatBrowse", &SbSegyImportDlg::on_FormatBrowse_clicked);
    onClick("AnalyzeSegyFormat", &SbSegyImportDlg::on_AnalyzeSegyFormat_clicked);
    onClick("CreateSegyFormat", &SbSegyImportDlg::on_CreateSegyFormat_clicked);
    onClick("ViewSegyFormat", &SbSegyImportDlg::on_ViewSegyFormat_clicked);

    if (!m_savedFileName.isEmpty())
        SetText("FileName", QFileInfo::exists(m_savedFileName) ? m_savedFileName : MissingFileText);
    m_format.Show();
    OpenFile();
    Refresh();
}

// An index that can no longer be read is deleted, and the file opens without it.
void SbSegyImportDlg::OpenFile()
{
    if (!m_step.SegyFileExists())
        return;
    const QString path = m_step.GetAbsoluteFileName();
    if (SegyIndex::ReadHeader(m_step.Console(), path) < SegyIndex::CurrentVersion) {
        SegyIndex::RemoveFiles(path);
        m_step.Console()->Warning("Corrupt index file. Please rebuild to be able to use this file. ", true);
    }
    m_step.ReadFile(IndexMode::HeaderOnly);
}

void SbSegyImportDlg::Refresh()
{
    const QScopedValueRollback refreshing(m_refreshing, true);
    const SegyData* const data = Dataset();
    const bool indexed = HasIndex();
    ShowFigures();
    const int dimension = data ? data->Dimension : m_step.Dimension;
    SetValue("TwoDimension", dimension == 2);
    SetValue("ThreeDimension", dimension == 3);
    Widget("DatasetPropertiesGroup").setEnabled(data);
    Widget("InputSelectionGroup").setEnabled(data);
    Widget("ViewTraceHeaders").setEnabled(data);
    Widget("TraceHeaderRanges").setEnabled(data);
    const QString format = TextOf("FormatName");
    SetText("BuildSegyIndex", data && indexed ? "Rebuild SEGY Index" : "Build SEGY Index");
    Widget("BuildSegyIndex").setEnabled(data && !format.isEmpty() && !format.contains("does not exist"));

    bool anyLimit = false;
    for (int level = 0; level < SortLevelCount; ++level) {
        const bool limited = indexed && m_step.Levels[level].Limited;
        SetValue("Limit" + LevelName(level), limited);
        for (const char* what : {"Minimum", "Maximum", "Interval", "Group"})
            Widget(Field(level, what)).setEnabled(limited);
        anyLimit = anyLimit || Widget("Limit" + LevelName(level)).isEnabledTo(&Widget("InputSelectionGroup"));
    }
    EnableSuperGather(anyLimit);
    FillKeyLists();
    ShowSortKeys(ShownOrder());
}

DataSortKeys SbSegyImportDlg::ShownOrder() const
{
    return Dataset() && HasIndex() && !m_step.OverrideSort ? Dataset()->SortKeys : m_step.SortKeys();
}

// The key lists are refilled with their handlers in place: outside a refresh, that is the user's choice.
void SbSegyImportDlg::FillKeyLists()
{
    ShowKeyMap(Boxes, SortableKeys);
    RefillKeyLists();
    Widget("ResetSort").setEnabled(Dataset() && HasIndex());
}

void SbSegyImportDlg::ShowSortKeys(DataSortKeys keys)
{
    const auto select = [this](const QString& list, int index) {
        Widget<QComboBox>(list).setCurrentIndex(index);
    };
    if (Dataset() && !HasIndex()) {
        // A file of its own has no order yet: field file and channel are offered.
        const int entries[] = {1, 2, 0, 0};
        for (int level = 0; level < SortLevelCount; ++level)
            select(Field(level, "Key"), entries[level]);
        select("RecordCreation", 0);
    } else if (Dataset()) {
        for (int level = 0; level < SortLevelCount; ++level)
            SelectKey(level, keys.Keys()[level]);
        const int rule = static_cast<int>(m_step.RecordKey);
        select("RecordCreation", rule >= 0 && rule <= 5 ? rule : -1);
    } else {
        for (int level = 0; level < SortLevelCount; ++level)
            select(Field(level, "Key"), 0);
        select("RecordCreation", 0);
    }
    UpdateGroupFields();
}

void SbSegyImportDlg::OnKeyChanged(int level)
{
    if (!m_refreshing)
        m_step.OverrideSort = true;
    ShowLevelOfKey(level);
}

void SbSegyImportDlg::OnLimitToggled(int level)
{
    const auto limited = [this](int other) { return IsOn("Limit" + LevelName(other)); };
    EnableSuperGather(std::ranges::any_of(std::views::iota(0, SortLevelCount), limited));
    RestartLimit(level);
}

void SbSegyImportDlg::OnRecordRuleChanged()
{
    if (!m_refreshing)
        m_step.OverrideSort = true;
    m_step.RecordKey = ShownRecordRule();
    UpdateGroupFields();
}

void SbSegyImportDlg::OnResetSort()
{
    if (!Dataset())
        return;
    ShowSortKeys(Dataset()->SortKeys);
    m_step.OverrideSort = false;
}

void SbSegyImportDlg::OnIndexBoxToggled(const IndexBox& box)
{
    ApplyIndexBox(box);
    if (box.Does != Handler::Refills || m_filling)
        return;
    FillKeyLists();
    ShowSortKeys(ShownOrder());
}

void SbSegyImportDlg::SetBox(TraceHeaderKey key, bool on)
{
    const auto* const box = std::ranges::find(Boxes, key, &IndexBox::Key);
    SetValue(box->Name, on);
}

// A 2-D line is indexed by CMP and line, a 3-D survey by inline and crossline. Whichever button changed,
// both handlers run, and the last one decides.
void SbSegyImportDlg::ChooseDimension(int dimension)
{
    if (m_refreshing)
        return;
    m_step.Dimension = dimension;
    const bool threeD = dimension == 3;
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
    m_step.FileName = path;
    SetText("FileName", m_step.GetAbsoluteFileName());
    m_format.Show();
    // What the dialog shows is the named file's, or nothing.
    if (m_step.SegyFileExists())
        m_step.ReadFile(IndexMode::HeaderOnly);
    else
        m_step.CloseFile();
    m_step.OverrideSort = false;
    Refresh();
    return true;
}

bool SbSegyImportDlg::on_FormatBrowse_clicked()
{
    if (!m_format.Browse())
        return false;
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
    const bool indexed = HasIndex();
    if (indexed && !AgreesToRebuild())
        return true;
    StoreListedOrder();
    if (indexed) {
        m_step.DeleteIndexFile();
        m_step.ReadFile(IndexMode::HeaderOnly);
    }
    if (!Dataset())
        return false;
    Dataset()->Dimension = m_step.Dimension;
    if (!m_step.BuildIndexFile())
        return false;
    m_step.ReadFile(IndexMode::HeaderOnly);
    m_step.OverrideSort = false;
    Refresh();
    return true;
}

bool SbSegyImportDlg::on_TraceHeaderRanges_clicked()
{
    Widget("HeaderRangeGroup").setVisible(IsOn("TraceHeaderRanges"));
    FitWindow();
    FillHeaderRanges(Ranges);
    return true;
}

void SbSegyImportDlg::AfterStoring()
{
    const auto noKey = [this](int level) { return ListedKey(level) == None; };
    const bool indexed = Dataset() && HasIndex();
    if (m_step.OverrideSort && indexed && std::ranges::all_of(std::views::iota(0, SortLevelCount), noKey)) {
        Prompt().Warning(this, "Sort Selection Warning",
                         "Warning: the selected sort order specifies no sort. \nThe input sort order for "
                         "processing will revert to the order \nwithin the dataset on disk.");
        m_step.OverrideSort = false;
    }
    if (!m_step.OverrideSort && indexed)
        m_step.SetSortKeys(Dataset()->SortKeys);
    else if (Dataset())
        StoreListedOrder();
    m_step.Dimension = IsOn("TwoDimension") ? 2 : IsOn("ThreeDimension") ? 3 : 0;
}

void SbSegyImport::EditParameters()
{
    const bool threeD = Project() && Project()->SurveyDimension == SurveyType::ThreeD;
    Dimension = threeD ? 3 : 2;
    SbSegyImportDlg(*this).exec();
    CloseFile();
    LabelAfterFile();
}
