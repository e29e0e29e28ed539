#include "voklib/segy/SegyIndexFile.h"

#include "base/FileWriting.h"
#include "base/JobCommit.h"
#include "base/OwnFiles.h"
#include "base/VokConsole.h"
#include "voklib/devices/DiskDevice.h"
#include "voklib/devices/FileCalls.h"
#include "voklib/segy/TraceProgress.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <limits>
#include <list>
#include <mutex>

namespace {

constexpr qint32 IndexFileType = 1005;
constexpr qint32 BackupFileType = 1006;
constexpr int FirstVersionWithFormatVersion = 2;
constexpr int FirstVersionWithReserves = 5;
constexpr int OldestVersionWithRows = 10;
constexpr int FirstVersionWithDataStamp = IndexProperties::FirstVersionWithDataStamp;
constexpr int FirstVersionWithFileOrder = IndexProperties::FirstVersionWithFileOrder;
constexpr int FirstVersionWithStoredOrder = IndexProperties::FirstVersionWithStoredOrder;
/// A backup is laid out as it was before the index said whether its rows are in order.
constexpr int BackupVersion = 13;
constexpr int CellSize = index_cells::Size;
constexpr int RecordStartSize = sizeof(std::int32_t);
constexpr int OrderEntrySize = sizeof(std::int32_t);
/// The traces of a stored order that are read from the file at once, and written at once.
constexpr int OrderEntriesPerBlock = 1 << 12;

/// A run of appended traces begins with a head of this size: its counts, the size of the description that
/// ends it, the data file that it describes and a checksum, between two signatures.
constexpr int SegmentHeadSize = 64;
constexpr quint32 SegmentSignature = 0x53424150;
/// Of a run that carries its own order; its head also holds the count of the records it touched.
constexpr quint32 SortedSegmentSignature = 0x53425352;
constexpr int TouchedRecordSize = 3 * sizeof(std::int32_t);
constexpr int ListEntrySize = sizeof(std::int32_t);
/// A description is a few hundred bytes; more is no description.
constexpr qint64 MostPropertiesSize = qint64{1} << 16;

/// After the file's own rows, order and records, and after the description of each run: the field files that
/// those rows hold, sorted and each once, so that an append looks a shot up in them and not in the rows.
/// The list begins with as many zeros as a head, which a reader that knows no lists takes for a run cut
/// short and stops before; then its own head (its count of field files and its whole size under a checksum,
/// between two signatures), the field files, and a tail that names the rows it lists (their first trace and
/// count), its count, the least and the greatest field file, the checksum of the field files and its own,
/// between two signatures.
constexpr quint32 FieldFileListSignature = 0x5342464c;
constexpr int FieldFileListHeadSize = 24;
constexpr int FieldFileEntrySize = sizeof(std::int32_t);
constexpr int FieldFileListTailSize = 36;
constexpr qint64 FieldFileListSize(qint64 count)
{
    return SegmentHeadSize + FieldFileListHeadSize + count * FieldFileEntrySize + FieldFileListTailSize;
}

quint32 HeadChecksum(const char* bytes, int size, quint32 hash = 2166136261U)
{
    for (int i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619U;
    return hash;
}

using SegmentHead = SegyIndexFile::RunHead;
using RunRecordTable = SegyIndexFile::RunRecordTable;

/// Of the head's bytes: the first 48 and, in that of a run that carries its own order, its count of records.
quint32 HeadChecksum(const char* bytes, bool sorted)
{
    const quint32 hash = HeadChecksum(bytes, 48);
    return sorted ? HeadChecksum(bytes + 56, 4, hash) : hash;
}

std::array<char, SegmentHeadSize> EncodeHead(const SegmentHead& head)
{
    std::array<char, SegmentHeadSize> bytes{};
    char* at = bytes.data();
    const quint32 signature = head.Sorted ? SortedSegmentSignature : SegmentSignature;
    qToBigEndian(signature, at);
    for (const qint32 value :
         {head.FirstTrace, head.TraceCount, head.FirstRecord, head.RecordCount, head.ColumnCount})
        qToBigEndian(value, at += 4);
    qToBigEndian(head.PropertiesSize, bytes.data() + 24);
    qToBigEndian(head.BuiltFrom.Size, bytes.data() + 32);
    qToBigEndian(head.BuiltFrom.ModifiedNs, bytes.data() + 40);
    if (head.Sorted)
        qToBigEndian(head.TouchedCount, bytes.data() + 56);
    qToBigEndian(HeadChecksum(bytes.data(), head.Sorted), bytes.data() + 48);
    qToBigEndian(signature, bytes.data() + 52);
    return bytes;
}

/// Nothing for bytes that are no whole head.
std::optional<SegmentHead> DecodeHead(std::span<const char, SegmentHeadSize> bytes)
{
    const quint32 signature = qFromBigEndian<quint32>(bytes.data());
    const bool sorted = signature == SortedSegmentSignature;
    if ((signature != SegmentSignature && !sorted) ||
        qFromBigEndian<quint32>(bytes.data() + 52) != signature ||
        qFromBigEndian<quint32>(bytes.data() + 48) != HeadChecksum(bytes.data(), sorted))
        return std::nullopt;
    SegmentHead head;
    head.Sorted = sorted;
    head.TouchedCount = sorted ? qFromBigEndian<qint32>(bytes.data() + 56) : 0;
    head.FirstTrace = qFromBigEndian<qint32>(bytes.data() + 4);
    head.TraceCount = qFromBigEndian<qint32>(bytes.data() + 8);
    head.FirstRecord = qFromBigEndian<qint32>(bytes.data() + 12);
    head.RecordCount = qFromBigEndian<qint32>(bytes.data() + 16);
    head.ColumnCount = qFromBigEndian<qint32>(bytes.data() + 20);
    head.PropertiesSize = qFromBigEndian<qint64>(bytes.data() + 24);
    head.BuiltFrom = {.Size = qFromBigEndian<qint64>(bytes.data() + 32),
                      .ModifiedNs = qFromBigEndian<qint64>(bytes.data() + 40)};
    return head;
}

/// Gives `transfer` the rows' values block after block, with room for their cells, until it gives false.
template <typename Transfer>
bool TransferBlocks(const IndexRows& rows, TraceProgress& progress, Transfer transfer)
{
    std::vector<char> cells;
    return rows.ForEachBlock([&](int first, std::span<const double> block) {
        cells.resize(block.size() * CellSize);
        if (!transfer(block, cells.data(), static_cast<int>(cells.size())))
            return false;
        progress.Reach(first + static_cast<int>(block.size() / rows.ColumnCount()));
        return true;
    });
}

bool ReportDamage(VokConsole* console, const QString& path)
{
    return console->Fail(
        "the segy index file is cut short or damaged, and must be rebuilt: " + Printable(path), true);
}

/// Reads the type word and the version. `kind` names the file in messages.
bool ReadSignature(VokConsole* console, QDataStream& stream, qint32 expectedType, const char* kind,
                   int& version)
{
    qint32 type = 0;
    stream >> type >> version;
    if (type != expectedType)
        return console->Fail(QString(" file type error - \nthis does not appear to be a %1 file.").arg(kind),
                             true);
    if (version > IndexProperties::CurrentVersion) {
        return console->Fail(
            QString(
                " file version error - \nthis software release does not support version %1 of the %2 file.")
                .arg(version)
                .arg(kind),
            true);
    }
    return true;
}

/// Opens the index for a write in place: only where its name is the file itself, which an append's kept index
/// may share. A link, a pipe or a device, or a name of another file, is no index to write into.
QString OpenIndexInPlace(QFile& file, const QString& path)
{
    const QFileInfo index(path);
    QStringList twins;
    for (const QString& name :
         index.dir().entryList({".*.appending.indx"}, QDir::Files | QDir::Hidden | QDir::System))
        twins << index.dir().filePath(name);
    return OpenInPlace(file, path, twins);
}

QByteArray EncodeFieldFileList(int firstTrace, int traceCount, std::span<const int> fieldFiles)
{
    const auto count = static_cast<qint32>(fieldFiles.size());
    const qint64 size = FieldFileListSize(count);
    std::vector<char> bytes(static_cast<std::size_t>(size));
    char* head = bytes.data() + SegmentHeadSize;
    qToBigEndian(FieldFileListSignature, head);
    qToBigEndian(count, head + 4);
    qToBigEndian(size, head + 8);
    qToBigEndian(HeadChecksum(head, 16), head + 16);
    qToBigEndian(FieldFileListSignature, head + 20);
    char* entries = head + FieldFileListHeadSize;
    for (std::size_t i = 0; i < fieldFiles.size(); ++i)
        qToBigEndian<qint32>(fieldFiles[i], entries + i * FieldFileEntrySize);
    char* tail = entries + qsizetype{count} * FieldFileEntrySize;
    qToBigEndian(FieldFileListSignature, tail);
    qToBigEndian<qint32>(firstTrace, tail + 4);
    qToBigEndian<qint32>(traceCount, tail + 8);
    qToBigEndian(count, tail + 12);
    qToBigEndian<qint32>(fieldFiles.empty() ? 0 : fieldFiles.front(), tail + 16);
    qToBigEndian<qint32>(fieldFiles.empty() ? 0 : fieldFiles.back(), tail + 20);
    qToBigEndian(HeadChecksum(entries, static_cast<int>(qsizetype{count} * FieldFileEntrySize)), tail + 24);
    qToBigEndian(HeadChecksum(tail, 28), tail + 28);
    qToBigEndian(FieldFileListSignature, tail + 32);
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

/// Gathers the field files of rows block by block, as they go by for another purpose.
class FieldFileGathering
{
public:
    FieldFileGathering(std::optional<int> column, int columnCount)
        : m_column(column), m_columns(static_cast<std::size_t>(std::max(columnCount, 1)))
    {}
    void Take(std::span<const double> cells)
    {
        for (auto cell = static_cast<std::size_t>(m_column.value_or(0));
             m_column && m_whole && cell < cells.size(); cell += m_columns) {
            const double value = cells[cell];
            // Each is looked up as the whole number it is.
            m_whole = value > std::numeric_limits<int>::min() - 1.0 &&
                      value < std::numeric_limits<int>::max() + 1.0;
            if (m_whole && (m_fieldFiles.empty() || m_fieldFiles.back() != static_cast<int>(value)))
                m_fieldFiles.push_back(static_cast<int>(value));
        }
    }
    /// The list, of rows from `firstTrace` on; empty where there is none to give.
    QByteArray List(int firstTrace, int traceCount)
    {
        if (!m_column || !m_whole || traceCount <= 0)
            return {};
        std::ranges::sort(m_fieldFiles);
        m_fieldFiles.erase(std::unique(m_fieldFiles.begin(), m_fieldFiles.end()), m_fieldFiles.end());
        return EncodeFieldFileList(firstTrace, traceCount, m_fieldFiles);
    }

private:
    std::optional<int> m_column;
    std::size_t m_columns;
    bool m_whole = true;
    std::vector<int> m_fieldFiles;
};

} // namespace

bool SegyIndexFile::ReadHeader(VokConsole* console, const QString& path)
{
    QFile file(path);
    QDataStream stream(&file);
    return ReadFileHeader(console, file, stream);
}

std::optional<int> SegyIndexFile::SignatureVersion(const QString& path)
{
    QFile file(path);
    if (!OpenToRead(file, path).isEmpty())
        return std::nullopt;
    QDataStream stream(&file);
    qint32 type = 0, version = 0;
    stream >> type >> version;
    return stream.status() == QDataStream::Ok && type == IndexFileType ? std::optional<int>(version)
                                                                       : std::nullopt;
}

qint64 SegyIndexFile::RowsEnd() const
{
    return m_rowsStart + qint64{OwnTraces()} * Keys.ColumnCount() * CellSize;
}

qint64 SegyIndexFile::OrderSize() const
{
    const bool hasOrder = Version >= FirstVersionWithStoredOrder && OrderStored;
    return hasOrder ? qint64{OwnTraces()} * OrderEntrySize : 0;
}

qint64 SegyIndexFile::RecordTableSize() const
{
    const bool listsRecords = (Version >= FirstVersionWithFileOrder && RowsInOrder) ||
                              (Version >= FirstVersionWithStoredOrder && OrderStored);
    const int most = m_segments.empty() ? Properties.MostTraces : m_ownMostTraces;
    return listsRecords && most > 1 ? qint64{OwnRecords()} * RecordStartSize : 0;
}

namespace {

/// What was read of a run is known by its file, where the run begins, its head, and the records and traces
/// before it. A run stays as it was written where it stands; one written where another stood, after the
/// file was cut back, has a head of its own, which names the data file as it then stood.
struct RunReadKey
{
    FileIdentity File;
    qint64 Start = 0;
    std::array<char, SegmentHeadSize> Head{};
    int RecordsBefore = 0;
    int TracesBefore = 0;

    bool operator==(const RunReadKey&) const = default;
};

/// Of the runs last read, by any thread, what each read took from the file: a job takes the runs of its
/// index several times as it checks the index, opens it and reads through it, and reads each run's table
/// of records and its description from the file once. `Size` weighs what is kept.
template <typename Read, std::size_t (*Size)(const Read&)>
class RunsRead
{
public:
    explicit RunsRead(std::size_t most) : m_most(most) {}

    std::shared_ptr<const Read> Find(const RunReadKey& key)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = std::ranges::find(m_kept, key, &Kept::Key);
        if (found == m_kept.end())
            return nullptr;
        m_kept.splice(m_kept.begin(), m_kept, found);
        return m_kept.front().Value;
    }

    void Keep(const RunReadKey& key, std::shared_ptr<const Read> value)
    {
        const std::size_t size = Size(*value);
        if (size > m_most)
            return;
        const std::lock_guard lock(m_mutex);
        if (const auto found = std::ranges::find(m_kept, key, &Kept::Key); found != m_kept.end()) {
            m_size -= Size(*found->Value);
            m_kept.erase(found);
        }
        m_kept.push_front({key, std::move(value)});
        m_size += size;
        while (m_size > m_most) {
            m_size -= Size(*m_kept.back().Value);
            m_kept.pop_back();
        }
    }

private:
    struct Kept
    {
        RunReadKey Key;
        std::shared_ptr<const Read> Value;
    };
    const std::size_t m_most;
    std::mutex m_mutex;
    std::list<Kept> m_kept;
    std::size_t m_size = 0;
};

std::size_t TableSize(const RunRecordTable& table) { return table.Touched.size() * 28; }
std::size_t DescriptionSize(const QByteArray& bytes) { return static_cast<std::size_t>(bytes.size()) + 64; }

/// About 28 MB of tables, and the descriptions of some thousands of runs.
RunsRead<RunRecordTable, TableSize>& KnownTouchedTables()
{
    static RunsRead<RunRecordTable, TableSize> tables(std::size_t{28} << 20);
    return tables;
}

RunsRead<QByteArray, DescriptionSize>& KnownDescriptions()
{
    static RunsRead<QByteArray, DescriptionSize> descriptions(std::size_t{4} << 20);
    return descriptions;
}

std::optional<RunReadKey> RunReadKeyOf(const QFile& file, qint64 start,
                                       std::span<const char, SegmentHeadSize> head, int recordsBefore,
                                       int tracesBefore)
{
    const std::optional<FileIdentity> identity = IdentityOfOpen(file.handle());
    if (!identity)
        return std::nullopt;
    RunReadKey key{
        .File = *identity, .Start = start, .RecordsBefore = recordsBefore, .TracesBefore = tracesBefore};
    std::ranges::copy(head, key.Head.begin());
    return key;
}

/// The description of a run from `at`, of `size` bytes: as read before of the same run, where the file
/// still holds its ends, else from the file.
std::optional<QByteArray> ReadDescription(const QFile& file, const std::optional<RunReadKey>& key, qint64 at,
                                          qint64 size)
{
    if (const std::shared_ptr<const QByteArray> known = key ? KnownDescriptions().Find(*key) : nullptr;
        known && known->size() == size && size >= 16) {
        std::array<char, 8> first{}, last{};
        if (ReadFileAt(file.handle(), at, first) == 8 &&
            ReadFileAt(file.handle(), at + size - 8, last) == 8 &&
            std::equal(first.begin(), first.end(), known->begin()) &&
            std::equal(last.begin(), last.end(), known->end() - 8))
            return *known;
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (ReadFileAt(file.handle(), at, std::span(bytes.data(), bytes.size())) != bytes.size())
        return std::nullopt;
    if (key)
        KnownDescriptions().Keep(*key, std::make_shared<const QByteArray>(bytes));
    return bytes;
}

SegyIndexFile::TouchedRecord DecodeTouched(const char* at)
{
    return {qFromBigEndian<std::int32_t>(at), qFromBigEndian<std::int32_t>(at + 4),
            qFromBigEndian<std::int32_t>(at + 8)};
}

bool SameTouched(const SegyIndexFile::TouchedRecord& one, const SegyIndexFile::TouchedRecord& other)
{
    return one.Number == other.Number && one.Older == other.Older && one.Traces == other.Traces;
}

/// Whether the file holds the first and the last record of a table kept where its run's table lies.
bool EndsAgree(const QFile& file, qint64 tableStart, const RunRecordTable& table)
{
    std::array<char, TouchedRecordSize> first{}, last{};
    const qint64 lastAt = tableStart + static_cast<qint64>(table.Touched.size() - 1) * TouchedRecordSize;
    return !table.Touched.empty() && ReadFileAt(file.handle(), tableStart, first) == TouchedRecordSize &&
           ReadFileAt(file.handle(), lastAt, last) == TouchedRecordSize &&
           SameTouched(DecodeTouched(first.data()), table.Touched.front()) &&
           SameTouched(DecodeTouched(last.data()), table.Touched.back());
}

} // namespace

std::vector<IndexRows::FilePart> SegyIndexFile::RowParts() const
{
    std::vector<IndexRows::FilePart> parts{{0, m_rowsStart}};
    for (const Segment& segment : m_segments)
        parts.push_back({segment.FirstTrace, segment.RowsStart});
    return parts;
}

bool SegyIndexFile::ReadSegments(const QFile& file)
{
    m_ownTraces = Properties.Description.TotalTraces;
    m_ownRecords = Properties.Description.Records;
    m_ownMostTraces = Properties.MostTraces;
    m_segments.clear();
    m_merges.clear();
    m_walkedEnd = -1;
    m_goesOn = false;
    m_sizeRead = file.size();
    m_ownFieldFiles = {.FirstTrace = 0, .TraceCount = m_ownTraces};
    m_ownListSize = 0;
    m_fieldFileParts = {m_ownFieldFiles};
    if (!TakesRuns())
        return true;
    if (const std::optional<qint64> listSize =
            ReadFieldFileList(file, OwnEnd(), m_sizeRead, 0, m_ownTraces, m_ownFieldFiles))
        m_ownListSize = *listSize;
    const std::vector<RunTableEntry> table = ReadRunTable(file);
    if (!(!table.empty() && WalkSegments(file, table)) && !WalkSegments(file, {}))
        return false;
    m_fieldFileParts = {m_ownFieldFiles};
    for (const Segment& segment : m_segments)
        m_fieldFileParts.push_back(segment.FieldFiles);
    return true;
}

bool SegyIndexFile::FollowsAsRun(const RunHead& head, qint64 traces, qint64 records, bool sortedBefore) const
{
    // Runs in the order of the rows go on from rows in order, and only until one carries an order of its
    // own.
    return head.FirstTrace == traces && head.FirstRecord == records && head.TraceCount > 0 &&
           head.RecordCount >= 0 && head.RecordCount <= head.TraceCount &&
           head.ColumnCount == Keys.ColumnCount() && head.PropertiesSize > 0 &&
           head.PropertiesSize <= MostPropertiesSize &&
           traces + head.TraceCount <= std::numeric_limits<int>::max() &&
           !(!head.Sorted && (!RowsInOrder || sortedBefore)) &&
           !(head.Sorted &&
             (head.TouchedCount < std::max(1, head.RecordCount) || head.TouchedCount > head.TraceCount));
}

std::vector<IndexProperties> SegyIndexFile::DescribeRuns(const QFile& file,
                                                         std::span<const Segment> runs) const
{
    std::vector<IndexProperties> described;
    for (const Segment& segment : runs) {
        const std::optional<QByteArray> propertyBytes = ReadDescription(
            file, RunReadKeyOf(file, segment.Start, segment.Head, segment.FirstRecord, segment.FirstTrace),
            segment.PropertiesStart, segment.PropertiesEnd - segment.PropertiesStart);
        if (!propertyBytes)
            break;
        IndexProperties properties = Properties;
        QDataStream stream(*propertyBytes);
        properties.Read(stream, IndexProperties::CurrentVersion);
        if (stream.status() != QDataStream::Ok ||
            properties.Description.TotalTraces != qint64{segment.FirstTrace} + segment.TraceCount ||
            properties.Description.Records != qint64{segment.FirstRecord} + segment.RecordCount ||
            !properties.IsSound(Format.TraceHeaderSize))
            break;
        described.push_back(std::move(properties));
    }
    return described;
}

std::optional<std::size_t> SegyIndexFile::RunsTaken(std::span<const Segment> found, bool listed) const
{
    if (!WantedData || (found.empty() ? BuiltFrom == WantedData : found.back().BuiltFrom == *WantedData))
        return found.size();
    const auto describes = [&](const Segment& segment) { return segment.BuiltFrom == *WantedData; };
    const auto last = std::find_if(found.rbegin(), found.rend(), describes);
    if (last != found.rend())
        return static_cast<std::size_t>(found.rend() - last);
    if (BuiltFrom == WantedData)
        return 0;
    if (listed)
        return std::nullopt; // It may be one of the runs that the table passes.
    return found.size();
}

// The runs are taken one after the other while each is whole and follows the one before; the last that
// describes the data file wanted, or else the last of all, is the index as it stands. Those of `table` are
// found where it says, past the runs that merges replaced; false, with nothing changed, where they are not
// there or the data file wanted is not among them.
bool SegyIndexFile::WalkSegments(const QFile& file, std::span<const RunTableEntry> table)
{
    const qint64 size = m_sizeRead;
    std::vector<Segment> found;
    qint64 at = RunsStart();
    qint64 traces = m_ownTraces, records = m_ownRecords;
    bool pastTable = table.empty();
    m_goesOn = false;
    std::vector<Reservation> merges;
    // Where what was taken ends, and the end of the room of the merge whose run is being taken.
    qint64 walked = at, roomEnd = -1;
    bool merged = false;
    while (at < size || !pastTable) {
        const bool listed = !pastTable;
        if (listed) {
            const RunTableEntry& entry = table[found.size()];
            if (entry.Offset < at || entry.Offset > size || entry.FirstTrace != traces)
                return false;
            at = entry.Offset;
        }
        std::array<char, SegmentHeadSize> bytes{};
        const bool whole =
            at + SegmentHeadSize <= size && ReadFileAt(file.handle(), at, bytes) == SegmentHeadSize;
        const std::optional<SegmentHead> head = whole ? DecodeHead(bytes) : std::nullopt;
        if (listed && !(head && head->FirstTrace == traces))
            return false;
        // The room of a merge: its run once that is whole, else passed by.
        if (const std::optional<Reservation> room =
                whole && !head && roomEnd < 0 ? DecodeReservation(bytes) : std::nullopt) {
            const bool takes = std::ranges::any_of(found,
                                                   [&](const Segment& each) {
                                                       return each.FirstTrace == room->FirstTrace &&
                                                              each.FirstRecord == room->FirstRecord;
                                                   }) &&
                               qint64{room->FirstTrace} + room->TraceCount == traces &&
                               qint64{room->FirstRecord} + room->RecordCount == records &&
                               room->Size > SegmentHeadSize && room->Size <= size;
            const qint64 runStart = at + SegmentHeadSize;
            if (!takes || runStart + room->Size > size) {
                m_goesOn = takes;
                break;
            }
            std::array<char, SegmentHeadSize> runBytes{};
            const std::optional<SegmentHead> run =
                ReadFileAt(file.handle(), runStart, runBytes) == SegmentHeadSize ? DecodeHead(runBytes)
                                                                                 : std::nullopt;
            if (run && run->FirstTrace == room->FirstTrace && run->TraceCount == room->TraceCount) {
                roomEnd = runStart + room->Size;
                at = runStart;
                continue;
            }
            Reservation underWay = *room;
            underWay.Start = at;
            merges.push_back(underWay);
            at = walked = runStart + room->Size;
            continue;
        }
        // One that a kill cut short begins with the zeros that its head was to be written over.
        m_goesOn = !whole || std::ranges::all_of(bytes, [](char byte) { return byte == 0; });
        // A merged run begins where a run taken began, and takes the place of it and of every run after it:
        // it holds what they hold. Until its head is written, the runs stand as they were. A reader that
        // wants the data file as one of those runs described it takes them.
        if (head && head->FirstTrace < traces) {
            const auto replaced = std::ranges::find_if(found, [&](const Segment& each) {
                return each.FirstTrace == head->FirstTrace && each.FirstRecord == head->FirstRecord;
            });
            const bool fits = replaced != found.end() && head->TraceCount == traces - head->FirstTrace &&
                              head->RecordCount == records - head->FirstRecord &&
                              std::all_of(replaced, found.end(),
                                          [&](const Segment& each) { return each.Sorted == head->Sorted; });
            const bool wantsReplaced =
                fits && WantedData && !(head->BuiltFrom == *WantedData) &&
                (BuiltFrom == WantedData || std::any_of(found.begin(), found.end(), [&](const Segment& each) {
                     return each.BuiltFrom == *WantedData;
                 }));
            if (!fits || wantsReplaced) {
                m_goesOn = wantsReplaced;
                break;
            }
            found.erase(replaced, found.end());
            traces = head->FirstTrace;
            records = head->FirstRecord;
            merged = true;
            // A merge under way of runs that this one took is none.
            std::erase_if(merges, [&](const Reservation& each) { return each.FirstTrace >= traces; });
        }
        if (!head || !FollowsAsRun(*head, traces, records, !found.empty() && found.back().Sorted))
            break;
        const SegmentHead run = *head;
        Segment segment{.Start = at,
                        .FirstTrace = run.FirstTrace,
                        .TraceCount = run.TraceCount,
                        .FirstRecord = run.FirstRecord,
                        .RecordCount = run.RecordCount,
                        .RowsStart = at + SegmentHeadSize,
                        .BuiltFrom = run.BuiltFrom,
                        .Sorted = run.Sorted};
        std::ranges::copy(bytes, segment.Head.begin());
        segment.TableStart = segment.RowsStart + qint64{run.TraceCount} * run.ColumnCount * CellSize;
        qint64 propertiesStart = segment.TableStart + qint64{run.RecordCount} * RecordStartSize;
        if (run.Sorted) {
            segment.ListStart = segment.TableStart + qint64{run.TouchedCount} * TouchedRecordSize;
            // The table lies within the file before anything is made for it. A run whose head came after
            // the size was taken is one that goes on beyond it.
            if (segment.ListStart > size) {
                m_goesOn = true;
                break;
            }
            if (!ReadTouched(file, segment, static_cast<std::size_t>(run.TouchedCount),
                             static_cast<int>(records), static_cast<int>(traces)))
                break;
            propertiesStart = segment.ListStart + segment.Table->ListedBefore.back() * ListEntrySize;
        }
        segment.PropertiesStart = propertiesStart;
        segment.End = propertiesStart + run.PropertiesSize;
        if (segment.End > size) {
            m_goesOn = true;
            break;
        }
        m_goesOn = false;
        segment.PropertiesEnd = segment.End;
        // The list of its field files is passed by its own head; its tail is read once the runs that stand
        // are known.
        const std::optional<qint64> listSize = FieldFileListExtent(file, segment.End, size);
        segment.End += listSize.value_or(0);
        // A merged run fills its room; a list in it that cannot be read is passed by.
        if (roomEnd >= 0 && !listSize && segment.End < roomEnd)
            segment.End = roomEnd;
        if (roomEnd >= 0 && segment.End != roomEnd)
            break;
        segment.Merged = merged;
        merged = false;
        found.push_back(segment);
        traces += run.TraceCount;
        records += run.RecordCount;
        at = walked = segment.End;
        roomEnd = -1;
        pastTable = pastTable || found.size() == table.size();
    }
    // The description of each run is read once the walk has found those that stand, so that the runs that
    // merged runs replaced are passed by their heads alone.
    const std::vector<IndexProperties> described = DescribeRuns(file, found);
    if (described.size() < found.size()) {
        found.resize(described.size());
        m_goesOn = false;
        pastTable = pastTable && found.size() >= table.size();
        walked = found.empty() ? RunsStart() : found.back().End;
        std::erase_if(merges, [&](const Reservation& each) { return each.Start >= walked; });
    }
    if (!pastTable)
        return false;
    for (Segment& segment : found) {
        if (segment.End > segment.PropertiesEnd)
            static_cast<void>(ReadFieldFileList(file, segment.PropertiesEnd, size, segment.FirstTrace,
                                                segment.TraceCount, segment.FieldFiles));
        else
            segment.FieldFiles = {.FirstTrace = segment.FirstTrace, .TraceCount = segment.TraceCount};
    }
    const std::optional<std::size_t> runsTaken = RunsTaken(found, !table.empty());
    if (!runsTaken)
        return false;
    const std::size_t taken = *runsTaken;
    m_goesOn = m_goesOn || taken < found.size();
    if (taken < found.size()) {
        walked = taken == 0 ? RunsStart() : found[taken - 1].End;
        std::erase_if(merges, [&](const Reservation& each) { return each.Start >= walked; });
    }
    found.resize(taken);
    m_segments = std::move(found);
    m_merges = std::move(merges);
    m_walkedEnd = walked;
    if (taken > 0) {
        Properties = described[taken - 1];
        BuiltFrom = m_segments.back().BuiltFrom;
    }
    return true;
}

namespace {

// The table of runs lies in the reserved block before the rows, in two slots that are written in turn, so
// that a write cut short leaves the other: its signature, its sequence number, its count of runs, a
// checksum, where the file's own rows, order and records end, and of each run where it begins and its first
// trace.
constexpr quint32 RunTableSignature = 0x53425254;
constexpr int RunTableSlotSize = 400;
constexpr int RunTableHeadSize = 24;
constexpr int RunTableEntrySize = 12;
constexpr int MostRunTableEntries = (RunTableSlotSize - RunTableHeadSize) / RunTableEntrySize;

quint32 RunTableChecksum(const char* slot, int count)
{
    const quint32 hash = HeadChecksum(slot + 4, 8);
    return HeadChecksum(slot + 16, 8 + count * RunTableEntrySize, hash);
}

} // namespace

qint64 SegyIndexFile::ReservedBlockStart() const { return m_rowsStart - qint64{sizeof(ReservedBlock)}; }

std::vector<SegyIndexFile::RunTableEntry> SegyIndexFile::ReadRunTable(const QFile& file,
                                                                      quint32* sequence) const
{
    std::array<char, 2 * RunTableSlotSize> block{};
    std::vector<RunTableEntry> entries;
    if (sequence)
        *sequence = 0;
    if (ReservedBlockStart() < 0 ||
        ReadFileAt(file.handle(), ReservedBlockStart(), block) != std::ssize(block))
        return entries;
    std::optional<quint32> newest;
    for (int slot = 0; slot < 2; ++slot) {
        const char* at = block.data() + slot * RunTableSlotSize;
        const quint32 number = qFromBigEndian<quint32>(at + 4);
        const quint32 count = qFromBigEndian<quint32>(at + 8);
        if (qFromBigEndian<quint32>(at) != RunTableSignature || count < 1 || count > MostRunTableEntries ||
            qFromBigEndian<quint32>(at + 12) != RunTableChecksum(at, static_cast<int>(count)) ||
            qFromBigEndian<qint64>(at + 16) != OwnEnd() || (newest && number <= *newest))
            continue;
        newest = number;
        entries.clear();
        for (quint32 entry = 0; entry < count; ++entry) {
            const char* bytes = at + RunTableHeadSize + entry * RunTableEntrySize;
            entries.push_back({qFromBigEndian<qint64>(bytes), qFromBigEndian<qint32>(bytes + 8)});
        }
    }
    if (sequence && newest)
        *sequence = *newest;
    return entries;
}

void SegyIndexFile::WriteRunTable(const QString& path, std::span<const RunTableEntry> entries) const
{
    QFile file(path);
    if (entries.empty() || !OpenIndexInPlace(file, path).isEmpty())
        return;
    quint32 sequence = 0;
    const std::vector<RunTableEntry> before = ReadRunTable(file, &sequence);
    ++sequence;
    const int count = std::min<int>(static_cast<int>(entries.size()), MostRunTableEntries);
    std::array<char, RunTableSlotSize> slot{};
    qToBigEndian(RunTableSignature, slot.data());
    qToBigEndian(sequence, slot.data() + 4);
    qToBigEndian(static_cast<quint32>(count), slot.data() + 8);
    qToBigEndian(OwnEnd(), slot.data() + 16);
    for (int entry = 0; entry < count; ++entry) {
        char* at = slot.data() + RunTableHeadSize + entry * RunTableEntrySize;
        qToBigEndian(entries[entry].Offset, at);
        qToBigEndian(entries[entry].FirstTrace, at + 8);
    }
    qToBigEndian(RunTableChecksum(slot.data(), count), slot.data() + 12);
    // The table saves a reader the runs that merges replaced; without it, they are read past.
    if (file.seek(ReservedBlockStart() + (sequence % 2) * RunTableSlotSize) &&
        file.write(slot.data(), RunTableSlotSize) == RunTableSlotSize && file.flush())
        static_cast<void>(SyncToDisk(file.handle()));
}

bool SegyIndexFile::ClearRunTable(QFile& file) const
{
    const std::array<char, 2 * RunTableSlotSize> zeros{};
    return ReservedBlockStart() >= 0 && file.seek(ReservedBlockStart()) &&
           file.write(zeros.data(), std::ssize(zeros)) == std::ssize(zeros) && file.flush();
}

bool SegyIndexFile::ReadTouched(const QFile& file, Segment& segment, std::size_t count, int recordsBefore,
                                int tracesBefore) const
{
    const qint64 tableStart = segment.TableStart;
    const std::optional<RunReadKey> key =
        RunReadKeyOf(file, segment.Start, segment.Head, recordsBefore, tracesBefore);
    if (key) {
        std::shared_ptr<const RunRecordTable> known = KnownTouchedTables().Find(*key);
        if (known && known->Touched.size() == count && EndsAgree(file, tableStart, *known)) {
            segment.Table = std::move(known);
            return true;
        }
    }
    std::vector<char> bytes(count * TouchedRecordSize);
    if (ReadFileAt(file.handle(), tableStart, bytes) != std::ssize(bytes))
        return false;
    auto table = std::make_shared<RunRecordTable>();
    table->Touched.resize(count);
    table->NewBefore.assign(count + 1, 0);
    table->AddedBefore.assign(count + 1, 0);
    table->ListedBefore.assign(count + 1, 0);
    const qint64 recordsAfter = qint64{recordsBefore} + segment.RecordCount;
    const qint64 tracesAfter = qint64{tracesBefore} + segment.TraceCount;
    for (std::size_t i = 0; i < count; ++i) {
        const char* at = bytes.data() + i * TouchedRecordSize;
        TouchedRecord& record = table->Touched[i];
        record = DecodeTouched(at);
        const std::int32_t previous = i == 0 ? 0 : table->Touched[i - 1].Number;
        // Each lies within the order after the run, after the one before; it holds traces of the run; one
        // that the run joined was a record before it.
        if (record.Number <= previous || record.Number > recordsAfter || record.Older < 0 ||
            record.Traces <= record.Older || record.Traces > tracesAfter ||
            (record.Older > 0 && record.Number - table->NewBefore[i] > recordsBefore))
            return false;
        table->NewBefore[i + 1] = table->NewBefore[i] + (record.Older == 0 ? 1 : 0);
        table->AddedBefore[i + 1] = table->AddedBefore[i] + (record.Traces - record.Older);
        table->ListedBefore[i + 1] = table->ListedBefore[i] + record.Traces;
        if (table->AddedBefore[i + 1] > segment.TraceCount || table->ListedBefore[i + 1] > tracesAfter)
            return false;
    }
    if (table->NewBefore[count] != segment.RecordCount || table->AddedBefore[count] != segment.TraceCount)
        return false;
    segment.Table = std::move(table);
    if (key)
        KnownTouchedTables().Keep(*key, segment.Table);
    return true;
}

int SegyIndexFile::SortedRunCount() const { return static_cast<int>(m_segments.size() - FirstSortedRun()); }

std::size_t SegyIndexFile::FirstSortedRun() const
{
    const auto first = std::ranges::find_if(m_segments, [](const Segment& each) { return each.Sorted; });
    return static_cast<std::size_t>(first - m_segments.begin());
}

int SegyIndexFile::BaseRecords() const
{
    const std::size_t first = FirstSortedRun();
    return first < m_segments.size() ? m_segments[first].FirstRecord : Properties.Description.Records;
}

int SegyIndexFile::BaseTraces() const
{
    const std::size_t first = FirstSortedRun();
    return first < m_segments.size() ? m_segments[first].FirstTrace : Properties.Description.TotalTraces;
}

namespace {

QByteArray PropertyBytes(const IndexProperties& properties)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    properties.Write(stream);
    return bytes;
}

/// Gives `write` bytes to put into the file one after the other, until it gives false.
using BodyWriter = std::function<bool(const std::function<bool(const char* bytes, qint64 size)>& write)>;

/// Writes a run from `start` on: its head, over zeros that it replaces last, what `body` gives and the
/// description. The reason where it cannot, with nothing after `start` left.
std::optional<QString> WriteRun(const QString& path, qint64 start, SegmentHead head, const BodyWriter& body,
                                const QByteArray& propertyBytes,
                                const std::function<QByteArray()>& fieldFileList = {})
{
    QFile file(path);
    head.PropertiesSize = propertyBytes.size();
    errno = 0;
    const auto write = [&](const char* bytes, qint64 size) { return file.write(bytes, size) == size; };
    // The head goes last, over zeros: until it is on the disk the run is none.
    if (const QString objection = OpenIndexInPlace(file, path); !objection.isEmpty())
        return objection;
    bool written = file.resize(start) && file.seek(start) &&
                   write(std::array<char, SegmentHeadSize>{}.data(), SegmentHeadSize);
    written = written && body(write) && write(propertyBytes.constData(), propertyBytes.size());
    if (written && fieldFileList) {
        const QByteArray list = fieldFileList();
        written = write(list.constData(), list.size());
    }
    written = written && file.flush();
    std::optional<QString> failure =
        written ? SyncToDisk(file.handle()) : std::optional<QString>(FileErrorText(file, errno));
    if (!failure) {
        const std::array<char, SegmentHeadSize> headBytes = EncodeHead(head);
        written = file.seek(start) && write(headBytes.data(), SegmentHeadSize) && file.flush();
        failure = written ? SyncToDisk(file.handle()) : std::optional<QString>(FileErrorText(file, errno));
    }
    // Whatever stands after the earlier end is no run.
    if (failure && file.isOpen())
        static_cast<void>(file.resize(start));
    return failure;
}

/// Writes a run of new rows, followed by `tail`.
bool WriteRun(VokConsole* console, const QString& path, const QString& datasetName, qint64 start,
              const SegmentHead& head, const IndexRows& rows, const QByteArray& tail,
              const QByteArray& propertyBytes, std::optional<int> fieldFileColumn)
{
    TraceProgress progress(console, QString("Writing SEGY index for %1").arg(datasetName), rows.RowCount());
    // The list of the run's field files is gathered as its rows are written.
    FieldFileGathering fieldFiles(fieldFileColumn, rows.ColumnCount());
    const auto body = [&](const std::function<bool(const char*, qint64)>& write) {
        return TransferBlocks(rows, progress,
                              [&](std::span<const double> values, char* cells, int size) {
                                  fieldFiles.Take(values);
                                  for (std::size_t i = 0; i < values.size(); ++i)
                                      index_cells::Encode(values[i], cells + i * CellSize);
                                  return write(cells, size);
                              }) &&
               write(tail.constData(), tail.size());
    };
    const std::optional<QString> failure = WriteRun(path, start, head, body, propertyBytes, [&] {
        return fieldFiles.List(head.FirstTrace, head.TraceCount);
    });
    return !failure || console->Fail("error writing index file: " + Printable(path) + " - " + *failure, true);
}

/// Copies `size` bytes of `file` from `position` on to `write`, a block at a time.
bool CopyBytes(const QFile& file, qint64 position, qint64 size,
               const std::function<bool(const char*, qint64)>& write)
{
    constexpr qint64 BlockSize = qint64{1} << 20;
    std::vector<char> block(static_cast<std::size_t>(std::min(size, BlockSize)));
    for (qint64 done = 0; done < size;) {
        const qint64 count = std::min(size - done, BlockSize);
        const std::span<char> part(block.data(), static_cast<std::size_t>(count));
        if (ReadFileAt(file.handle(), position + done, part) != count || !write(part.data(), count))
            return false;
        done += count;
    }
    return true;
}

/// The tier of a run of that many traces: runs of one tier hold about as many traces, and those of the
/// next MergeFanout times as many.
int TierOf(qint64 traces)
{
    int tier = 0;
    for (; traces >= SegyIndexFile::MergeFanout; traces /= SegyIndexFile::MergeFanout)
        ++tier;
    return tier;
}

qint64 RunSize(const IndexRows& rows, const QByteArray& tail, const QByteArray& propertyBytes)
{
    return SegmentHeadSize + qint64{rows.RowCount()} * rows.ColumnCount() * CellSize + tail.size() +
           propertyBytes.size();
}

template <typename Value>
void PutBigEndian(QByteArray& bytes, Value value)
{
    std::array<char, sizeof(Value)> cell{};
    qToBigEndian(value, cell.data());
    bytes.append(cell.data(), static_cast<qsizetype>(cell.size()));
}

} // namespace

bool SegyIndexFile::AppendRun(VokConsole* console, const QString& path, const IndexProperties& properties,
                              const FileStamp& data, const IndexRows& rows,
                              std::span<const std::int32_t> recordStarts)
{
    SegyIndexFile current;
    current.Properties = properties;
    if (!current.ReadHeader(console, path))
        return false;
    const DatasetDescription& before = current.Properties.Description;
    if (current.Version != IndexProperties::CurrentVersion || !current.RowsInOrder || current.OrderStored ||
        current.HasSortedRuns() || rows.ColumnCount() != current.Keys.ColumnCount() || rows.RowCount() <= 0 ||
        properties.Description.TotalTraces != qint64{before.TotalTraces} + rows.RowCount() ||
        properties.Description.Records != before.Records + std::ssize(recordStarts))
        return console->Fail("the index cannot take the appended traces as they stand: " + Printable(path),
                             true);
    QByteArray table;
    table.reserve(static_cast<qsizetype>(recordStarts.size()) * RecordStartSize);
    for (const std::int32_t recordStart : recordStarts)
        PutBigEndian(table, recordStart);
    const SegmentHead head{.FirstTrace = before.TotalTraces,
                           .TraceCount = rows.RowCount(),
                           .FirstRecord = before.Records,
                           .RecordCount = static_cast<qint32>(recordStarts.size()),
                           .ColumnCount = rows.ColumnCount(),
                           .BuiltFrom = data};
    const QByteArray propertyBytes = PropertyBytes(properties);
    const std::optional<int> fieldFiles = rows.ColumnCount() == current.Keys.ColumnCount()
                                              ? current.Keys.ColumnOf(TraceHeaderKey::FieldFile)
                                              : std::nullopt;
    return WriteRun(console, path, current.DatasetName, current.End(), head, rows, table, propertyBytes,
                    fieldFiles) &&
           MergeTiers(console, path, RunSize(rows, table, propertyBytes));
}

bool SegyIndexFile::AppendSortedRun(VokConsole* console, const QString& path,
                                    const IndexProperties& properties, const FileStamp& data,
                                    const IndexRows& rows, std::span<const TouchedRecord> touched,
                                    std::span<const std::int32_t> traces)
{
    SegyIndexFile current;
    current.Properties = properties;
    if (!current.ReadHeader(console, path))
        return false;
    const DatasetDescription& before = current.Properties.Description;
    const auto added = static_cast<int>(
        std::ranges::count_if(touched, [](const TouchedRecord& record) { return record.Older == 0; }));
    qint64 listed = 0;
    for (const TouchedRecord& record : touched)
        listed += record.Traces;
    if (current.Version != IndexProperties::CurrentVersion || current.RowsInOrder == current.OrderStored ||
        current.SortedRunCount() >= MostSortedRuns || rows.ColumnCount() != current.Keys.ColumnCount() ||
        rows.RowCount() <= 0 || touched.empty() || listed != std::ssize(traces) ||
        properties.Description.TotalTraces != qint64{before.TotalTraces} + rows.RowCount() ||
        properties.Description.Records != qint64{before.Records} + added)
        return console->Fail("the index cannot take the appended traces as they stand: " + Printable(path),
                             true);
    QByteArray tail;
    tail.reserve(static_cast<qsizetype>(touched.size() * TouchedRecordSize + traces.size() * ListEntrySize));
    for (const TouchedRecord& record : touched) {
        PutBigEndian(tail, record.Number);
        PutBigEndian(tail, record.Older);
        PutBigEndian(tail, record.Traces);
    }
    for (const std::int32_t trace : traces)
        PutBigEndian(tail, trace);
    const SegmentHead head{.FirstTrace = before.TotalTraces,
                           .TraceCount = rows.RowCount(),
                           .FirstRecord = before.Records,
                           .RecordCount = added,
                           .ColumnCount = rows.ColumnCount(),
                           .BuiltFrom = data,
                           .Sorted = true,
                           .TouchedCount = static_cast<qint32>(touched.size())};
    const QByteArray propertyBytes = PropertyBytes(properties);
    const std::optional<int> fieldFiles = rows.ColumnCount() == current.Keys.ColumnCount()
                                              ? current.Keys.ColumnOf(TraceHeaderKey::FieldFile)
                                              : std::nullopt;
    return WriteRun(console, path, current.DatasetName, current.End(), head, rows, tail, propertyBytes,
                    fieldFiles) &&
           MergeTiers(console, path, RunSize(rows, tail, propertyBytes));
}

// Runs are merged by tiers of their sizes, the newest and smallest first: MergeFanout runs of a tier become
// one of the next, and a run is merged with the smaller ones before it. Each trace is so rewritten once a
// tier, and the index holds a few runs of each tier. Runs of the order of the rows merge among themselves,
// as do those that carry their own order; the rows before the runs are never rewritten.
std::optional<std::size_t> SegyIndexFile::MergeStart(std::size_t busy) const
{
    const std::size_t count = m_segments.size();
    if (count < busy + 2)
        return std::nullopt;
    const bool sorted = m_segments.back().Sorted;
    std::size_t lowest = count - 1;
    while (lowest > busy && m_segments[lowest - 1].Sorted == sorted)
        --lowest;
    std::size_t first = count - 1;
    qint64 traces = m_segments[first].TraceCount;
    for (;;) {
        while (first > lowest && TierOf(m_segments[first - 1].TraceCount) < TierOf(traces))
            traces += m_segments[--first].TraceCount;
        std::size_t equal = 0;
        while (first - equal > lowest && equal + 1 < MergeFanout &&
               TierOf(m_segments[first - equal - 1].TraceCount) == TierOf(traces))
            ++equal;
        if (equal + 1 < MergeFanout)
            break;
        for (; equal > 0; --equal)
            traces += m_segments[--first].TraceCount;
    }
    return first + 1 < count ? std::optional(first) : std::nullopt;
}

namespace {

/// A record of the order after the runs that a merge takes, which one of them touched: where its traces are
/// listed, and how many it held before the first of them.
struct MergedTouch
{
    std::int32_t Number = 0;
    std::int32_t Older = 0;
    std::size_t Run = 0;
    std::size_t Entry = 0;
};

} // namespace

std::optional<std::vector<SegyIndexFile::TouchedRecord>>
SegyIndexFile::MergedTouches(std::size_t first, std::size_t end,
                             std::vector<std::pair<std::size_t, std::size_t>>& lists) const
{
    std::vector<MergedTouch> touches, next;
    for (std::size_t run = first; run < end; ++run) {
        const Segment& segment = m_segments[run];
        next.clear();
        next.reserve(touches.size() + segment.Table->Touched.size());
        // The records touched so far, numbered in the order before this run, and this run's, which it
        // numbers after it: each of its records stands before the earlier record of its number less the
        // new ones before it, a new one right before it.
        std::size_t earlier = 0;
        std::int32_t added = 0;
        for (std::size_t entry = 0; entry < segment.Table->Touched.size(); ++entry) {
            const TouchedRecord& record = segment.Table->Touched[entry];
            const std::int32_t place = record.Number - segment.Table->NewBefore[entry];
            for (; earlier < touches.size() && touches[earlier].Number < place; ++earlier) {
                MergedTouch moved = touches[earlier];
                moved.Number += added;
                next.push_back(moved);
            }
            MergedTouch now{.Number = record.Number, .Older = record.Older, .Run = run, .Entry = entry};
            if (record.Older == 0) {
                ++added;
            } else if (earlier < touches.size() && touches[earlier].Number == place) {
                // A record that an earlier run of the merge touched held before it what it held then.
                now.Older = touches[earlier++].Older;
            }
            next.push_back(now);
        }
        for (; earlier < touches.size(); ++earlier) {
            MergedTouch moved = touches[earlier];
            moved.Number += added;
            next.push_back(moved);
        }
        std::swap(touches, next);
    }
    std::vector<TouchedRecord> merged;
    merged.reserve(touches.size());
    lists.clear();
    lists.reserve(touches.size());
    for (const MergedTouch& touch : touches) {
        const TouchedRecord& last = m_segments[touch.Run].Table->Touched[touch.Entry];
        if ((!merged.empty() && touch.Number <= merged.back().Number) || touch.Older < 0 ||
            touch.Older >= last.Traces)
            return std::nullopt;
        merged.push_back({.Number = touch.Number, .Older = touch.Older, .Traces = last.Traces});
        lists.emplace_back(touch.Run, touch.Entry);
    }
    return merged;
}

std::optional<SegyIndexFile::MergedRun> SegyIndexFile::MergeOf(const QFile& file, std::size_t first,
                                                               std::size_t end) const
{
    if (first + 1 >= end || end > m_segments.size())
        return std::nullopt;
    const Segment& firstRun = m_segments[first];
    const Segment& lastRun = m_segments[end - 1];
    MergedRun merged;
    SegmentHead& head = merged.Head;
    head = {.FirstTrace = firstRun.FirstTrace,
            .FirstRecord = firstRun.FirstRecord,
            .ColumnCount = Keys.ColumnCount(),
            .BuiltFrom = lastRun.BuiltFrom,
            .Sorted = lastRun.Sorted};
    for (std::size_t run = first; run < end; ++run) {
        if (m_segments[run].Sorted != head.Sorted)
            return std::nullopt;
        head.TraceCount += m_segments[run].TraceCount;
        head.RecordCount += m_segments[run].RecordCount;
    }
    const qint64 rowSize = qint64{Keys.ColumnCount()} * CellSize;
    std::vector<Piece>& pieces = merged.Pieces;
    for (std::size_t run = first; run < end; ++run)
        pieces.push_back({m_segments[run].RowsStart, qint64{m_segments[run].TraceCount} * rowSize, {}});
    if (!head.Sorted) {
        for (std::size_t run = first; run < end; ++run)
            pieces.push_back(
                {m_segments[run].TableStart, qint64{m_segments[run].RecordCount} * RecordStartSize, {}});
    } else {
        std::vector<std::pair<std::size_t, std::size_t>> lists;
        // Runs that disagree with each other are left as they are, to be read as they are.
        const std::optional<std::vector<TouchedRecord>> touched = MergedTouches(first, end, lists);
        if (!touched)
            return std::nullopt;
        head.TouchedCount = static_cast<qint32>(touched->size());
        QByteArray table;
        table.reserve(static_cast<qsizetype>(touched->size()) * TouchedRecordSize);
        for (const TouchedRecord& record : *touched) {
            PutBigEndian(table, record.Number);
            PutBigEndian(table, record.Older);
            PutBigEndian(table, record.Traces);
        }
        pieces.push_back({0, table.size(), table});
        for (const auto& [run, entry] : lists) {
            const Segment& segment = m_segments[run];
            pieces.push_back({segment.ListStart + segment.Table->ListedBefore[entry] * ListEntrySize,
                              qint64{segment.Table->Touched[entry].Traces} * ListEntrySize,
                              {}});
        }
    }
    QByteArray propertyBytes(static_cast<qsizetype>(lastRun.PropertiesEnd - lastRun.PropertiesStart),
                             Qt::Uninitialized);
    if (ReadFileAt(file.handle(), lastRun.PropertiesStart,
                   std::span(propertyBytes.data(), propertyBytes.size())) != propertyBytes.size())
        return std::nullopt;
    head.PropertiesSize = propertyBytes.size();
    pieces.push_back({0, propertyBytes.size(), propertyBytes});
    // The merged run lists the field files of its runs where each of them lists its own.
    std::vector<int> fieldFiles, both;
    bool listed = true;
    for (std::size_t run = first; run < end && listed; ++run) {
        const std::optional<std::vector<int>> own = ListedFieldFiles(file, m_segments[run].FieldFiles);
        listed = own.has_value();
        if (listed) {
            both.clear();
            std::ranges::set_union(fieldFiles, *own, std::back_inserter(both));
            std::swap(fieldFiles, both);
        }
    }
    if (listed) {
        const QByteArray list = EncodeFieldFileList(head.FirstTrace, head.TraceCount, fieldFiles);
        pieces.push_back({0, list.size(), list});
    }
    merged.Size = SegmentHeadSize;
    for (const Piece& piece : pieces)
        merged.Size += piece.Size;
    return merged;
}

namespace {

/// A merge under way reserves the room of its run after the runs that it takes, behind a head of its own:
/// what it takes, the room's size, both under a checksum, and how much of the run is written, under one of
/// its own, as it is written over several appends.
constexpr quint32 ReservationSignature = 0x53424d55;

std::array<char, SegmentHeadSize> EncodeReservation(const SegyIndexFile::Reservation& reservation)
{
    std::array<char, SegmentHeadSize> bytes{};
    qToBigEndian(ReservationSignature, bytes.data());
    qToBigEndian(reservation.FirstTrace, bytes.data() + 4);
    qToBigEndian(reservation.TraceCount, bytes.data() + 8);
    qToBigEndian(reservation.FirstRecord, bytes.data() + 12);
    qToBigEndian(reservation.RecordCount, bytes.data() + 16);
    qToBigEndian(reservation.Size, bytes.data() + 24);
    qToBigEndian(HeadChecksum(bytes.data(), 32), bytes.data() + 48);
    qToBigEndian(ReservationSignature, bytes.data() + 52);
    return bytes;
}

std::array<char, 12> EncodeProgress(qint64 done)
{
    std::array<char, 12> bytes{};
    qToBigEndian(done, bytes.data());
    qToBigEndian(HeadChecksum(bytes.data(), 8), bytes.data() + 8);
    return bytes;
}

} // namespace

std::optional<SegyIndexFile::Reservation> SegyIndexFile::DecodeReservation(std::span<const char, 64> bytes)
{
    if (qFromBigEndian<quint32>(bytes.data()) != ReservationSignature ||
        qFromBigEndian<quint32>(bytes.data() + 52) != ReservationSignature ||
        qFromBigEndian<quint32>(bytes.data() + 48) != HeadChecksum(bytes.data(), 32))
        return std::nullopt;
    Reservation reservation{.FirstTrace = qFromBigEndian<qint32>(bytes.data() + 4),
                            .TraceCount = qFromBigEndian<qint32>(bytes.data() + 8),
                            .FirstRecord = qFromBigEndian<qint32>(bytes.data() + 12),
                            .RecordCount = qFromBigEndian<qint32>(bytes.data() + 16),
                            .Size = qFromBigEndian<qint64>(bytes.data() + 24)};
    // What was written of the run counts only where its own checksum holds.
    const qint64 done = qFromBigEndian<qint64>(bytes.data() + 32);
    if (qFromBigEndian<quint32>(bytes.data() + 40) == HeadChecksum(bytes.data() + 32, 8) && done >= 0 &&
        done <= reservation.Size)
        reservation.Done = done;
    return reservation;
}

// The run's bytes after its head, from what is written on, at most `budget` of them; once all are on the
// disk, its head. The progress is noted after the bytes are on the disk, so that a kill leaves it short of
// them, never beyond.
std::optional<QString> SegyIndexFile::Advance(QFile& file, const Reservation& reservation,
                                              const MergedRun& merged, qint64 budget)
{
    const qint64 bodyStart = reservation.Start + 2 * SegmentHeadSize;
    const qint64 bodySize = merged.Size - SegmentHeadSize;
    const qint64 done = reservation.Done, until = std::min(bodySize, done + std::max<qint64>(budget, 1));
    errno = 0;
    const auto fail = [&] { return std::optional<QString>(FileErrorText(file, errno)); };
    qint64 offset = 0;
    for (const Piece& piece : merged.Pieces) {
        const qint64 from = std::max(done, offset), to = std::min(until, offset + piece.Size);
        if (from < to) {
            auto write = [&, at = bodyStart + from](const char* bytes, qint64 size) mutable {
                const bool written = file.seek(at) && file.write(bytes, size) == size;
                at += size;
                return written;
            };
            const bool copied = piece.Bytes.isEmpty()
                                    ? CopyBytes(file, piece.From + (from - offset), to - from, write)
                                    : write(piece.Bytes.constData() + (from - offset), to - from);
            if (!copied)
                return fail();
        }
        offset += piece.Size;
    }
    if (!file.flush())
        return fail();
    if (std::optional<QString> failure = SyncToDisk(file.handle()))
        return failure;
    if (until < bodySize) {
        const std::array<char, 12> progress = EncodeProgress(until);
        return file.seek(reservation.Start + 32) && file.write(progress.data(), 12) == 12 && file.flush()
                   ? std::nullopt
                   : fail();
    }
    const std::array<char, SegmentHeadSize> head = EncodeHead(merged.Head);
    if (!file.seek(reservation.Start + SegmentHeadSize) ||
        file.write(head.data(), SegmentHeadSize) != SegmentHeadSize || !file.flush())
        return fail();
    return SyncToDisk(file.handle());
}

// A merge goes on at each append by about MergeFanout times what the append added, for each merge under
// way, so that no append writes more than that times the tiers, and a merge is done before its tier has
// filled again. A merge planned at this append begins at once.
bool SegyIndexFile::MergeTiers(VokConsole* console, const QString& path, qint64 added)
{
    const qint64 budget = std::max<qint64>(qint64{MergeFanout} * added, qint64{1} << 16);
    const auto failed = [&](const QString& reason) {
        return console->Fail("error writing index file: " + Printable(path) + " - " + reason, true);
    };
    for (int pass = 0; pass < 2; ++pass) {
        SegyIndexFile current;
        QFile file(path);
        if (!current.ReadHeader(console, path))
            return false;
        if (const QString objection = OpenIndexInPlace(file, path); !objection.isEmpty())
            return failed(objection);
        const auto runOf = [&](qint32 firstTrace) {
            return static_cast<std::size_t>(
                std::ranges::find(current.m_segments, firstTrace, &Segment::FirstTrace) -
                current.m_segments.begin());
        };
        bool finished = false;
        std::size_t busy = 0;
        for (const Reservation& reservation : current.m_merges) {
            const std::size_t first = runOf(reservation.FirstTrace);
            const std::size_t end = runOf(reservation.FirstTrace + reservation.TraceCount);
            const std::optional<MergedRun> merged = current.MergeOf(file, first, end);
            busy = std::max(busy, end);
            if (pass > 0 || !merged || merged->Size != reservation.Size)
                continue;
            if (const std::optional<QString> failure = Advance(file, reservation, *merged, budget))
                return failed(*failure);
            finished = finished || reservation.Done + budget >= reservation.Size - SegmentHeadSize;
        }
        if (finished)
            continue; // The runs that stand are read again.
        const std::optional<std::size_t> first = current.MergeStart(busy);
        if (!first)
            break;
        const std::optional<MergedRun> merged = current.MergeOf(file, *first, current.m_segments.size());
        if (!merged)
            break;
        const Reservation reservation{.FirstTrace = merged->Head.FirstTrace,
                                      .TraceCount = merged->Head.TraceCount,
                                      .FirstRecord = merged->Head.FirstRecord,
                                      .RecordCount = merged->Head.RecordCount,
                                      .Size = merged->Size,
                                      .Start = current.End()};
        const std::array<char, SegmentHeadSize> head = EncodeReservation(reservation);
        errno = 0;
        // The room is there, of zeros, before its head says so.
        if (!file.resize(reservation.Start + SegmentHeadSize + reservation.Size) ||
            !file.seek(reservation.Start) || file.write(head.data(), SegmentHeadSize) != SegmentHeadSize ||
            !file.flush())
            return failed(FileErrorText(file, errno));
        if (const std::optional<QString> failure = Advance(file, reservation, *merged, budget))
            return failed(*failure);
        if (budget < reservation.Size - SegmentHeadSize)
            break;
    }
    // The runs that stand before any merge under way, for readers to go to at once.
    SegyIndexFile current;
    if (!current.ReadHeader(console, path))
        return false;
    std::vector<RunTableEntry> live;
    for (const Segment& segment : current.m_segments) {
        if (std::ranges::any_of(current.m_merges, [&](const Reservation& each) {
                return each.FirstTrace <= segment.FirstTrace;
            }))
            break;
        live.push_back({segment.Start, segment.FirstTrace});
    }
    if (std::ranges::any_of(current.m_segments, [](const Segment& each) { return each.Merged; }))
        current.WriteRunTable(path, live);
    return true;
}

bool SegyIndexFile::CutBackTo(const QString& path, const FileStamp& data)
{
    SegyIndexFile index;
    index.WantedData = data;
    if (!index.ReadHeader(VokConsole::Silent(), path) || !index.Describes(data))
        return false;
    QFile file(path);
    // The table of runs may name one that the cut takes away, in whose place a later append writes another.
    return QFileInfo(path).size() <= index.End() ||
           (OpenIndexInPlace(file, path).isEmpty() && index.ClearRunTable(file) && file.resize(index.End()));
}

bool SegyIndexFile::RecordCountsAreSound() const
{
    const int traces = Properties.Description.TotalTraces;
    const int records = Properties.Description.Records;
    const int fewest = Properties.FewestTraces, most = Properties.MostTraces;
    if (traces == 0)
        return records == 0;
    if (most <= 1)
        return records == traces && fewest == most && most == 1;
    return records >= 1 && records < traces && fewest >= 1 && fewest <= most && most <= traces &&
           qint64{fewest} * records <= traces && qint64{most} * records >= traces;
}

// The size, the first and the last value of the rows, the first and the last trace of a stored order, and
// the first and the last record start.
bool SegyIndexFile::CheckEnds(const QFile& file) const
{
    const qint64 rowsEnd = RowsEnd();
    std::array<char, CellSize> cell{};
    double value = 0;
    for (const qint64 position : {m_rowsStart, rowsEnd - CellSize}) {
        if (position >= m_rowsStart && position < rowsEnd &&
            (ReadFileAt(file.handle(), position, cell) != CellSize ||
             !index_cells::Decode(cell.data(), value)))
            return false;
    }
    const int traceCount = Properties.Description.TotalTraces;
    if (OrderSize() > 0) {
        for (const qint64 position : {rowsEnd, rowsEnd + OrderSize() - OrderEntrySize}) {
            std::array<char, OrderEntrySize> entry{};
            if (ReadFileAt(file.handle(), position, entry) != OrderEntrySize)
                return false;
            const auto trace = qFromBigEndian<std::int32_t>(entry.data());
            if (trace < 0 || trace >= traceCount)
                return false;
        }
    }
    if (RecordTableSize() == 0)
        return true;
    const qint64 tableStart = rowsEnd + OrderSize();
    std::array<char, RecordStartSize> first{}, last{};
    return ReadFileAt(file.handle(), tableStart, first) == RecordStartSize &&
           ReadFileAt(file.handle(), tableStart + RecordTableSize() - RecordStartSize, last) ==
               RecordStartSize &&
           qFromBigEndian<std::int32_t>(first.data()) == 0 &&
           qFromBigEndian<std::int32_t>(last.data()) >= 0 &&
           qFromBigEndian<std::int32_t>(last.data()) < Properties.Description.TotalTraces;
}

std::optional<QString> SegyIndexFile::RowDamage(const QString& path) const
{
    QFile file(path);
    if (const QString odd = OpenToRead(file, path); !odd.isEmpty())
        return odd;
    const int traceCount = Properties.Description.TotalTraces;
    if (RowsInOrder && OrderStored)
        return QString("it holds both its rows in order and an order of them");
    if ((RowsInOrder || OrderStored) && !RecordCountsAreSound())
        return QString("its counts of records and traces disagree");
    const qint64 rowsEnd = RowsEnd();
    if (!m_segments.empty() || m_goesOn || m_ownListSize > 0) {
        // What an append beside the reader has written since the header was read is its own, going on
        // after what the reader took: the file is judged at the size that it had then, and may not be
        // shorter now.
        const qint64 size = file.size() < m_sizeRead ? file.size() : m_sizeRead;
        if (!HasItsSize(size))
            return QString(
                       "it holds %1 bytes, and its %2 traces and the %3 runs appended after them end at byte %4")
                .arg(size)
                .arg(traceCount)
                .arg(m_segments.size())
                .arg(End());
        return CheckEnds(file) ? std::nullopt : std::optional(QString("its rows are damaged"));
    }
    if (OrderSize() > 0 && file.size() != rowsEnd + OrderSize() + RecordTableSize()) {
        return QString("it holds %1 bytes, and the rows of its %2 traces end at byte %3, their order at byte "
                       "%4, the starts of its %5 records at byte %6")
            .arg(file.size())
            .arg(traceCount)
            .arg(rowsEnd)
            .arg(rowsEnd + OrderSize())
            .arg(Properties.Description.Records)
            .arg(rowsEnd + OrderSize() + RecordTableSize());
    }
    if (file.size() != rowsEnd + OrderSize() + RecordTableSize()) {
        return RecordTableSize() == 0
                   ? QString("it holds %1 bytes, and the rows of its %2 traces end at byte %3")
                         .arg(file.size())
                         .arg(traceCount)
                         .arg(rowsEnd)
                   : QString("it holds %1 bytes, and the rows of its %2 traces end at byte %3, the starts of "
                             "its %4 records at byte %5")
                         .arg(file.size())
                         .arg(traceCount)
                         .arg(rowsEnd)
                         .arg(Properties.Description.Records)
                         .arg(rowsEnd + RecordTableSize());
    }
    if (!CheckEnds(file))
        return QString("its rows are damaged");
    return std::nullopt;
}

bool SegyIndexFile::Read(VokConsole* console, const QString& path, IndexMode mode, bool inFileOrder)
{
    m_recordsFile.reset();
    const auto file = std::make_shared<QFile>(path);
    QDataStream stream(file.get());
    if (!ReadFileHeader(console, *file, stream) || Version < OldestVersionWithRows)
        return false;
    for (qint32& value : ReservedBlock)
        stream >> value;

    const bool startsWithPosition = Keys.ColumnOf(TraceHeaderKey::None) == 0;
    const bool listsRecords = RowsInOrder || OrderStored;
    if (!startsWithPosition || !Properties.IsSound(Format.TraceHeaderSize) || (RowsInOrder && OrderStored) ||
        (listsRecords && !RecordCountsAreSound()) ||
        !(m_segments.empty() && !m_goesOn && m_ownListSize == 0
              ? RowsFillTheRest(stream, OrderSize() + RecordTableSize(), m_sizeRead)
              : stream.status() == QDataStream::Ok && HasItsSize(m_sizeRead)))
        return ReportDamage(console, path);
    if (mode == IndexMode::HeaderOnly)
        return true;
    // Rows in order, or rows whose order the file holds, need not be read for it: only the ends of rows,
    // order and records are checked here.
    if (inFileOrder && listsRecords && Properties.Description.TotalTraces > 0) {
        if (!CheckEnds(*file))
            return ReportDamage(console, path);
        Rows = IndexRows(file, RowParts(), Keys.ColumnCount(), Properties.Description.TotalTraces);
        m_recordsFile = file;
        static std::atomic<std::uint64_t> reads = 0;
        m_readNumber = ++reads;
        return true;
    }
    return (CheckRows(console, file) && ReadRecordStarts(*file)) || ReportDamage(console, path);
}

bool SegyIndexFile::ReadRecordStarts(const QFile& file)
{
    RecordStarts.clear();
    std::vector<std::pair<qint64, qint64>> tables{{RowsEnd() + OrderSize(), RecordTableSize()}};
    // Records that runs with an order of their own touched are cut again by the sort that such a read
    // makes.
    for (const Segment& segment : m_segments)
        if (!segment.Sorted)
            tables.emplace_back(segment.TableStart, qint64{segment.RecordCount} * RecordStartSize);
    for (const auto& [start, size] : tables) {
        std::vector<char> bytes(static_cast<std::size_t>(size));
        if (ReadFileAt(file.handle(), start, bytes) != std::ssize(bytes))
            return false;
        for (std::size_t record = 0; record < bytes.size() / RecordStartSize; ++record) {
            const std::int32_t start = qFromBigEndian<std::int32_t>(bytes.data() + record * RecordStartSize);
            if (start < 0 || start > Properties.Description.TotalTraces)
                return false;
            RecordStarts.push_back(start);
        }
    }
    return true;
}

std::optional<int> SegyIndexFile::RecordStart(int record) const
{
    const int records = Properties.Description.Records;
    if ((!RowsInOrder && !OrderStored) || record < 1 || record > records + 1)
        return std::nullopt;
    if (record == records + 1)
        return Properties.Description.TotalTraces;
    // Rows that were built in order keep the starts in memory until they are written.
    if (!m_recordsFile) {
        if (Properties.MostTraces <= 1)
            return record - 1;
        return static_cast<std::size_t>(record) <= RecordStarts.size()
                   ? std::optional<int>(RecordStarts[record - 1])
                   : std::nullopt;
    }
    return HasSortedRuns() ? MergedStart(record) : BaseRecordStart(record);
}

std::optional<int> SegyIndexFile::BaseRecordStart(int record) const
{
    if (!m_recordsFile || record < 1 || record > BaseRecords() + 1)
        return std::nullopt;
    if (record == BaseRecords() + 1)
        return BaseTraces();
    qint64 position = RowsEnd() + OrderSize() + qint64{record - 1} * RecordStartSize;
    if (record > OwnRecords()) {
        const auto segment = std::ranges::find_if(m_segments, [record](const Segment& each) {
            return !each.Sorted && record <= each.FirstRecord + each.RecordCount;
        });
        if (segment == m_segments.end())
            return std::nullopt;
        position = segment->TableStart + qint64{record - segment->FirstRecord - 1} * RecordStartSize;
    } else if (RecordTableSize() == 0) {
        return record - 1;
    }
    std::array<char, RecordStartSize> bytes{};
    if (ReadFileAt(m_recordsFile->handle(), position, bytes) != RecordStartSize)
        return std::nullopt;
    // A start that anyone may have written lies within the traces before it is counted with.
    const std::int32_t start = qFromBigEndian<std::int32_t>(bytes.data());
    return start >= 0 && start <= BaseTraces() ? std::optional<int>(start) : std::nullopt;
}

namespace {

/// Of a run's records: how many come before `record`.
std::size_t TouchedBefore(std::span<const SegyIndexFile::TouchedRecord> touched, int record)
{
    return static_cast<std::size_t>(
        std::ranges::lower_bound(touched, record, {}, &SegyIndexFile::TouchedRecord::Number) -
        touched.begin());
}

} // namespace

// Each run, from the last, moves the record's number back past the records that it began before it, and its
// first position back past the traces that it put into records before it.
std::optional<int> SegyIndexFile::MergedStart(int record) const
{
    qint64 added = 0;
    for (std::size_t run = m_segments.size(); run-- > FirstSortedRun();) {
        const Segment& segment = m_segments[run];
        const std::size_t before = TouchedBefore(segment.Table->Touched, record);
        added += segment.Table->AddedBefore[before];
        record -= segment.Table->NewBefore[before];
    }
    const std::optional<int> start = BaseRecordStart(record);
    if (!start || *start + added > Properties.Description.TotalTraces)
        return std::nullopt;
    return static_cast<int>(*start + added);
}

SegyIndexFile::RecordPlace SegyIndexFile::PlaceOf(int record) const
{
    for (std::size_t run = m_segments.size(); run-- > FirstSortedRun();) {
        const Segment& segment = m_segments[run];
        const std::size_t before = TouchedBefore(segment.Table->Touched, record);
        if (before < segment.Table->Touched.size() && segment.Table->Touched[before].Number == record)
            return {.Run = static_cast<int>(run), .Entry = before, .Record = record};
        record -= segment.Table->NewBefore[before];
    }
    return {.Record = record};
}

namespace {

/// The record of a merged order that a thread last read, with its traces where a run lists them.
struct MergedRecordRead
{
    std::uint64_t Read = 0;
    int First = 0;
    int End = 0;
    bool Listed = false;
    int BaseFirst = 0;
    std::vector<std::int32_t> Traces;
};

thread_local MergedRecordRead mergedRecordRead;

} // namespace

std::optional<std::pair<int, int>> SegyIndexFile::MergedRecord(int record) const
{
    MergedRecordRead& read = mergedRecordRead;
    read.Read = 0;
    const std::optional<int> first = MergedStart(record), end = MergedStart(record + 1);
    if (!m_recordsFile || !first || !end || *first >= *end)
        return std::nullopt;
    const RecordPlace place = PlaceOf(record);
    read.First = *first;
    read.End = *end;
    read.Listed = place.Run >= 0;
    if (read.Listed) {
        const Segment& segment = m_segments[static_cast<std::size_t>(place.Run)];
        const int count = segment.Table->Touched[place.Entry].Traces;
        if (count != *end - *first)
            return std::nullopt;
        std::vector<char> bytes(static_cast<std::size_t>(count) * ListEntrySize);
        if (ReadFileAt(m_recordsFile->handle(),
                       segment.ListStart + segment.Table->ListedBefore[place.Entry] * ListEntrySize,
                       bytes) != std::ssize(bytes))
            return std::nullopt;
        read.Traces.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            read.Traces[i] = qFromBigEndian<std::int32_t>(bytes.data() + qint64{i} * ListEntrySize);
            if (read.Traces[i] < 0 || read.Traces[i] >= Properties.Description.TotalTraces)
                return std::nullopt;
        }
    } else {
        // A record that no run touched holds what it held.
        const std::optional<int> baseFirst = BaseRecordStart(place.Record);
        const std::optional<int> baseEnd = BaseRecordStart(place.Record + 1);
        if (!baseFirst || !baseEnd || *baseEnd - *baseFirst != *end - *first)
            return std::nullopt;
        read.BaseFirst = *baseFirst;
    }
    read.Read = m_readNumber;
    return std::pair(*first, *end);
}

