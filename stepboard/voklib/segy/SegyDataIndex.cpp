// Building the index of a SEG-Y dataset, sorting by it and selecting from it.
#include "base/Prompts.h"
#include "voklib/segy/IndexGeometry.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SortOrders.h"
#include "voklib/segy/TraceProgress.h"

#include <cmath>

QString SegyData::IndexFileName() const
{
    return m_indexPath.isEmpty() ? SegyIndex::IndexPath(DataFileName()) : m_indexPath;
}

bool SegyData::NeedIndexRows() const
{
    return ReadsThroughIndex() ||
           FailForFile(DeviceStatus::BadIndex, "the index has not been built or read for file: ");
}

/// Fills the index from the file. After a failure the dataset has no index, and the index file stays as it
/// was: the new one replaces it only once it is whole. Readers find that an earlier index was not built
/// from the data as they are now, and the index of a dataset that was appended to fits again once the file
/// is cut back.
bool SegyData::BuildIndex()
{
    m_selectedRecords.clear();
    if (!m_index->Build()) {
        m_index.reset();
        m_headerOnly = false;
        m_status = DeviceStatus::ReadFailed;
        return false;
    }
    m_writtenSinceIndexing = false;
    m_appendedRecords.clear();
    m_currentRecord = 1;
    m_currentTrace = 1;
    // A file that is being written stays at its end.
    return m_device->Mode() != OpenMode::Read || !m_device->IsOpen() || SeekFileTrace(0, 1, 1);
}

bool SegyData::SaveIndex()
{
    const bool saved = m_index->Write();
    m_status = saved ? DeviceStatus::Success : DeviceStatus::WriteFailed;
    return saved;
}

bool SegyData::AttachNewIndex(TraceHeaderKeyMap keys)
{
    if (!m_valid)
        return FailForFile(DeviceStatus::BadRequest, "a dataset that did not open cannot be indexed: ");
    HeaderKeys = std::move(keys);
    m_index = std::make_unique<SegyIndex>(*this);
    m_headerOnly = false;
    return true;
}

bool SegyData::RebuildIndex(TraceHeaderKeyMap keys)
{
    Order = SortOrder::TraceNumber;
    return AttachNewIndex(std::move(keys)) && WriteIndex();
}

bool SegyData::RebuildIndexRows()
{
    SegyIndexFile kept;
    kept.Properties.Description = Description();
    if (!kept.ReadHeader(Console(), IndexFileName()))
        return false;
    // Ordinary traces say their sampling and start themselves, and a file rewritten to the same size may
    // have changed them; what other kinds of data hold there, only the index says.
    const int samples = SamplesPerTrace;
    const float interval = SampleInterval;
    Description() = kept.Properties.Description;
    if (Kind == DatasetKind::Seismic) {
        SampleInterval = interval;
        SetSamplesPerTrace(samples);
        if (SeismicTrace first; TotalTraces > 0 && ReadTraceAt(first, 1, 1))
            StartValue = first.Header.StartTime;
    } else {
        SetSamplesPerTrace(SamplesPerTrace);
    }
    const DatasetDescription before = Description();
    if (!RebuildIndex(kept.Keys))
        return false;
    // What a writer added to the ranges that the traces give, such as the frequencies of a map.
    Ranges = before.Ranges;
    MaximumAbsoluteAmplitude = before.MaximumAbsoluteAmplitude;
    Order = before.Order;
    return WriteIndex();
}

bool SegyData::CreateIndex(TraceHeaderKeyMap keys)
{
    if (!AttachNewIndex(std::move(keys)))
        return false;
    m_index->ResetHeaderRanges();
    m_currentRecord = 1;
    m_currentTrace = 1;
    return true;
}

bool SegyData::WriteIndex()
{
    if (!IsIndexed() || m_headerOnly)
        return NeedIndexRows();
    const bool isCurrent = m_index->HasRows() && !m_writtenSinceIndexing;
    return (isCurrent || BuildIndex()) && SaveIndex();
}

void SegyData::RemoveIndexFile()
{
    // A data file that is named like an index is not one.
    if (IsIndexed() && !m_indexPath.isEmpty())
        QFile::remove(m_indexPath);
    else if (IsIndexed() && SegyIndex::DataPath(DataFileName()) == DataFileName())
        SegyIndex::RemoveFiles(DataFileName());
    m_index.reset();
    m_headerOnly = false;
    m_selectedRecords.clear();
}

