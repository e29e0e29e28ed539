/*
 * Shows the trace headers of an indexed seismic file, one record at a time, as a table and as a
 * plot of one column, and lets the user change the sort keys. Loading, choosing a record and
 * sorting all end in the same chain: read the record, give the table a new model, measure the
 * plot, collect its values and draw them. The plot takes its values from the table's model, so the
 * table must come first. The sort keys, index and key map are obtained from the dataset, and
 * LoadIndex sets them only once that is valid and indexed.
 */
#include "tools/index/IndexViewer.h"

#include "numerics/CheckedConversion.h"
#include "tools/index/IndexViewerForm.h"
#include "tools/segy/FormatPage.h"
#include "voklib/cards/TraceHeaderModel.h"
#include "voklib/segy/SegyData.h"
#include "widgets/Spreadsheet.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int RangeFieldWidth = 121;
constexpr int TableColumnWidth = 124;
/// "Byte position", the first "Field file" and "Sequence number".
constexpr int HiddenColumns[] = {0, 1, 3};
/// The extremes of a plot start here, so that a column beyond them is drawn against them.
constexpr double PlotValueLimit = 1e9;

QString FormatRange(double value, RangeFormat format)
{
    // Integer rounds to a whole number. General keeps six significant digits, so 1234567 shows as
    // 1.23457e+06.
    switch (format) {
    case RangeFormat::Integer: return QString::number(value, 'f', 0);
    case RangeFormat::General: return QString::number(value, 'g', 6);
    case RangeFormat::TwoDecimals: return QString::number(value, 'f', 2);
    case RangeFormat::FourDecimals: return QString::number(value, 'f', 4);
    }
    return {};
}

// Returns a reference into `keys`, so that a caller can assign through it. `level` must lie
// between 0 and 3.
TraceHeaderKey& LevelKey(DataSortKeys& keys, int level)
{
    TraceHeaderKey* const levels[] = {&keys.Primary, &keys.Secondary, &keys.Tertiary, &keys.Quaternary};
    return *levels[level];
}

/// The key by whose values the records are listed.
TraceHeaderKey RecordKey(const DataSortKeys& keys)
{
    switch (keys.Flag) {
    case RecordFlag::OnPrimary:
    case RecordFlag::OnEachTrace:
    case RecordFlag::OnLastTrace: return keys.Primary;
    case RecordFlag::OnSecondary: return keys.Secondary;
    case RecordFlag::OnTertiary: return keys.Tertiary;
    case RecordFlag::OnQuaternary: return keys.Quaternary;
    case RecordFlag::Undefined: break;
    }
    return TraceHeaderKey::None;
}

} // namespace

IndexViewer::IndexViewer(QWidget* parent, VokConsole* console, const QString& dataPath)
    : FormDialog({"IndexViewerClass", "IndexViewer"}, Ui::IndexViewerClass(), parent), m_console(console),
      m_dataPath(dataPath)
{
    UseSmallFont(*this);
    setMinimumSize(1035, 825);
    resize(1534, 825);
    Widget("groupBox").setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    for (const RangeRow& row : HeaderRangeRows) {
        Widget(row.Minimum).setFixedWidth(RangeFieldWidth);
        Widget(row.Maximum).setFixedWidth(RangeFieldWidth);
    }
    // Must be set before Initialize, which hands the titles to the table's model.
    m_columnTitles = TraceHeaderNameList();
    // Without a usable index the dialog stays empty and its lists unconnected.
    if (!Initialize())
        return;
    setWindowTitle("Index Viewer - " + QFileInfo(m_dataPath).fileName());
    // Connected only after the lists are filled. Adding items to an empty list selects its first
    // entry, which would otherwise reach the slots and overwrite the stored sort keys.
    ConnectLists();
}

IndexViewer::~IndexViewer()
{
    // The views let go of what they show before it goes.
    Widget<QGraphicsView>("HeaderView").setScene(nullptr);
    // Scene and model are members, and go before the base class deletes the widgets that show
    // them.
    Widget<Spreadsheet>("TheTable").setModel(nullptr);
}

void IndexViewer::showEvent(QShowEvent* event)
{
    FormDialog::showEvent(event);
    // A view has its size only once it is shown.
    if (m_record && !std::exchange(m_plotFitsView, true)) {
        // Runs once, at the first show that has a record, because the exchange sets the flag.
        // Initialize has already drawn the plot, but with the size from before the show.
        NewPlotScene();
        CollectPlotValues();
        DrawPlot();
    }
}