std::optional<int> SegyIndexFile::StoredTraceAt(int position) const
{
    if (!HasSortedRuns())
        return BaseTraceAt(position);
    if (!m_recordsFile || position < 0 || position >= Properties.Description.TotalTraces)
        return std::nullopt;
    const MergedRecordRead& read = mergedRecordRead;
    if (read.Read != m_readNumber || position < read.First || position >= read.End) {
        // The last record whose first position is not beyond it.
        int low = 1, high = Properties.Description.Records;
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            const std::optional<int> start = MergedStart(middle);
            if (!start)
                return std::nullopt;
            if (*start <= position)
                low = middle;
            else
                high = middle - 1;
        }
        if (!MergedRecord(low) || position < read.First || position >= read.End)
            return std::nullopt;
    }
    return read.Listed ? std::optional<int>(read.Traces[position - read.First])
                       : BaseTraceAt(read.BaseFirst + position - read.First);
}

std::optional<int> SegyIndexFile::FirstTraceOf(int record) const
{
    const RecordPlace place = PlaceOf(record);
    std::array<char, ListEntrySize> entry{};
    if (place.Run >= 0) {
        const Segment& segment = m_segments[static_cast<std::size_t>(place.Run)];
        if (!m_recordsFile ||
            ReadFileAt(m_recordsFile->handle(),
                       segment.ListStart + segment.Table->ListedBefore[place.Entry] * ListEntrySize,
                       entry) != ListEntrySize)
            return std::nullopt;
    } else {
        const std::optional<int> first = BaseRecordStart(place.Record);
        if (!first || *first >= BaseTraces())
            return std::nullopt;
        if (!OrderStored)
            return first;
        if (ReadFileAt(m_recordsFile->handle(), RowsEnd() + qint64{*first} * OrderEntrySize, entry) !=
            OrderEntrySize)
            return std::nullopt;
    }
    const auto trace = qFromBigEndian<std::int32_t>(entry.data());
    return trace >= 0 && trace < Properties.Description.TotalTraces ? std::optional<int>(trace)
                                                                    : std::nullopt;
}