bool SegyData::BackupIndex() { return NeedIndexRows() && m_index->WriteBackup(); }

bool SegyData::RestoreIndex()
{
    if (!NeedIndexRows())
        return false;
    const bool restored = m_index->RestoreBackup();
    m_status = restored ? DeviceStatus::Success : DeviceStatus::BadIndex;
    return restored;
}

void SegyData::UpdateSortKeys(DataSortKeys keys) { static_cast<void>(LoadSortValues(keys)); }

bool SegyData::LoadSortValues(DataSortKeys keys)
{
    if (!ReadsThroughIndex())
        return true;
    const TraceProgress progress(Console(), "Updating data sort keys....", TotalTraces);
    return m_index->LoadSortValues(keys) ||
           FailForFile(DeviceStatus::BadIndex, "the rows of the index cannot be read for file: ");
}

// An index that is still empty is sorted by these keys when it is filled.
bool SegyData::SetSortKeys(DataSortKeys keys)
{
    m_sortedOnOpening = false;
    if (!IsIndexed() || m_headerOnly)
        return NeedIndexRows();
    SortKeys = keys;
    if (!ReadsThroughIndex())
        return true;

    if (!LoadSortValues(keys))
        return false;
    if (!m_index->SetSortKeys(keys)) {
        m_status = DeviceStatus::BadIndex;
        return false;
    }
    m_wholeRecords.reset();
    m_supergathersWithin.reset();
    Records += static_cast<int>(m_appendedRecords.size());
    m_currentRecord = 1;
    m_currentTrace = 1;
    return true;
}

namespace {

/// Which traces a read within limits sorts. A record passes where its first trace passes, and its other
/// traces agree with that one within the sort's tolerance: a record of traces that agree so but lie on
/// both sides of a limit passes or fails whole, as its first trace does, so every trace that lies that
/// close to what the limits take is sorted too. Of two such traces that differ, one at least is no whole
/// number: where the traces that pass and those close to them are whole numbers, as header values nearly
/// always are, no trace outside the limits is sorted.
class TracesWithinLimits
{
public:
    explicit TracesWithinLimits(const std::array<RangeLimit, SortLevelCount>& limits) : m_limits(limits) {}

    /// The traces that pass, and those close to what passes that are not whole numbers. Notes whether the
    /// others close to it may share a record with one kept.
    bool Keeps(const std::array<double, SortLevelCount>& values)
    {
        bool passes = true, whole = true;
        for (int level = 0; level < SortLevelCount; ++level) {
            if (m_limits[level].Limited) {
                passes = passes && m_limits[level].ContainsInGroup(values[level]);
                whole = whole && std::trunc(values[level]) == values[level];
            }
        }
        if (passes) {
            m_keptFraction = m_keptFraction || !whole;
            return true;
        }
        if (!IsClose(values))
            return false;
        m_wholeLeft = m_wholeLeft || whole;
        m_keptFraction = m_keptFraction || !whole;
        return !whole;
    }
    /// Whether a trace left out may belong to a record of those kept.
    bool LeftOutMayJoin() const { return m_wholeLeft && m_keptFraction; }
    /// The traces that pass and all those close to what passes.
    bool KeepsAllClose(const std::array<double, SortLevelCount>& values) const { return IsClose(values); }

private:
    bool IsClose(const std::array<double, SortLevelCount>& values) const
    {
        for (int level = 0; level < SortLevelCount; ++level) {
            if (m_limits[level].Limited &&
                !m_limits[level].ContainsInGroupWithin(values[level], SortTolerance))
                return false;
        }
        return true;
    }

    std::array<RangeLimit, SortLevelCount> m_limits;
    bool m_wholeLeft = false;
    bool m_keptFraction = false;
};

} // namespace

