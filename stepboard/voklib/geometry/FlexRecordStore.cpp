// The records of a flex locations file in memory: loading, the selections of the bin fold limit, and the
// index by which the bins of a trace are found.
#include "base/VokConsole.h"
#include "numerics/CheckedConversion.h"
#include "numerics/HeapSort.h"
#include "voklib/geometry/FlexLocations.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

#include <climits>
#include <cmath>
#include <new>

// Loads flex records into one buffer and then works on m_records, a list of pointers into it that
// is sorted, thinned and indexed while the records stay put. The usual path is ReadRecords, then
// FlexSort or FlexOffsetSort to limit the records of each bin, then FlexReSort and BuildBinIndex,
// after which CountBinRecords and GetBinRecords answer for one bin. The index holds positions in
// m_records, so it counts on the order that FlexReSort gives, and loading, removing or re-sorting
// drops it. BuildBinIndex and LookupBin both measure from the first line and location in
// FileHeader, so those must not change between them.
struct FlexLocations::BinIndex
{
    int Rows = 0;
    int Columns = 0;
    // Positions in m_records of the first and last record of each cell, both inclusive. A cell
    // without records holds -1.
    std::vector<int> First;
    std::vector<int> Last;

    bool Holds(int row, int column) const
    {
        return row >= 0 && row < Rows && column >= 0 && column < Columns;
    }
    // Cells lie row by row: with 10 columns, row 2 and column 3 give 23. Check Holds first, since
    // a column out of range would land in another row.
    int Cell(int row, int column) const { return row * Columns + column; }
};

namespace {

/// Sorting and grouping keys, compared numerically.
using Key = double (*)(const FlexRecord&);

// Integers of 32 bits and floats both fit a double exactly, so one key type serves all fields
// without rounding two different values together.
double TraceIdKey(const FlexRecord& record) { return record.TraceId; }
double FlexFlagKey(const FlexRecord& record) { return record.FlexFlag; }
double CmpLineKey(const FlexRecord& record) { return record.CmpLine; }
double CmpLocationKey(const FlexRecord& record) { return record.CmpLocation; }
double BinLineKey(const FlexRecord& record) { return record.BinLine; }
double BinLocationKey(const FlexRecord& record) { return record.BinLocation; }
double CentreDistanceKey(const FlexRecord& record) { return record.CentreDistance; }
double EdgeDistanceKey(const FlexRecord& record) { return record.EdgeDistance; }
double OffsetKey(const FlexRecord& record) { return record.Offset; }

// Sorts ascending by the first key and uses each later one only to settle ties. Records equal in
// all keys have no promised order. Only the pointers move.
void SortBy(std::vector<FlexRecord*>& records, const std::vector<Key>& keys)
{
    numerics::heap_sort_pointers(records, [&](const FlexRecord* first, const FlexRecord* second) {
        for (const Key key : keys) {
            if (key(*first) < key(*second))
                return -1;
            if (key(*first) > key(*second))
                return 1;
        }
        return 0;
    });
}

Key DistanceKey(bool useEdgeDistance) { return useEdgeDistance ? EdgeDistanceKey : CentreDistanceKey; }

/// Toward zero, in single precision, as the file's grid is laid out.
int GridStep(float difference, float increment) { return numerics::truncate_to(difference / increment); }

} // namespace

// Both are defined here, where BinIndex is complete, because destroying the m_index pointer needs
// the full type.
FlexLocations::FlexLocations() = default;
FlexLocations::~FlexLocations() = default;