// A read takes the traces of a record, which follow each other in the order, so the block of the order
// that holds the last one asked is kept, by each thread, for the next.
std::optional<int> SegyIndexFile::BaseTraceAt(int position) const
{
    const int traceCount = OwnTraces();
    if (RowsInOrder && m_recordsFile)
        return position >= 0 && position < BaseTraces() ? std::optional(position) : std::nullopt;
    if (!m_recordsFile || OrderSize() == 0 || position < 0 || position >= traceCount)
        return std::nullopt;
    struct Block
    {
        std::uint64_t Read = 0;
        int First = -1;
        std::vector<std::int32_t> Traces;
    };
    thread_local Block block;
    const int first = position - position % OrderEntriesPerBlock;
    if (block.Read != m_readNumber || block.First != first) {
        block.Read = 0;
        const int count = std::min(OrderEntriesPerBlock, traceCount - first);
        std::vector<char> bytes(static_cast<std::size_t>(count) * OrderEntrySize);
        if (ReadFileAt(m_recordsFile->handle(), RowsEnd() + qint64{first} * OrderEntrySize, bytes) !=
            std::ssize(bytes))
            return std::nullopt;
        block.Traces.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            block.Traces[i] = qFromBigEndian<std::int32_t>(bytes.data() + qint64{i} * OrderEntrySize);
        block.Read = m_readNumber;
        block.First = first;
    }
    const std::int32_t trace = block.Traces[position - first];
    return trace >= 0 && trace < traceCount ? std::optional<int>(trace) : std::nullopt;
}