bool IndexViewer::Initialize()
{
    if (!LoadIndex() || m_dataset->TotalTraces == 0)
        return false;
    // The order matters: the key lists need entries before ShowSortKeys can select one, the
    // table's model feeds the plot, and NewPlotScene measures the view before CollectPlotValues
    // derives the scales from it.
    FillSortKeyLists();
    ShowSortKeys();
    ShowHeaderRanges();
    FillRecordSelector();
    ShowRecordTable();
    NewPlotScene();
    CollectPlotValues();
    DrawPlot();
    return true;
}

bool IndexViewer::LoadIndex()
{
    if (!QFileInfo(m_dataPath).isFile() || !SegyIndex::Exists(m_dataPath))
        return false;
    // The version is read on its own, with a silent console, before the full read is tried.
    if (SegyIndex::ReadHeader(VokConsole::Silent(), m_dataPath) < SegyIndex::OldestUsableVersion) {
        // The dataset tells the user that the index is old; it cannot be read.
        const SegyData oldIndex(m_console, m_dataPath, IndexMode::HeaderOnly);
        // The old index is deleted, so the next attempt to view this file ends at the check for
        // existence above, until the index is rebuilt.
        SegyIndex::RemoveFiles(m_dataPath);
        m_console->Warning("Out of date index file. Please rebuild to be able to use this file. ", true);
        return false;
    }

    m_dataset = std::make_unique<SegyData>(m_console, m_dataPath, IndexMode::FullRead);
    if (!m_dataset->IsValid() || !m_dataset->IsIndexed()) {
        m_dataset.reset();
        return false;
    }
    // Points at the dataset's own keys and not at a copy: a choice in the lists changes them in
    // place.
    m_sortKeys = &m_dataset->SortKeys;
    m_dataset->SetSortKeys(*m_sortKeys);
    m_index = m_dataset->Index();
    m_keyMap = &m_index->Keys();
    return true;
}

void IndexViewer::ConnectLists()
{
    using Chosen = void (QComboBox::*)(int);
    // The type picks the overload of the signal that passes the entry's number.
    const Chosen changed = &QComboBox::currentIndexChanged;
    const std::pair<const char*, void (IndexViewer::*)(int)> lists[] = {
        {SortKeyLists[0], &IndexViewer::on_PrimarySelection},
        {SortKeyLists[1], &IndexViewer::on_SecondarySelection},
        {SortKeyLists[2], &IndexViewer::on_TertiarySelection},
        {SortKeyLists[3], &IndexViewer::on_QuaternarySelection},
        {"RecordCreation", &IndexViewer::on_RecordCreation},
        {"RecordSelector", &IndexViewer::on_RecordSelector}};
    for (const auto& [name, slot] : lists)
        connect(&Widget<QComboBox>(name), changed, this, slot);
    connect(&Widget<Spreadsheet>("TheTable"), &Spreadsheet::activeColumn, this,
            &IndexViewer::on_activeColumn);
    connect(&Widget<QToolButton>("Sort"), &QToolButton::clicked, this, &IndexViewer::on_Sort);
}

void IndexViewer::FillSortKeyLists()
{
    // Names stand in the order of the key map, so entry n of a list is key n. EntryOfKey and
    // ChooseSortKey rely on this.
    m_keyNames.clear();
    for (const TraceHeaderKey key : m_keyMap->Keys())
        m_keyNames << TraceHeaderKeyName(key);
    for (const char* name : SortKeyLists) {
        auto& list = Widget<QComboBox>(name);
        list.clear();
        list.addItems(m_keyNames);
    }
}

// A key that the map lacks is shown as the first entry.
int IndexViewer::EntryOfKey(TraceHeaderKey key) const { return m_keyMap->ColumnOf(key).value_or(0); }

void IndexViewer::ShowSortKeys()
{
    for (int level = 0; level < SortLevelCount; ++level)
        Widget<QComboBox>(SortKeyLists[level]).setCurrentIndex(EntryOfKey(LevelKey(*m_sortKeys, level)));
    // The flag's number serves as the entry, and on_RecordCreation casts it back, so the list must
    // keep the order of RecordFlag.
    Widget<QComboBox>("RecordCreation").setCurrentIndex(static_cast<int>(m_sortKeys->Flag));
}