// Replaces the records in memory with those of the open file. After a failed read or check
// m_records is left empty, so no later step works on part of a file.
bool FlexLocations::ReadRecords()
{
    const std::scoped_lock lock(m_fileLock);
    if (!m_stream)
        return Fail(" ReadRecords: The data stream object is null.");
    const std::int32_t count = FileHeader.RecordCount;
    // Tested before memory is taken, so a damaged header cannot ask for more records than the file
    // has room for.
    if (count < 0 || count > WholeRecordsInFile()) {
        return Fail(QString("The flex file %1 holds %2 whole records, not the %3 that its header states.")
                        .arg(Printable(m_file->fileName()), QString::number(WholeRecordsInFile()),
                             QString::number(count)));
    }
    // These pointers lead into the buffer that is refilled below, so they go first.
    m_records.clear();
    m_index.reset();
    try {
        // The buffer gets its full size at once and does not grow in the loop; growing would move
        // the records and leave the pointers in m_records dangling.
        m_recordBuffer.assign(static_cast<std::size_t>(count), FlexRecord());
        m_records.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        m_recordBuffer.clear();
        return Fail(QString("*** Error *** - Unable to allocate space for  %1 flex records ").arg(count));
    }

    VokConsole& console = FlexConsole();
    if (DebugReport)
        console.Message(QString("Preparing to read  %1 flex records from file...").arg(count));
    console.InitProgress("Reading flex records from file...", count / 1000, false);
    m_file->seek(BeginRecords);
    for (std::int32_t record = 0; record < count; ++record) {
        m_recordBuffer[static_cast<std::size_t>(record)] = ReadFlexRecord(*m_stream);
        m_records.push_back(&m_recordBuffer[static_cast<std::size_t>(record)]);
        // At every thousandth record the bar moves and waiting Qt events are handled, so the
        // window still responds during a long load.
        if (record % 1000 == 0) {
            console.UpdateProgress(record / 1000);
            QCoreApplication::processEvents();
        }
    }
    console.ClearProgress();
    if (StreamFailed("read")) {
        m_records.clear();
        return false;
    }
    // Comes after the stream test, as a failed read leaves zeros that would be reported here as a
    // misfit.
    if (const QString problem = MisfitRecord(); !problem.isEmpty()) {
        m_records.clear();
        return Fail(problem + "  Please remake the file.");
    }
    if (DebugReport) {
        console.Message(" All flex records read from file.");
        ReportRanges("After ReadRecords");
        ReportFlexRanges("After ReadRecords");
    }
    return true;
}

// A record's own bin lies within the range of the header, which the records gave it, and a bin is a CMP
// line and location that a trace header holds: else the file was changed since it was written.
QString FlexLocations::MisfitRecord() const
{
    constexpr double largestExactLine =
        16'777'216; // 2^24, the largest whole number that a float holds exactly
    const FlexFileHeader& header = FileHeader;
    for (std::size_t record = 0; record < m_recordBuffer.size(); ++record) {
        const FlexRecord& flex = m_recordBuffer[record];
        const QString where = QString("%1, the record at byte %2: ")
                                  .arg(Printable(m_file->fileName()))
                                  .arg(BeginRecords + static_cast<qint64>(record) * RecordSize);
        if (flex.CmpLine < header.FirstCMPLine || flex.CmpLine > header.LastCMPLine)
            return where + QString("its CMP line %1 lies outside the lines %2 to %3 that the header gives.")
                               .arg(flex.CmpLine)
                               .arg(header.FirstCMPLine)
                               .arg(header.LastCMPLine);
        // The line is widened before std::abs, because the lowest 32-bit integer has no positive
        // counterpart. GetBinRecords returns lines as floats, and 16777217 would come back as
        // 16777216. Locations that are not finite could be neither ordered nor truncated.
        if (std::abs(static_cast<double>(flex.BinLine)) > largestExactLine ||
            !std::isfinite(flex.BinLocation) || !std::isfinite(flex.CmpLocation))
            return where + QString("its bin, line %1, location %2, is none that a trace header holds.")
                               .arg(flex.BinLine)
                               .arg(flex.BinLocation);
    }
    return {};
}

// Replaces each offset with the number of its interval, so that FlexOffsetSort can group by equal
// values. With an interval of 50, 120 becomes 2 and -10 becomes -1, where truncation would put -10
// in with 0. The interval must not be 0, and a second call would divide again.
void FlexLocations::QuantizeOffsets(float interval)
{
    for (FlexRecord* record : m_records)
        record->Offset = std::floor(record->Offset / interval);
}

