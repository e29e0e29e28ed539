#include "voklib/segy/DiskSort.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace {

/// What each run of a merge reads at a time, at least: below it the reads, not the merge, take the time.
constexpr std::size_t LeastRead = std::size_t{64} << 10;
/// What a merge into a scratch file writes at a time.
constexpr std::size_t WriteBytes = std::size_t{64} << 10;

} // namespace

/// Appends entries to a scratch file, a block at a time.
class DiskSort::Writer
{
public:
    Writer(const DiskSort& sort, ScratchFile& file, qint64 firstEntry)
        : m_sort(sort), m_file(file), m_next(firstEntry), m_entryBytes(sort.EntryBytes()),
          m_limit(std::max(WriteBytes / m_entryBytes, std::size_t{1}) * m_entryBytes)
    {
        m_bytes.reserve(m_limit);
    }

    bool Take(const SortEntry& entry)
    {
        const std::size_t end = m_bytes.size();
        m_bytes.resize(end + m_entryBytes);
        m_sort.Encode(entry, m_bytes.data() + end);
        return m_bytes.size() < m_limit || Flush();
    }
    /// False also where the sort is to give up: a write may wait long for the disk where much is written,
    /// so each asks first, and the sort asks as often, in bytes, at any size.
    bool Flush()
    {
        if (m_sort.GivingUp())
            return false;
        const bool written = m_file.Write(m_next * static_cast<qint64>(m_entryBytes), m_bytes);
        if (written && m_sort.m_written)
            *m_sort.m_written += static_cast<qint64>(m_bytes.size());
        m_next += static_cast<qint64>(m_bytes.size() / m_entryBytes);
        m_bytes.clear();
        return written;
    }
    qint64 Next() const { return m_next; }

private:
    const DiskSort& m_sort;
    ScratchFile& m_file;
    qint64 m_next;
    std::size_t m_entryBytes;
    std::size_t m_limit;
    std::vector<char> m_bytes;
};

DiskSort::DiskSort(int valueCount, int levelCount, std::size_t memory, QString folder)
    : m_valueCount(valueCount), m_levelCount(std::min(levelCount, valueCount)), m_memory(memory),
      m_folder(std::move(folder))
{}

std::size_t DiskSort::RunLength(std::size_t memory)
{
    return std::max<std::size_t>(memory / sizeof(SortEntry), 2);
}

bool DiskSort::Precedes(const SortEntry& one, const SortEntry& other) const
{
    for (int level = 0; level < m_levelCount; ++level) {
        if (one.Values[level] != other.Values[level])
            return one.Values[level] < other.Values[level];
    }
    return one.Rank < other.Rank;
}

std::size_t DiskSort::EntryBytes() const { return m_valueCount * sizeof(double) + 2 * sizeof(int); }

void DiskSort::Encode(const SortEntry& entry, char* bytes) const
{
    const std::size_t valueBytes = m_valueCount * sizeof(double);
    std::memcpy(bytes, entry.Values.data(), valueBytes);
    std::memcpy(bytes + valueBytes, &entry.Rank, sizeof(int));
    std::memcpy(bytes + valueBytes + sizeof(int), &entry.Trace, sizeof(int));
}

SortEntry DiskSort::Decode(const char* bytes) const
{
    SortEntry entry;
    const std::size_t valueBytes = m_valueCount * sizeof(double);
    std::memcpy(entry.Values.data(), bytes, valueBytes);
    std::memcpy(&entry.Rank, bytes + valueBytes, sizeof(int));
    std::memcpy(&entry.Trace, bytes + valueBytes + sizeof(int), sizeof(int));
    return entry;
}

// Beside the index, where room was planned for what a dataset needs on the disk; the temporary folder is
// often held in memory, which the runs are to spare, so it serves only where the index's folder takes no
// new file, as a folder that the job may only read.
std::unique_ptr<ScratchFile> DiskSort::CreateFile()
{
    QString reason;
    m_fileFolder = m_folder;
    std::unique_ptr<ScratchFile> file = ScratchFile::Create(m_folder, reason);
    if (!file) {
        QString otherReason;
        file = ScratchFile::Create(QDir::tempPath(), otherReason);
        m_fileFolder = QDir::tempPath();
    }
    if (!file)
        m_failure = ScratchFailure{m_folder, reason};
    return file;
}

bool DiskSort::Add(const SortEntry& entry)
{
    if (m_pending.empty())
        m_pending.reserve(RunLength(m_memory));
    m_pending.push_back(entry);
    return m_pending.size() < RunLength(m_memory) || WriteRun();
}