void IndexViewer::ShowHeaderRanges()
{
    for (const RangeRow& row : HeaderRangeRows) {
        const HeaderRange range = m_dataset->Ranges[row.Key].OrZero();
        Widget<QLineEdit>(row.Minimum).setText(FormatRange(range.Minimum, row.Format));
        Widget<QLineEdit>(row.Maximum).setText(FormatRange(range.Maximum, row.Format));
    }
}

void IndexViewer::FillRecordSelector()
{
    auto& selector = Widget<QComboBox>("RecordSelector");
    // on_Sort refills the list while it is connected; unblocked, the first added item would
    // trigger on_RecordSelector.
    const QSignalBlocker quiet(selector);
    selector.clear();
    const TraceHeaderKey key = RecordKey(*m_sortKeys);
    for (int record = 1; record <= RecordCount(); ++record) {
        const std::optional<RecordPositions> positions = m_index->PositionsOf(record);
        const std::vector<double> row =
            positions ? m_index->Rows().Row(m_index->TraceAt(positions->First)) : std::vector<double>();
        // The label comes from the record's first trace. A record without positions or a row is
        // still listed, as 0, so that entry n stays record n + 1.
        const double value = row.empty() ? 0.0 : m_keyMap->ValueOf(row, key);
        selector.addItem(QString::number(value, 'g', 6));
    }
}

int IndexViewer::RecordCount() const { return m_index ? m_index->RecordCount() : 0; }

void IndexViewer::ReadCurrentRecord()
{
    m_record = std::make_unique<SeismicRecord>(m_dataset.get());
    m_dataset->ReadRecord(*m_record);
}

void IndexViewer::ShowRecordTable()
{
    ReadCurrentRecord();
    const int firstPosition = m_index->PositionsOf(m_record->RecordNumber).value_or(RecordPositions{}).First;

    std::vector<TraceHeaderEntry> rows;
    for (const SeismicTrace& trace : *m_record) {
        TraceHeaderEntry& row = rows.emplace_back();
        trace.CopyHeaderTo(row);
        row.FileNumber = row.FieldFile;
        // The row is already in `rows`, so the count starts at 1: with a first position of 200,
        // the first trace gets 201.
        row.SequenceNumber = firstPosition + static_cast<int>(rows.size());
        row.SampleCount = trace.SampleCount();
    }
    auto model = std::make_unique<TraceHeaderModel>();
    model->Titles = m_columnTitles;
    model->SetRecords(std::move(rows));

    auto& table = Widget<Spreadsheet>("TheTable");
    QItemSelectionModel* const oldSelection = table.selectionModel();
    table.setModel(model.get());
    // The table makes a new selection model for each model and leaves the old one to its caller.
    delete oldSelection;
    // This destroys the previous model, which the table has let go of by now.
    m_headerModel = std::move(model);
    for (const int column : HiddenColumns)
        table.setColumnHidden(column, true);
    for (int column = 0; column < m_headerModel->columnCount(); ++column)
        table.setColumnWidth(column, TableColumnWidth);
}

void IndexViewer::NewPlotScene()
{
    const auto& view = Widget<QGraphicsView>("HeaderView");
    // The size is kept in members, so on_activeColumn can redraw without measuring again.
    m_viewWidth = view.width();
    m_viewHeight = view.height();
    ReplacePlotScene();
}

void IndexViewer::ReplacePlotScene()
{
    // The view takes the extent of the scene when it is given it, so it gets it only once it is drawn.
    Widget<QGraphicsView>("HeaderView").setScene(nullptr);
    m_plotScene = std::make_unique<QGraphicsScene>();
}

void IndexViewer::CollectPlotValues()
{
    m_plotValues.clear();
    m_plotMin = PlotValueLimit;
    m_plotMax = -PlotValueLimit;
    for (int row = 0; row < m_headerModel->rowCount(); ++row) {
        // The plot uses the cell's text, so it has the precision on display, and text that is no
        // number counts as 0.
        const double value = m_headerModel->index(row, m_plotColumn).data().toString().toDouble();
        m_plotMin = std::min(m_plotMin, value);
        m_plotMax = std::max(m_plotMax, value);
        m_plotValues.push_back(value);
    }
    // One trace, or a column of one value, has its dots in the middle.
    const auto count = static_cast<double>(m_plotValues.size());
    // The dots span the width between the margins: a width of 1020, a margin of 10 and 101 traces
    // give a step of 1000 / 100 = 10. The tests also keep both divisions from dividing by zero.
    m_xStep = count > 1 ? (m_viewWidth - 2.0 * m_plotMargin) / (count - 1) : 0;
    m_yScale = m_plotMax > m_plotMin ? (m_viewHeight - 2.0 * m_plotMargin) / (m_plotMax - m_plotMin) : 0;
}