// Keeps the first records of each group, up to limit. The records must already be sorted by the
// group keys, as only neighbours are compared, and there must be at least one. The keys are bin
// line and location, and with a keyCount of 3 also the offset.
void FlexLocations::SelectRecords(int keyCount, int limit, bool keepOwnBins, const QString& label)
{
    const std::array<Key, 3> allGroupKeys = {BinLineKey, BinLocationKey, OffsetKey};
    const std::span<const Key> groupKeys(allGroupKeys.data(), static_cast<std::size_t>(keyCount));
    const auto sameGroup = [&](const FlexRecord& first, const FlexRecord& second) {
        return std::ranges::all_of(groupKeys, [&](Key key) { return key(first) == key(second); });
    };

    const std::size_t count = m_records.size();
    std::vector<bool> keep(count, false);
    VokConsole& console = FlexConsole();
    const std::size_t progressStep = std::max<std::size_t>(count / 100, 1);
    keep[0] = true;
    int run = 1;
    for (std::size_t i = 1; i < count; ++i) {
        if (sameGroup(*m_records[i], *m_records[i - 1])) {
            // With a limit of 2 and four records in a group, run is 1, 2 and 3 at the second to
            // fourth, so only the second joins the first. Under keepOwnBins a record with FlexFlag
            // 0 stays even beyond the limit, yet it still counts in the run.
            keep[i] = run < limit || (keepOwnBins && m_records[i]->FlexFlag == 0);
            ++run;
        } else {
            keep[i] = true;
            run = 1;
        }
        // Only the selection by offset has opened a progress bar. progressStep is at least 1,
        // which keeps the remainder defined for fewer than 100 records.
        if (keyCount == 3 && i % progressStep == 0)
            console.UpdateProgress(static_cast<int>(i / progressStep));
    }
    if (DebugReport) {
        ReportRanges(label);
        ReportFlexRanges(label);
    }
    RemoveRecords(keep);
}

// Closes the gaps in place: keep of yes, no, yes, yes moves records 2 and 3 to places 1 and 2. The
// first record stays whatever its flag says, and those beyond the end of keep are dropped. The
// buffer keeps them all.
void FlexLocations::RemoveRecords(const std::vector<bool>& keep)
{
    std::size_t kept = m_records.empty() ? 0 : 1;
    for (std::size_t i = 1; i < m_records.size(); ++i) {
        if (i < keep.size() && keep[i])
            m_records[kept++] = m_records[i];
    }
    m_records.resize(kept);
    // The positions have shifted, so an index built earlier would point at the wrong records.
    m_index.reset();
    if (DebugReport) {
        ReportRanges("After RemoveRecords");
        ReportFlexRanges("After RemoveRecords");
    }
}

// Limits each bin to maximumFold records, the nearest first. A maximumFold below 1 means no limit
// and leaves the order as it was. Otherwise the records end up in order of flex bin, so FlexReSort
// is needed before BuildBinIndex.
bool FlexLocations::FlexSort(bool useEdgeDistance, bool removeNonFlex, int maximumFold)
{
    if (m_records.size() < 2)
        return false;
    if (maximumFold < 1)
        return true;
    // Without the flag as a key, distance alone decides which records stay. With it, lower flags
    // come first in each bin and use up the fold before the others.
    if (removeNonFlex)
        SortBy(m_records, {BinLineKey, BinLocationKey, DistanceKey(useEdgeDistance)});
    else
        SortBy(m_records, {BinLineKey, BinLocationKey, FlexFlagKey, DistanceKey(useEdgeDistance)});
    SelectRecords(2, maximumFold, !removeNonFlex, "After FlexSort");
    return true;
}

// Limits each offset group within a bin to perOffsetInterval records, the nearest first. Offsets
// group only when exactly equal, hence QuantizeOffsets beforehand. Unlike FlexSort, it sorts even
// when no limit is asked for.
bool FlexLocations::FlexOffsetSort(bool useEdgeDistance, int perOffsetInterval)
{
    if (m_records.size() < 2)
        return false;
    SortBy(m_records, {BinLineKey, BinLocationKey, OffsetKey, DistanceKey(useEdgeDistance)});
    if (perOffsetInterval < 1)
        return true;
    VokConsole& console = FlexConsole();
    console.ClearProgress();
    // Matches the steps that SelectRecords reports: 40 records give 40 steps, and 1000 records
    // give 100 steps of ten.
    const int steps = m_records.size() <= 100 ? static_cast<int>(m_records.size()) : 100;
    console.InitProgress("Selecting required number of trace(s) per offset...", steps, false);
    SelectRecords(3, perOffsetInterval, false, "After FlexOffsetSort");
    console.ClearProgress();
    return true;
}

bool FlexLocations::FlexReSort()
{
    if (m_records.size() < 2)
        return false;
    SortBy(m_records, {CmpLineKey, CmpLocationKey, TraceIdKey});
    m_index.reset();
    if (DebugReport) {
        ReportRanges("After FlexReSort");
        ReportFlexRanges("After FlexReSort");
    }
    return true;
}