bool SegyData::SetSortKeysWithinLimits(DataSortKeys keys)
{
    m_sortedOnOpening = false;
    std::array<RangeLimit, SortLevelCount> limits{};
    bool limited = false;
    for (int level = 0; level < std::min(RecordLevelCount(keys.Flag), SortLevelCount); ++level) {
        limits[level] = RangeLimits[level];
        limited = limited || limits[level].Limited;
    }
    if (!limited || !ReadsThroughIndex() || !m_appendedRecords.empty())
        return SetSortKeys(keys);
    // The order that the index file holds is what a sort by its keys gives, and the limits find their
    // records in it by a search; supergathers move the values, and are sorted again whatever the order.
    if (m_index->IsFileOrderBy(keys) && !CreateSupergathers) {
        SortKeys = keys;
        m_currentRecord = 1;
        m_currentTrace = 1;
        return true;
    }
    const bool sameOrder = keys == SortKeys && !m_index->IsPartialOrder();
    const int records = Records;
    SortKeys = keys;
    // Supergathers are made of the values snapped to their groups, and their records pass or fail by
    // those: the traces are tested as they will be snapped.
    const int snappedLevels = CreateSupergathers ? SegyIndex::SupergatherLevelCount(keys) : 0;
    const auto asTested = [&](std::array<double, SortLevelCount> values) {
        for (int level = 0; level < snappedLevels; ++level) {
            if (limits[level].GroupSize > 1 && keys.Keys()[level] != TraceHeaderKey::None)
                values[level] = limits[level].SnapToGroup(values[level]);
        }
        return values;
    };
    TracesWithinLimits within(limits);
    bool sorted =
        m_index->SortTracesKept(keys, [&](const auto& values) { return within.Keeps(asTested(values)); });
    if (sorted && within.LeftOutMayJoin())
        sorted = m_index->SortTracesKept(
            keys, [&](const auto& values) { return within.KeepsAllClose(asTested(values)); });
    if (!sorted) {
        m_status = DeviceStatus::BadIndex;
        return false;
    }
    m_wholeRecords = sameOrder ? std::optional(records) : std::nullopt;
    m_supergathersWithin = CreateSupergathers ? std::optional(RangeLimits) : std::nullopt;
    m_currentRecord = 1;
    m_currentTrace = 1;
    return true;
}

bool SegyData::SortRecords(SortOrder order)
{
    Order = order;
    const std::optional<DataSortKeys> keys = SortKeysOf(order, *this, Console());
    return keys && SetSortKeys(*keys);
}

int SegyData::CountRecords(SortOrder order)
{
    const char* error = nullptr;
    if (!ReadsThroughIndex())
        error = "this dataset is not indexed. The crossline count cannot be determined.";
    else if (order == SortOrder::Cmp && Is3D())
        error = "this is a 3D dataset. It needs to be sorted by inline or crossline.";
    else if (order != SortOrder::Cmp && !Is3D())
        error = "this is a 2D dataset. It needs to be sorted by cmp.";
    if (error) {
        Console()->Error(error, true);
        return 0;
    }

    const std::optional<DataSortKeys> keys = SortKeysOf(order, *this, Console());
    if (!keys)
        return 0;
    const std::optional<int> records = m_index->CountRecords(*keys);
    if (!records) {
        m_status = DeviceStatus::BadIndex;
        return 0;
    }
    return *records;
}

int SegyData::NumberOfRecords() const
{
    return m_selectedRecords.empty() ? Records : static_cast<int>(m_selectedRecords.size());
}

std::optional<bool> SegyData::RecordPassesLimits(int record) const
{
    const std::optional<RecordPositions> positions = m_index->PositionsOf(record);
    if (!positions)
        return std::nullopt;
    const int first = m_index->TraceAt(positions->First);
    for (int level = 0; level < RecordLevelCount(SortKeys.Flag); ++level) {
        if (!RangeLimits[level].Limited)
            continue;
        const std::optional<double> value = m_index->SortValue(first, level);
        if (!value)
            return std::nullopt;
        if (!RangeLimits[level].ContainsInGroup(*value))
            return false;
    }
    return true;
}

