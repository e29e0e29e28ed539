// Sorts more traces than memory should hold: runs of them, each as many as a fixed budget of memory takes,
// are sorted there and written to a scratch file, and the runs are merged as they are read back, so that
// the memory that the sort takes does not grow with the number of traces.
#pragma once

#include "voklib/segy/ScratchFile.h"
#include "voklib/seismic/DataSortKeys.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

/// A trace as a sort takes it: its values, what decides between traces whose values are equal, and its
/// number.
struct SortEntry
{
    std::array<double, SortLevelCount> Values{};
    /// No two entries have the same; the trace's number, or its place in an order before.
    int Rank = 0;
    int Trace = 0;
};

/// Why a scratch file could not be made or written, and in which folder.
struct ScratchFailure
{
    QString Folder;
    QString Reason;
};

class DiskSort
{
public:
    /// Of entries that carry `valueCount` values, by the first `levelCount` of them. The runs go into
    /// `folder`, or where no file can be made there, into the system's temporary folder.
    DiskSort(int valueCount, int levelCount, std::size_t memory, QString folder);

    /// How many entries a run holds, in `memory` bytes.
    static std::size_t RunLength(std::size_t memory);

    /// Only before Merge. False where a run cannot be written.
    bool Add(const SortEntry& entry);
    /// Gives `take` every entry added, by the values exactly, then by rank; it may be called again. False
    /// where a run cannot be written or read back.
    bool Merge(const std::function<void(const SortEntry&)>& take);
    /// Where a scratch file could not be made or written; nothing where a run could not be read back.
    const std::optional<ScratchFailure>& Failure() const { return m_failure; }
    /// The runs written so far.
    int RunCount() const { return static_cast<int>(m_runs.size()); }
    /// Asked before each block that is written to a scratch file, between runs and every few tens of
    /// thousands of entries merged: a yes ends the sort, whose Add or Merge is then false, with no Failure.
    void GiveUpWhen(std::function<bool()> givesUp) { m_givesUp = std::move(givesUp); }
    bool GaveUp() const { return m_gaveUp; }
    /// Adds the bytes written to its scratch files to `*written` as they are written; null counts nothing.
    void CountWrittenInto(qint64* written) { m_written = written; }

private:
    /// Entries `First` to `First + Count` of a scratch file.
    struct Run
    {
        qint64 First = 0;
        qint64 Count = 0;
    };
    class Writer;

    bool Precedes(const SortEntry& one, const SortEntry& other) const;
    std::size_t EntryBytes() const;
    void Encode(const SortEntry& entry, char* bytes) const;
    SortEntry Decode(const char* bytes) const;

    std::unique_ptr<ScratchFile> CreateFile();
    bool WriteRun();
    /// Merges the runs a group at a time into longer ones, until they are few enough to merge at once.
    bool Reduce();
    bool MergeRuns(const ScratchFile& file, std::span<const Run> runs,
                   const std::function<bool(const SortEntry&)>& take) const;

    bool GivingUp() const { return m_gaveUp = m_gaveUp || (m_givesUp && m_givesUp()); }

    std::function<bool()> m_givesUp;
    mutable bool m_gaveUp = false;
    qint64* m_written = nullptr;
    int m_valueCount;
    int m_levelCount;
    std::size_t m_memory;
    QString m_folder;
    /// Where the last scratch file was made.
    QString m_fileFolder;
    std::vector<SortEntry> m_pending;
    std::unique_ptr<ScratchFile> m_file;
    qint64 m_fileEntries = 0;
    std::vector<Run> m_runs;
    std::optional<ScratchFailure> m_failure;
};