void IndexViewer::DrawPlot()
{
    const double left = m_plotValues.size() > 1 ? m_plotMargin : (m_viewWidth - m_dotWidth) / 2.0;
    const double top = m_plotMax > m_plotMin ? m_plotMargin : (m_viewHeight - m_dotHeight) / 2.0;
    const QPen pen(Qt::red);
    const QBrush brush(Qt::red);
    for (std::size_t i = 0; i < m_plotValues.size(); ++i) {
        const double value = static_cast<float>(m_plotValues[i]);
        const int x = numerics::truncate_to<int>(static_cast<double>(i) * m_xStep + left);
        // Scene coordinates grow downwards, so the distance is taken from the maximum, and the
        // largest value lies at the top.
        const int y = numerics::truncate_to<int>((m_plotMax - value) * m_yScale + top);
        QGraphicsEllipseItem* const dot = m_plotScene->addEllipse(0, 0, m_dotWidth, m_dotHeight, pen, brush);
        dot->setPos(x, y);
    }
    Widget<QGraphicsView>("HeaderView").setScene(m_plotScene.get());
}

void IndexViewer::ChooseSortKey(int level, int entry)
{
    const std::vector<TraceHeaderKey>& keys = m_keyMap->Keys();
    // An entry outside the list, such as the -1 of an empty one, clears the level to None.
    LevelKey(*m_sortKeys, level) =
        entry >= 0 && entry < static_cast<int>(keys.size()) ? keys[entry] : TraceHeaderKey::None;
    // The table and the record list keep the old order until on_Sort runs.
    m_dataset->UpdateSortKeys(*m_sortKeys);
}

void IndexViewer::on_RecordCreation(int entry)
{
    m_sortKeys->Flag = RecordFlag{entry};
    m_dataset->UpdateSortKeys(*m_sortKeys);
}

void IndexViewer::on_RecordSelector(int entry)
{
    // A list without a selection reports -1.
    if (entry < 0)
        return;
    m_dataset->SeekRecord(entry + 1);
    ShowRecordTable();
    NewPlotScene();
    CollectPlotValues();
    DrawPlot();
}

void IndexViewer::on_Next_clicked()
{
    auto& selector = Widget<QComboBox>("RecordSelector");
    // Moving the selection is enough, as its signal runs on_RecordSelector. The index is tested
    // first because it is unset when nothing was loaded.
    if (m_index && selector.currentIndex() < RecordCount() - 1)
        selector.setCurrentIndex(selector.currentIndex() + 1);
}

void IndexViewer::on_Previous_clicked()
{
    auto& selector = Widget<QComboBox>("RecordSelector");
    if (m_index && selector.currentIndex() >= 1)
        selector.setCurrentIndex(selector.currentIndex() - 1);
}

void IndexViewer::on_Sort()
{
    // The new order comes first, because the record count and the labels follow from it.
    // FillRecordSelector blocks its signals, so the table and the plot are refreshed here by hand.
    m_dataset->SetSortKeys(*m_sortKeys);
    FillRecordSelector();
    ShowRecordTable();
    NewPlotScene();
    CollectPlotValues();
    DrawPlot();
}

void IndexViewer::on_Copy_clicked()
{
    QModelIndexList cells = Widget<Spreadsheet>("TheTable").SelectedIndexes();
    if (cells.isEmpty())
        return;
    // The order of selected cells is not that of the table, so they are sorted by row and then by
    // column.
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& one, const QModelIndex& other) {
        return std::pair(one.row(), one.column()) < std::pair(other.row(), other.column());
    });
    // The first row's cell count is taken as the width, which presumes a rectangular selection: 6
    // cells with 3 in the first row make 2 rows. It is at least 1, since `cells` is not empty.
    const auto width = static_cast<int>(std::ranges::count_if(
        cells, [row = cells.front().row()](const QModelIndex& cell) { return cell.row() == row; }));
    const int rows = static_cast<int>(cells.size()) / width;

    QString text;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) {
            text += cells[row * width + column].data().toString();
            text += column + 1 < width ? '\t' : '\n';
        }
    }
    QClipboard* const clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void IndexViewer::on_activeColumn(int column)
{
    // Only the plot changes; the record and its table stay.
    m_plotColumn = column;
    ReplacePlotScene();
    CollectPlotValues();
    DrawPlot();
}