// Records in file order come in the order of the first level's values, so those that can pass its limit
// are one run of them: a value whose group reaches the range lies at most a group beyond it. Each record
// of the run is then tested as any other.
std::optional<std::pair<int, int>> SegyData::RecordsInReach() const
{
    const int records = m_index->RecordCount();
    const RangeLimit& limit = RangeLimits[0];
    if (!m_index->IsInFileOrder() || RecordLevelCount(SortKeys.Flag) < 1 || !limit.Limited ||
        !std::isfinite(limit.Minimum) || !std::isfinite(limit.Maximum))
        return std::pair(1, records);
    const double reach = std::max(limit.GroupSize, 1) + 1 + SortTolerance;
    bool read = true;
    const auto firstValue = [&](int record) {
        const std::optional<RecordPositions> positions = m_index->PositionsOf(record);
        const std::optional<double> value =
            positions ? m_index->SortValue(m_index->TraceAt(positions->First), 0) : std::nullopt;
        read = read && value.has_value();
        return value.value_or(0.0);
    };
    // The first record whose value is not below `value`.
    const auto firstFrom = [&](double value, bool orEqual) {
        int low = 1, high = records + 1;
        while (low < high && read) {
            const int middle = low + (high - low) / 2;
            const double at = firstValue(middle);
            if (at < value || (orEqual && at == value))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const int first = firstFrom(limit.Minimum - reach, false);
    const int last = firstFrom(limit.Maximum + reach, true) - 1;
    if (!read)
        return std::nullopt;
    return std::pair(first, last);
}

bool SegyData::ApplyRangeLimits()
{
    m_selectedRecords.clear();
    if (!NeedIndexRows())
        return false;
    // Supergathers join the dataset's records, and are counted apart from them.
    const int datasetRecords = Records;
    const bool ofSomeTraces = CreateSupergathers && m_index->IsPartialOrder() && m_supergathersWithin &&
                              *m_supergathersWithin == RangeLimits;
    if (CreateSupergathers && !m_index->FormSupergathers(ofSomeTraces))
        return FailForFile(DeviceStatus::BadIndex, "the rows of the index cannot be read for file: ");
    const std::optional<std::pair<int, int>> reach = RecordsInReach();
    if (!reach)
        return FailForFile(DeviceStatus::BadIndex, "the rows of the index cannot be read for file: ");
    for (int record = reach->first; record <= reach->second; ++record) {
        const std::optional<bool> passes = RecordPassesLimits(record);
        if (!passes) {
            m_selectedRecords.clear();
            return FailForFile(DeviceStatus::BadIndex,
                               "the index cannot be read where it lists the records of file: ");
        }
        if (*passes)
            m_selectedRecords.push_back(record);
    }

    Console()->Message("");
    if (m_selectedRecords.empty()) {
        Console()->Error("range limiting parameters have resulted in no records being input into processing.",
                         true);
    } else if (ofSomeTraces) {
        Console()->Message(
            QString("Based on range limiting settings, a total of %1 supergathers from the input "
                    "dataset will be processed; %2 of its traces, outside the limits, were "
                    "left out before the sort.")
                .arg(NumberOfRecords())
                .arg(m_index->Rows().RowCount() - m_index->TraceCount()));
    } else if (CreateSupergathers) {
        Console()->Message(QString("Based on range limiting settings, a total of %1 out of %2 supergathers, "
                                   "joined from the %3 records of the input dataset, will be processed.")
                               .arg(NumberOfRecords())
                               .arg(Records)
                               .arg(datasetRecords));
    } else if (!m_index->IsPartialOrder() || m_wholeRecords) {
        Console()->Message(
            QString(
                "Based on range limiting settings, a total of %1 out of %2 records from the input dataset will be processed.")
                .arg(NumberOfRecords())
                .arg(m_index->IsPartialOrder() ? *m_wholeRecords : Records));
    } else {
        // The records of the traces that no limit could pass were never sorted, nor counted.
        Console()->Message(
            QString("Based on range limiting settings, a total of %1 records from the input "
                    "dataset will be processed; %2 of its traces, outside the limits, were left "
                    "out before the sort.")
                .arg(NumberOfRecords())
                .arg(m_index->Rows().RowCount() - m_index->TraceCount()));
    }
    Console()->Message("");
    return !m_selectedRecords.empty();
}

bool SegyData::ComputeCmpCoordinates()
{
    if (!NeedIndexRows())
        return false;
    const BusyCursor busy;
    return m_index->ChangeRows(CmpsAtMidpoints(m_index->Keys())) && SaveIndex();
}

bool SegyData::UpdateIndexGeometry()
{
    if (!NeedIndexRows())
        return false;
    if (TotalTraces > 0 && !ZeroOffsetGeometry && (Grid.LineSpacing == 0 || Grid.LocationSpacing == 0))
        return FailForFile(DeviceStatus::BadRequest,
                           "the geometry cannot be updated without the bin sizes of file: ");
    const BusyCursor busy;
    return m_index->ChangeRows(DerivedStations(m_index->Keys(), *this)) && SaveIndex();
}
