// An index file that is being built. Its rows go into it as they come, behind room for its header, which is
// written last: until then the file begins with zeros where the type word stands, so that a file that a
// kill or a full disk cuts short is no index to anyone. It lies under a temporary name beside the index
// that it is to replace, which it replaces only once it is whole.
#pragma once

#include "base/FileWriting.h"
#include "base/SavingFile.h"
#include "voklib/segy/IndexRows.h"

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class IndexFileUnderway
{
public:
    /// Creates the new file for `target`, with room for a header of `headerSize` bytes before rows of
    /// `columnCount` values. Null if it cannot be created. The field files of the rows, in column
    /// `fieldFileColumn`, are gathered as they are written.
    static std::shared_ptr<IndexFileUnderway> Begin(const QString& target, qint64 headerSize, int columnCount,
                                                    std::optional<int> fieldFileColumn = std::nullopt);

    const QString& Target() const { return m_target; }
    qint64 HeaderSize() const { return m_headerSize; }
    int ColumnCount() const { return m_columnCount; }

    /// Writes the rows that `values` hold, row after row, as those from row `first` on (from 0). Any
    /// thread may write at once. False, for this and every later write, once one has failed.
    bool Write(int first, std::span<const double> values);
    /// Writes `bytes` from `offset` bytes after the first `rowCount` rows on, as what follows them.
    bool WriteAfterRows(int rowCount, qint64 offset, const QByteArray& bytes);
    /// The first `rowCount` rows, read from the file as they are needed, by any number of threads. They
    /// keep this file open. Empty if what was written cannot be read back.
    std::optional<IndexRows> Rows(int rowCount);
    /// The field files of the first `rowCount` rows, sorted and each once, where each of them was written
    /// once and holds a whole number that is one; nothing otherwise.
    std::optional<std::vector<int>> FieldFiles(int rowCount) const;
    /// Whether `rows` are read from this file.
    bool Holds(const IndexRows& rows) const { return rows.File() == m_file.get(); }
    /// The system's reason why a write or the flush of the rows failed, such as a full disk; empty while
    /// none has.
    QString Failure() const;

    /// Puts the rows on the disk, then `header` in front of them, and the file in place of the target.
    /// `header` must have the size that was reserved for it. Rows taken from the file cannot be read
    /// afterwards.
    FileResult Commit(const QByteArray& header);

private:
    IndexFileUnderway(std::shared_ptr<SavingFile> file, QString target, qint64 headerSize, int columnCount,
                      std::optional<int> fieldFileColumn)
        : m_file(std::move(file)), m_target(std::move(target)), m_headerSize(headerSize),
          m_columnCount(columnCount), m_fieldFileColumn(fieldFileColumn)
    {}
    bool WriteAt(qint64 position, const char* bytes, qint64 size);
    // Under the lock.
    bool Flush();
    void NoteFailure();

    std::shared_ptr<SavingFile> m_file;
    const QString m_target;
    const qint64 m_headerSize;
    const int m_columnCount;
    mutable std::mutex m_lock; ///< Over the file's position.
    bool m_failed = false;
    QString m_failure;
    const std::optional<int> m_fieldFileColumn;
    // Under the lock: the field files of the rows written, and how many rows were.
    std::vector<int> m_fieldFiles;
    bool m_fieldFilesWhole = true;
    qint64 m_rowsWritten = 0;
};

/// The rows of an index that has been built, and the file that they were written into, if they were.
struct BuiltRows
{
    IndexRows Rows;
    std::shared_ptr<IndexFileUnderway> File;
};