bool FlexLocations::BuildBinIndex()
{
    constexpr double mostCells = 1 << 26;
    // With no records the index stays at 0 rows and columns, so Holds refuses every lookup and no
    // special case is needed.
    m_index = std::make_unique<BinIndex>();
    if (m_records.empty())
        return true;

    const FlexFileHeader& header = FileHeader;
    const float lineStep = FileInfo.InlineIncrement;
    const float locationStep = FileInfo.CrosslineIncrement;
    // Numbers from the file may lie anywhere, so their differences are taken in double.
    const auto span = [](double from, double to) { return static_cast<float>(to - from); };
    const double rows = span(header.FirstCMPLine, header.LastCMPLine) / lineStep + 1.5;
    const double columns = span(header.FirstCMPLocation, header.LastCMPLocation) / locationStep + 1.5;
    // The negated form also refuses NaN, which 0 / 0 gives when the increment is 0, and infinity
    // fails the cell limit. At 2^26 cells, First and Last take 256 MiB each with 4-byte integers.
    if (!(rows >= 1 && columns >= 1 && std::trunc(rows) * std::trunc(columns) <= mostCells)) {
        m_index.reset();
        return Fail(
            QString("The flex file %1 has no usable bin grid: lines %2 to %3 by %4, locations %5 to %6 "
                    "by %7.")
                .arg(Printable(m_file ? m_file->fileName() : FlexFileName()),
                     QString::number(header.FirstCMPLine), QString::number(header.LastCMPLine),
                     QString::number(lineStep), QString::number(header.FirstCMPLocation),
                     QString::number(header.LastCMPLocation), QString::number(locationStep)));
    }
    BinIndex& index = *m_index;
    index.Rows = numerics::truncate_to(rows);
    index.Columns = numerics::truncate_to(columns);
    index.First.assign(static_cast<std::size_t>(index.Rows) * index.Columns, -1);
    index.Last = index.First;

    // Gives the cell of a record, or none if it falls outside the grid; store then ignores it. The
    // location is truncated first because FirstCMPLocation was truncated too.
    const auto cellOf = [&](const FlexRecord& record) -> std::optional<int> {
        const int row = GridStep(span(header.FirstCMPLine, record.CmpLine), lineStep);
        const int column =
            GridStep(span(header.FirstCMPLocation, numerics::truncate_to(record.CmpLocation)), locationStep);
        return index.Holds(row, column) ? std::optional(index.Cell(row, column)) : std::nullopt;
    };
    const auto store = [](std::vector<int>& cells, std::optional<int> cell, int position) {
        if (cell)
            cells[static_cast<std::size_t>(*cell)] = position;
    };

    store(index.First, cellOf(*m_records[0]), 0);
    // Each change of bin ends one run and begins the next. If positions 0 to 2 are one bin and 3
    // to 4 another, then at 3 the first bin gets Last 2 and the second gets First 3.
    for (std::size_t i = 1; i < m_records.size(); ++i) {
        const FlexRecord& record = *m_records[i];
        const FlexRecord& previous = *m_records[i - 1];
        if (record.CmpLine != previous.CmpLine ||
            numerics::truncate_to(record.CmpLocation) != numerics::truncate_to(previous.CmpLocation)) {
            store(index.Last, cellOf(previous), static_cast<int>(i - 1));
            store(index.First, cellOf(record), static_cast<int>(i));
        }
    }
    // No change of bin follows the last run, so its end is set here.
    store(index.Last, cellOf(*m_records.back()), static_cast<int>(m_records.size() - 1));
    return true;
}

std::optional<FlexLocations::BinPosition> FlexLocations::LookupBin(float line, float location) const
{
    if (!m_index)
        return std::nullopt;
    const float lineStep = FileInfo.InlineIncrement;
    const float locationStep = FileInfo.CrosslineIncrement;
    const float lineSteps = (line - static_cast<float>(FileHeader.FirstCMPLine)) / lineStep;
    const float locationSteps = (location - static_cast<float>(FileHeader.FirstCMPLocation)) / locationStep;
    const int row = numerics::truncate_to(static_cast<double>(lineSteps) + 0.5);
    const int column = numerics::truncate_to(static_cast<double>(locationSteps) + 0.5);
    if (!m_index->Holds(row, column))
        return std::nullopt;
    return BinPosition{row, column};
}