bool SegyIndexFile::CheckRows(VokConsole* console, std::shared_ptr<const QFile> file)
{
    const int traceCount = Properties.Description.TotalTraces;
    TraceProgress progress(console, QString("Reading SEGY index file\n   %1").arg(DatasetName), traceCount);
    IndexRows rows(std::move(file), RowParts(), Keys.ColumnCount(), traceCount);
    if (!rows.ForEachBlock([&](int first, std::span<const double> block) {
            progress.Reach(first + static_cast<int>(block.size()) / rows.ColumnCount());
            return true;
        }))
        return false;
    Rows = std::move(rows);
    return true;
}

bool SegyIndexFile::LeaveRowsIn(const QString& path)
{
    SegyIndexFile written;
    auto file = std::make_shared<QFile>(path);
    if (!written.ReadHeader(VokConsole::Silent(), path) || written.Keys.ColumnCount() != Rows.ColumnCount() ||
        written.Properties.Description.TotalTraces != Rows.RowCount() || written.BuiltFrom != BuiltFrom ||
        written.RowDamage(path) || !file->open(QIODevice::ReadOnly))
        return false;
    Rows = IndexRows(std::move(file), written.m_rowsStart, Rows.ColumnCount(), Rows.RowCount());
    // The lists of field files are those of the file written.
    m_fieldFileParts = written.m_fieldFileParts;
    return true;
}