bool DiskSort::WriteRun()
{
    if (GivingUp())
        return false;
    if (!m_file && !(m_file = CreateFile()))
        return false;
    std::ranges::sort(m_pending,
                      [this](const SortEntry& one, const SortEntry& other) { return Precedes(one, other); });
    Writer writer(*this, *m_file, m_fileEntries);
    const auto fail = [this] {
        if (!m_gaveUp)
            m_failure = ScratchFailure{m_fileFolder, m_file->Failure()};
        return false;
    };
    for (const SortEntry& entry : m_pending) {
        if (!writer.Take(entry))
            return fail();
    }
    if (!writer.Flush())
        return fail();
    m_runs.push_back({m_fileEntries, static_cast<qint64>(m_pending.size())});
    m_fileEntries = writer.Next();
    m_pending.clear();
    return true;
}

bool DiskSort::Merge(const std::function<void(const SortEntry&)>& take)
{
    // What one run holds is merged in memory.
    if (m_runs.empty()) {
        std::ranges::sort(
            m_pending, [this](const SortEntry& one, const SortEntry& other) { return Precedes(one, other); });
        std::ranges::for_each(m_pending, take);
        return true;
    }
    if (!m_pending.empty() && !WriteRun())
        return false;
    m_pending = {};
    return Reduce() && MergeRuns(*m_file, m_runs, [&](const SortEntry& entry) {
               take(entry);
               return true;
           });
}

bool DiskSort::Reduce()
{
    const std::size_t ways = std::max<std::size_t>(m_memory / LeastRead, 2);
    while (m_runs.size() > ways) {
        std::unique_ptr<ScratchFile> file = CreateFile();
        if (!file)
            return false;
        std::vector<Run> merged;
        Writer writer(*this, *file, 0);
        for (std::size_t first = 0; first < m_runs.size(); first += ways) {
            if (GivingUp())
                return false;
            const std::span<const Run> group =
                std::span(m_runs).subspan(first, std::min(ways, m_runs.size() - first));
            const qint64 start = writer.Next();
            bool written = true;
            if (!MergeRuns(*m_file, group,
                           [&](const SortEntry& entry) { return written = writer.Take(entry); }) ||
                !written || !writer.Flush()) {
                if (!m_gaveUp && (!written || !file->Failure().isEmpty()))
                    m_failure = ScratchFailure{m_fileFolder, file->Failure()};
                return false;
            }
            merged.push_back({start, writer.Next() - start});
        }
        m_file = std::move(file);
        m_fileEntries = writer.Next();
        m_runs = std::move(merged);
    }
    return true;
}

// Each run is read a part at a time, the parts sharing the memory; the next entry is the least of the
// runs' first, which a heap keeps at hand.
bool DiskSort::MergeRuns(const ScratchFile& file, std::span<const Run> runs,
                         const std::function<bool(const SortEntry&)>& take) const
{
    struct Reader
    {
        qint64 Next = 0;
        qint64 End = 0;
        std::vector<char> Bytes;
        std::size_t At = 0;
    };
    const std::size_t entryBytes = EntryBytes();
    const std::size_t partEntries = std::max<std::size_t>(m_memory / runs.size() / entryBytes, 1);
    std::vector<Reader> readers(runs.size());
    bool unread = false;
    const auto next = [&](std::size_t run, SortEntry& entry) {
        Reader& reader = readers[run];
        if (reader.At == reader.Bytes.size()) {
            const qint64 count = std::min<qint64>(static_cast<qint64>(partEntries), reader.End - reader.Next);
            if (count <= 0)
                return false;
            reader.Bytes.resize(static_cast<std::size_t>(count) * entryBytes);
            if (!file.Read(reader.Next * static_cast<qint64>(entryBytes), reader.Bytes)) {
                unread = true;
                return false;
            }
            reader.Next += count;
            reader.At = 0;
        }
        entry = Decode(reader.Bytes.data() + reader.At);
        reader.At += entryBytes;
        return true;
    };

    std::vector<std::pair<SortEntry, std::size_t>> heap;
    heap.reserve(runs.size());
    const auto later = [this](const auto& one, const auto& other) {
        return Precedes(other.first, one.first);
    };
    for (std::size_t run = 0; run < runs.size(); ++run) {
        readers[run].Next = runs[run].First;
        readers[run].End = runs[run].First + runs[run].Count;
        if (SortEntry entry; next(run, entry))
            heap.emplace_back(entry, run);
    }
    std::ranges::make_heap(heap, later);
    constexpr std::size_t EntriesBetweenAsks = std::size_t{1} << 16;
    for (std::size_t taken = 1; !heap.empty() && !unread; ++taken) {
        if (taken % EntriesBetweenAsks == 0 && GivingUp())
            return false;
        std::ranges::pop_heap(heap, later);
        auto& [entry, run] = heap.back();
        if (!take(entry))
            return false;
        if (next(run, entry))
            std::ranges::push_heap(heap, later);
        else
            heap.pop_back();
    }
    return !unread;
}