// Positions 3 to 4 count as 2 records. The result is 0 for an empty bin, a bin outside the grid
// and a missing index alike.
int FlexLocations::CountBinRecords(float line, float location) const
{
    const std::optional<BinPosition> bin = LookupBin(line, location);
    if (!bin)
        return 0;
    const int cell = m_index->Cell(bin->Row, bin->Column);
    const int first = m_index->First[static_cast<std::size_t>(cell)];
    return first < 0 ? 0 : m_index->Last[static_cast<std::size_t>(cell)] - first + 1;
}

// Collects the flex bins that one trace reaches from a CMP bin. Both lists are cleared first, even
// if the result is false. True with empty lists means that the bin has records but none of this
// trace.
bool FlexLocations::GetBinRecords(float line, float location, int traceId, std::vector<float>& lines,
                                  std::vector<float>& locations) const
{
    lines.clear();
    locations.clear();
    const std::optional<BinPosition> bin = LookupBin(line, location);
    if (!bin)
        return false;
    const int cell = m_index->Cell(bin->Row, bin->Column);
    const int first = m_index->First[static_cast<std::size_t>(cell)];
    const int last = m_index->Last[static_cast<std::size_t>(cell)];
    if (first < 0 || first >= std::ssize(m_records))
        return false;
    for (int position = first; position <= std::min<int>(last, static_cast<int>(m_records.size()) - 1);
         ++position) {
        const FlexRecord& record = *m_records[static_cast<std::size_t>(position)];
        if (record.TraceId == traceId) {
            lines.push_back(static_cast<float>(record.BinLine));
            locations.push_back(record.BinLocation);
        }
    }
    return true;
}

// Does more than report: it sets the CMP ranges in FileHeader anew from the records still in
// m_records, and BuildBinIndex later sizes its grid by them. An empty label leaves out the message
// but not the change.
void FlexLocations::ReportRanges(const QString& label)
{
    FlexFileHeader& header = FileHeader;
    header.FirstCMPLine = header.FirstCMPLocation = INT_MAX;
    header.LastCMPLine = header.LastCMPLocation = INT_MIN;
    for (const FlexRecord* record : m_records) {
        const int location = numerics::truncate_to(record->CmpLocation);
        header.FirstCMPLine = std::min(header.FirstCMPLine, record->CmpLine);
        header.LastCMPLine = std::max(header.LastCMPLine, record->CmpLine);
        header.FirstCMPLocation = std::min(header.FirstCMPLocation, location);
        header.LastCMPLocation = std::max(header.LastCMPLocation, location);
    }
    if (!label.isEmpty()) {
        FlexConsole().Message(label +
                              QString(": Line number range %1 to %2.  Location number range %3 to %4 .")
                                  .arg(header.FirstCMPLine)
                                  .arg(header.LastCMPLine)
                                  .arg(header.FirstCMPLocation)
                                  .arg(header.LastCMPLocation));
    }
}

// Works on local ranges and leaves FileHeader alone, unlike ReportRanges. An empty label leaves
// out the summary, but the single records are still listed.
void FlexLocations::ReportFlexRanges(const QString& label)
{
    // Just the first 500 records are listed, while the ranges take in all of them.
    constexpr std::size_t shownRecords = 500;
    int firstLine = INT_MAX;
    int lastLine = INT_MIN;
    int firstLocation = INT_MAX;
    int lastLocation = INT_MIN;
    VokConsole& console = FlexConsole();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const FlexRecord& record = *m_records[i];
        const int location = numerics::truncate_to(record.BinLocation);
        firstLine = std::min(firstLine, record.BinLine);
        lastLine = std::max(lastLine, record.BinLine);
        firstLocation = std::min(firstLocation, location);
        lastLocation = std::max(lastLocation, location);
        if (i < shownRecords) {
            console.Message(label + QString(": Flex line %1 Flex loc  %2 Offset %3")
                                        .arg(record.BinLine)
                                        .arg(location)
                                        .arg(record.Offset, 0, 'g'));
        }
    }
    if (!label.isEmpty()) {
        console.Message(label +
                        QString(": Flex line number range %1 to %2.   Flex location number range %3 to %4 .")
                            .arg(firstLine)
                            .arg(lastLine)
                            .arg(firstLocation)
                            .arg(lastLocation));
    }
}