bool SegyIndexFile::ReadFileHeader(VokConsole* console, QFile& file, QDataStream& stream)
{
    // A pipe or a device in the index's place would hold the job in its opening.
    const QString path = file.fileName();
    if (const QString odd = OpenToRead(file, path); !odd.isEmpty()) {
        const bool isNoFile = !NotARegularFile(path).isEmpty() || QFileInfo(path).isSymLink();
        return console->Fail(isNoFile ? QString("error opening index file: %1.").arg(odd)
                                      : QString("error opening index file."),
                             true);
    }
    if (!ReadSignature(console, stream, IndexFileType, "segy index", Version))
        return console->Fail(QString("the index file %1 cannot be read.").arg(Printable(path)), true);

    stream >> DatasetName;
    if (Version >= FirstVersionWithReserves) {
        for (qint32& value : ReservedValues)
            stream >> value;
    }
    BuiltFrom.reset();
    if (Version >= FirstVersionWithDataStamp) {
        FileStamp stamp;
        stream >> stamp.Size >> stamp.ModifiedNs;
        if (stamp.Size >= 0)
            BuiltFrom = stamp;
    }
    RowsInOrder = false;
    if (Version >= FirstVersionWithFileOrder)
        stream >> RowsInOrder;
    OrderStored = false;
    if (Version >= FirstVersionWithStoredOrder)
        stream >> OrderStored;
    ReadFormat(stream);
    Properties.Read(stream, Version);
    Keys = TraceHeaderKeyMap(stream);
    m_rowsStart = file.pos() + qint64{sizeof(ReservedBlock)};
    return (stream.status() == QDataStream::Ok && ReadSegments(file)) || ReportDamage(console, path);
}

