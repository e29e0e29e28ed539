#include "voklib/segy/IndexFileUnderway.h"

#include "base/FileSync.h"
#include "base/JobCommit.h"

#include <algorithm>
#include <limits>
#include <vector>

std::shared_ptr<IndexFileUnderway> IndexFileUnderway::Begin(const QString& target, qint64 headerSize,
                                                            int columnCount,
                                                            std::optional<int> fieldFileColumn)
{
    auto file = std::make_shared<SavingFile>(target);
    if (headerSize < 0 || columnCount < 1 || !file->open(QIODevice::ReadWrite))
        return nullptr;
    return std::shared_ptr<IndexFileUnderway>(new IndexFileUnderway(
        std::move(file), target, headerSize, columnCount,
        fieldFileColumn && *fieldFileColumn >= 0 && *fieldFileColumn < columnCount ? fieldFileColumn
                                                                                   : std::nullopt));
}

bool IndexFileUnderway::Write(int first, std::span<const double> values)
{
    // The cells are made outside the lock, in a buffer of the thread's own, which is kept.
    thread_local std::vector<char> cells;
    cells.resize(values.size() * index_cells::Size);
    for (std::size_t i = 0; i < values.size(); ++i)
        index_cells::Encode(values[i], cells.data() + i * index_cells::Size);
    const qint64 position = m_headerSize + qint64{first} * m_columnCount * index_cells::Size;
    if (first < 0 || !WriteAt(position, cells.data(), std::ssize(cells)))
        return false;
    if (m_fieldFileColumn) {
        const auto columns = static_cast<std::size_t>(m_columnCount);
        const std::lock_guard lock(m_lock);
        m_rowsWritten += static_cast<qint64>(values.size() / columns);
        for (auto cell = static_cast<std::size_t>(*m_fieldFileColumn);
             m_fieldFilesWhole && cell < values.size(); cell += columns) {
            const double value = values[cell];
            m_fieldFilesWhole = value > std::numeric_limits<int>::min() - 1.0 &&
                                value < std::numeric_limits<int>::max() + 1.0;
            if (m_fieldFilesWhole && (m_fieldFiles.empty() || m_fieldFiles.back() != static_cast<int>(value)))
                m_fieldFiles.push_back(static_cast<int>(value));
        }
    }
    return true;
}

std::optional<std::vector<int>> IndexFileUnderway::FieldFiles(int rowCount) const
{
    const std::lock_guard lock(m_lock);
    if (!m_fieldFileColumn || !m_fieldFilesWhole || m_rowsWritten != rowCount)
        return std::nullopt;
    std::vector<int> fieldFiles = m_fieldFiles;
    std::ranges::sort(fieldFiles);
    fieldFiles.erase(std::unique(fieldFiles.begin(), fieldFiles.end()), fieldFiles.end());
    return fieldFiles;
}

bool IndexFileUnderway::WriteAfterRows(int rowCount, qint64 offset, const QByteArray& bytes)
{
    const qint64 position = m_headerSize + qint64{rowCount} * m_columnCount * index_cells::Size + offset;
    return rowCount >= 0 && offset >= 0 &&
           (bytes.isEmpty() || WriteAt(position, bytes.constData(), bytes.size()));
}

bool IndexFileUnderway::WriteAt(qint64 position, const char* bytes, qint64 size)
{
    const std::lock_guard lock(m_lock);
    // What Qt buffers goes out before the seek, so that a failure to write it is told as one.
    if (Flush() && !(m_file->seek(position) && m_file->write(bytes, size) == size))
        NoteFailure();
    return !m_failed;
}

bool IndexFileUnderway::Flush()
{
    if (!m_failed && !m_file->Flush())
        NoteFailure();
    return !m_failed;
}

void IndexFileUnderway::NoteFailure()
{
    m_failed = true;
    m_failure = m_file->WriteFailure().isEmpty() ? m_file->errorString() : m_file->WriteFailure();
}

QString IndexFileUnderway::Failure() const
{
    const std::lock_guard lock(m_lock);
    return m_failure;
}

std::optional<IndexRows> IndexFileUnderway::Rows(int rowCount)
{
    const std::lock_guard lock(m_lock);
    // What Qt still buffers must reach the file, which the rows read past it.
    if (rowCount < 0 || !Flush() ||
        (rowCount > 0 &&
         m_file->size() < m_headerSize + qint64{rowCount} * m_columnCount * index_cells::Size))
        return std::nullopt;
    return IndexRows(m_file, m_headerSize, m_columnCount, rowCount);
}

FileResult IndexFileUnderway::Commit(const QByteArray& header)
{
    const std::lock_guard lock(m_lock);
    if (header.size() != m_headerSize)
        return FileResult::Failure("the header does not fit the room left for it");
    if (!Flush())
        return FileResult::Failure(m_failure);
    // The rows reach the disk before the header that makes the file an index, so that not even a power cut
    // leaves a header in front of rows that are not there.
    if (const std::optional<QString> reason = SyncToDisk(m_file->handle()))
        return FileResult::Failure(*reason);
    // Its rows are read back from the file by its name.
    const JobCommit::AtOnce atOnce;
    if (!m_file->seek(0) || m_file->write(header) != header.size() || !m_file->commit())
        return FileResult::Failure(m_file->errorString());
    return {};
}