bool SegyIndexFile::Describes(const FileStamp& data) const
{
    if (Version >= FirstVersionWithDataStamp)
        return BuiltFrom == data;
    const DatasetDescription& stored = Properties.Description;
    const qint64 headers = data.Size - qint64{stored.TotalTraces} * stored.TraceLength -
                           Format.TextHeaderSize - Format.BinaryHeaderSize;
    if (headers < 0 || stored.TraceLength <= 0)
        return false;
    const qint64 extended = Format.TextHeaderSize > 0 ? headers % Format.TextHeaderSize : headers;
    return Properties.EndsInPartialTrace ? extended < stored.TraceLength : extended == 0;
}

bool SegyIndexFile::Restamp(const QString& path, const FileStamp& before, const FileStamp& after)
{
    QFile file(path);
    if (!OpenIndexInPlace(file, path).isEmpty())
        return false;
    // The data file that an index of appended runs describes is that of its last run.
    if (SegyIndexFile index; index.ReadHeader(VokConsole::Silent(), path) && !index.m_segments.empty()) {
        const Segment& last = index.m_segments.back();
        std::array<char, SegmentHeadSize> bytes{};
        std::optional<SegmentHead> head;
        if (!(last.BuiltFrom == before) || ReadFileAt(file.handle(), last.Start, bytes) != SegmentHeadSize ||
            !(head = DecodeHead(bytes)))
            return false;
        head->BuiltFrom = after;
        bytes = EncodeHead(*head);
        return file.seek(last.Start) && file.write(bytes.data(), SegmentHeadSize) == SegmentHeadSize &&
               file.flush();
    }
    QDataStream stream(&file);
    qint32 type = 0, version = 0;
    QString name;
    stream >> type >> version >> name;
    std::array<qint32, 3> reserved{};
    for (qint32& value : reserved)
        stream >> value;
    const qint64 position = file.pos();
    FileStamp stored;
    stream >> stored.Size >> stored.ModifiedNs;
    if (stream.status() != QDataStream::Ok || type != IndexFileType || version < FirstVersionWithDataStamp ||
        !(stored == before) || !file.seek(position))
        return false;
    stream << after.Size << after.ModifiedNs;
    return stream.status() == QDataStream::Ok && file.flush();
}

void SegyIndexFile::ReadFormat(QDataStream& stream)
{
    qint32 formatVersion = 1;
    if (Version >= FirstVersionWithFormatVersion)
        stream >> formatVersion;
    Format.SetDefaults(true);
    Format.SetValid(Format.ReadStream(stream, formatVersion));
}

bool SegyIndexFile::RowsFillTheRest(const QDataStream& stream, qint64 after, qint64 size) const
{
    const qint64 rest = size - stream.device()->pos() - after;
    const qint64 cellCount = qint64{Properties.Description.TotalTraces} * Keys.ColumnCount();
    return stream.status() == QDataStream::Ok && rest >= 0 && rest % CellSize == 0 &&
           rest / CellSize == cellCount;
}

bool SegyIndexFile::ReadTraceSortList(VokConsole* console, QDataStream& stream)
{
    const int traceCount = Properties.Description.TotalTraces;
    TraceProgress progress(console, QString("Reading SEGY index file\n   %1").arg(DatasetName), traceCount);
    TraceHeadersList rows(Keys.ColumnCount(), traceCount);
    const std::span<double> values = rows.Values();
    std::vector<char> cells;
    for (std::size_t done = 0; done < values.size();) {
        const std::size_t count = std::min<std::size_t>(index_cells::PerBlock, values.size() - done);
        cells.resize(count * CellSize);
        if (stream.readRawData(cells.data(), static_cast<int>(cells.size())) != std::ssize(cells))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!index_cells::Decode(cells.data() + i * CellSize, values[done + i]))
                return false;
        }
        done += count;
        progress.Reach(static_cast<int>(done / rows.ColumnCount()));
    }
    Rows = std::move(rows);
    return true;
}

void SegyIndexFile::WriteTraceSortList(VokConsole* console, QDataStream& stream) const
{
    TraceProgress progress(console, QString("Writing SEGY index for %1").arg(DatasetName), Rows.RowCount());
    TransferBlocks(Rows, progress, [&](std::span<const double> values, char* cells, int size) {
        for (std::size_t i = 0; i < values.size(); ++i)
            index_cells::Encode(values[i], cells + i * CellSize);
        return stream.writeRawData(cells, size) == size;
    });
}

bool SegyIndexFile::Write(VokConsole* console, const QString& path, const QString& shownPath) const
{
    // Its rows are read back from the file by its name.
    const JobCommit::AtOnce atOnce;
    bool opened = false;
    const FileResult result = ReplaceFile(path, [&](QIODevice& file) {
        opened = true;
        return WriteSections(console, dynamic_cast<QFileDevice&>(file));
    });
    if (result)
        return true;
    if (!opened)
        return console->Fail("error creating index file (could not open). - QFileDevice Error code " +
                                 QString::number(QFile::OpenError),
                             true);
    return console->Fail("error writing index file: " + Printable(shownPath.isEmpty() ? path : shownPath) +
                             " - " + result.Reason,
                         true);
}

bool SegyIndexFile::WriteSections(VokConsole* console, QFileDevice& file) const
{
    QDataStream stream(&file);
    errno = 0;
    const auto finish = [&](const char* failure) {
        if (stream.status() == QDataStream::Ok && file.flush())
            return true;
        const int reason = errno;
        console->Message(failure + FileErrorText(file, reason));
        return false;
    };
    if (!WriteHeader(stream, finish))
        return false;
    WriteTraceSortList(console, stream);
    WriteAfterRows([&](qint64, const QByteArray& bytes) {
        return stream.writeRawData(bytes.constData(), static_cast<int>(bytes.size())) == bytes.size();
    });
    return finish("error writing index file trace sort list.");
}

bool SegyIndexFile::WriteHeader(QDataStream& stream, const std::function<bool(const char*)>& finish) const
{
    stream << IndexFileType << IndexProperties::CurrentVersion << DatasetName;
    for (const qint32 value : ReservedValues)
        stream << value;
    const FileStamp stamp = BuiltFrom.value_or(FileStamp{.Size = -1});
    stream << stamp.Size << stamp.ModifiedNs;
    stream << WritesInOrder() << WritesStoredOrder();
    Format.WriteStream(stream);
    if (!finish("error writing index file format parameters."))
        return false;

    Properties.Write(stream);
    if (!finish("error writing index file dataset properties."))
        return false;

    Keys.Write(stream);
    // A table of runs belongs to the runs of the file that it was read from.
    const bool holdsRunTable = static_cast<quint32>(ReservedBlock[0]) == RunTableSignature ||
                               static_cast<quint32>(ReservedBlock[RunTableSlotSize / 4]) == RunTableSignature;
    for (const qint32 value : ReservedBlock)
        stream << (holdsRunTable ? 0 : value);
    return finish("error writing index file trace header map.");
}

bool SegyIndexFile::WritesInOrder() const
{
    const std::size_t records = static_cast<std::size_t>(std::max(Properties.Description.Records, 0));
    return RowsInOrder && RecordCountsAreSound() &&
           RecordStarts.size() == (Properties.MostTraces > 1 ? records : 0);
}

bool SegyIndexFile::WritesStoredOrder() const
{
    const std::size_t records = static_cast<std::size_t>(std::max(Properties.Description.Records, 0));
    return OrderStored && !RowsInOrder && OrderTraces && Properties.Description.TotalTraces > 0 &&
           Properties.Description.TotalTraces == Rows.RowCount() && RecordCountsAreSound() &&
           RecordStarts.size() == (Properties.MostTraces > 1 ? records : 0);
}

bool SegyIndexFile::WriteAfterRows(const std::function<bool(qint64 offset, const QByteArray& bytes)>& write,
                                   const std::optional<std::vector<int>>& fieldFiles) const
{
    qint64 offset = 0;
    if (WritesStoredOrder()) {
        const int traceCount = Properties.Description.TotalTraces;
        QByteArray bytes;
        for (int first = 0; first < traceCount; first += OrderEntriesPerBlock) {
            const int count = std::min(OrderEntriesPerBlock, traceCount - first);
            bytes.resize(qsizetype{count} * OrderEntrySize);
            for (int i = 0; i < count; ++i)
                qToBigEndian<std::int32_t>(OrderTraces(first + i),
                                           bytes.data() + qsizetype{i} * OrderEntrySize);
            if (!write(offset, bytes))
                return false;
            offset += bytes.size();
        }
    }
    const QByteArray recordStarts = RecordTableBytes();
    if (!recordStarts.isEmpty() && !write(offset, recordStarts))
        return false;
    offset += recordStarts.size();
    // Rows that runs are appended to are followed by the list of their field files.
    if (WritesInOrder() == WritesStoredOrder() || Rows.RowCount() != Properties.Description.TotalTraces)
        return true;
    const QByteArray list = !fieldFiles ? FieldFileList(Keys, Rows, 0)
                            : fieldFiles->empty() || !Keys.ColumnOf(TraceHeaderKey::FieldFile)
                                ? QByteArray()
                                : EncodeFieldFileList(0, Rows.RowCount(), *fieldFiles);
    return list.isEmpty() || write(offset, list);
}

QByteArray SegyIndexFile::RecordTableBytes() const
{
    QByteArray bytes;
    if (!WritesInOrder() && !WritesStoredOrder())
        return bytes;
    bytes.resize(static_cast<qsizetype>(RecordStarts.size()) * RecordStartSize);
    for (std::size_t record = 0; record < RecordStarts.size(); ++record)
        qToBigEndian(RecordStarts[record], bytes.data() + record * RecordStartSize);
    return bytes;
}

QByteArray SegyIndexFile::HeaderBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    static_cast<void>(WriteHeader(stream, [](const char*) { return true; }));
    return bytes;
}

bool SegyIndexFile::ReadBackup(VokConsole* console, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return console->Fail("error opening .indxbak file: " + Printable(path), true);

    QDataStream stream(&file);
    int version = 0;
    if (!ReadSignature(console, stream, BackupFileType, ".indxbak", version))
        return false;
    QString storedPath;
    stream >> storedPath;
    if (stream.status() == QDataStream::Ok && storedPath != path)
        return console->Fail(" file name error - \nthis internal dataset name for this .indxbak file is: " +
                                 Printable(storedPath),
                             true);

    Properties.Read(stream, version);
    // The rows of a backup are sorted when they are restored.
    RowsInOrder = false;
    OrderStored = false;
    RecordStarts = {};
    m_recordsFile.reset();
    if (Properties.IsSound(Format.TraceHeaderSize) && RowsFillTheRest(stream, 0, stream.device()->size()) &&
        ReadTraceSortList(console, stream))
        return true;
    return console->Fail(
        "the .indxbak file is damaged, or was made for other header keys: " + Printable(path), true);
}

bool SegyIndexFile::WriteBackup(VokConsole* console, const QString& path) const
{
    const JobCommit::AtOnce atOnce;
    const FileResult result = ReplaceFile(path, [&](QIODevice& file) {
        QDataStream stream(&file);
        stream << BackupFileType << BackupVersion << path;
        Properties.Write(stream);
        WriteTraceSortList(console, stream);
        return stream.status() == QDataStream::Ok;
    });
    return result || console->Fail("error creating index backup file: " + Printable(path), true);
}

std::optional<qint64> SegyIndexFile::FieldFileListExtent(const QFile& file, qint64 at, qint64 size)
{
    std::array<char, FieldFileListHeadSize> head{};
    const qint64 headAt = at + SegmentHeadSize;
    if (at < 0 || headAt + std::ssize(head) > size ||
        ReadFileAt(file.handle(), headAt, head) != std::ssize(head))
        return std::nullopt;
    const auto count = qFromBigEndian<qint32>(head.data() + 4);
    const auto listSize = qFromBigEndian<qint64>(head.data() + 8);
    if (qFromBigEndian<quint32>(head.data()) != FieldFileListSignature ||
        qFromBigEndian<quint32>(head.data() + 20) != FieldFileListSignature ||
        qFromBigEndian<quint32>(head.data() + 16) != HeadChecksum(head.data(), 16) || count < 0 ||
        listSize != FieldFileListSize(count) || listSize > size - at)
        return std::nullopt;
    return listSize;
}

std::optional<qint64> SegyIndexFile::ReadFieldFileList(const QFile& file, qint64 at, qint64 size,
                                                       int firstTrace, int traceCount, FieldFilePart& part)
{
    part = {.FirstTrace = firstTrace, .TraceCount = traceCount};
    std::array<char, SegmentHeadSize + FieldFileListHeadSize> head{};
    if (at < 0 || at + std::ssize(head) > size || ReadFileAt(file.handle(), at, head) != std::ssize(head) ||
        !std::all_of(head.begin(), head.begin() + SegmentHeadSize, [](char byte) { return byte == 0; }))
        return std::nullopt;
    const char* own = head.data() + SegmentHeadSize;
    const auto count = qFromBigEndian<qint32>(own + 4);
    const auto listSize = qFromBigEndian<qint64>(own + 8);
    if (qFromBigEndian<quint32>(own) != FieldFileListSignature ||
        qFromBigEndian<quint32>(own + 20) != FieldFileListSignature ||
        qFromBigEndian<quint32>(own + 16) != HeadChecksum(own, 16) || count < 0 ||
        listSize != FieldFileListSize(count) || listSize > size - at)
        return std::nullopt;
    // The list's size holds: it is passed by, and read where its tail names these rows.
    std::array<char, FieldFileListTailSize> tail{};
    if (ReadFileAt(file.handle(), at + listSize - FieldFileListTailSize, tail) != std::ssize(tail))
        return std::nullopt;
    const auto minimum = qFromBigEndian<qint32>(tail.data() + 16);
    const auto maximum = qFromBigEndian<qint32>(tail.data() + 20);
    if (qFromBigEndian<quint32>(tail.data()) == FieldFileListSignature &&
        qFromBigEndian<quint32>(tail.data() + 32) == FieldFileListSignature &&
        qFromBigEndian<quint32>(tail.data() + 28) == HeadChecksum(tail.data(), 28) &&
        qFromBigEndian<qint32>(tail.data() + 4) == firstTrace &&
        qFromBigEndian<qint32>(tail.data() + 8) == traceCount &&
        qFromBigEndian<qint32>(tail.data() + 12) == count && count >= 1 && count <= traceCount &&
        count <= std::numeric_limits<int>::max() / FieldFileEntrySize && minimum <= maximum) {
        part.Listed = true;
        part.Minimum = minimum;
        part.Maximum = maximum;
        part.Count = count;
        part.EntriesStart = at + SegmentHeadSize + FieldFileListHeadSize;
        part.Checksum = qFromBigEndian<quint32>(tail.data() + 24);
    }
    return listSize;
}

std::optional<std::vector<int>> SegyIndexFile::ListedFieldFiles(const QFile& file, const FieldFilePart& part)
{
    if (!part.Listed || part.Count < 1)
        return std::nullopt;
    std::vector<char> bytes(static_cast<std::size_t>(part.Count) * FieldFileEntrySize);
    if (ReadFileAt(file.handle(), part.EntriesStart, bytes) != std::ssize(bytes) ||
        HeadChecksum(bytes.data(), static_cast<int>(bytes.size())) != part.Checksum)
        return std::nullopt;
    std::vector<int> fieldFiles(static_cast<std::size_t>(part.Count));
    for (std::size_t i = 0; i < fieldFiles.size(); ++i) {
        fieldFiles[i] = qFromBigEndian<qint32>(bytes.data() + i * FieldFileEntrySize);
        if (i > 0 && fieldFiles[i] <= fieldFiles[i - 1])
            return std::nullopt;
    }
    if (fieldFiles.front() != part.Minimum || fieldFiles.back() != part.Maximum)
        return std::nullopt;
    return fieldFiles;
}

QByteArray SegyIndexFile::FieldFileList(const TraceHeaderKeyMap& keys, const IndexRows& rows, int firstTrace)
{
    const std::optional<int> column = keys.ColumnOf(TraceHeaderKey::FieldFile);
    if (!column || rows.RowCount() <= 0 || rows.ColumnCount() != keys.ColumnCount())
        return {};
    FieldFileGathering fieldFiles(column, rows.ColumnCount());
    const bool read = rows.ForEachBlock([&](int, std::span<const double> cells) {
        fieldFiles.Take(cells);
        return true;
    });
    return read ? fieldFiles.List(firstTrace, rows.RowCount()) : QByteArray();
}
