// The rows of an index: held in memory, or read from the index file as they are needed, so that a job
// keeps only the order of the traces in memory, whatever their number.
#pragma once

#include "voklib/seismic/TraceHeadersList.h"

#include <QFile>
#include <QtEndian>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace index_cells {

// A value of a row is stored as a variant: its type, a null flag and the double.
inline constexpr int ValueOffset = 5;
inline constexpr int Size = ValueOffset + sizeof(double);
inline constexpr int PerBlock = 1 << 16;

inline void Encode(double value, char* cell)
{
    qToBigEndian<qint32>(QMetaType::Double, cell);
    cell[ValueOffset - 1] = 0;
    qToBigEndian(value, cell + ValueOffset);
}

/// False for a cell that holds no double.
inline bool Decode(const char* cell, double& value)
{
    value = qFromBigEndian<double>(cell + ValueOffset);
    return qFromBigEndian<qint32>(cell) == QMetaType::Double;
}

} // namespace index_cells

class IndexRows
{
public:
    IndexRows() = default;
    IndexRows(TraceHeadersList held)
        : m_held(std::move(held)), m_columnCount(m_held.ColumnCount()), m_rowCount(m_held.RowCount())
    {}
    /// Rows in memory in blocks of the same columns, in file order, which are never moved to make them one.
    explicit IndexRows(std::vector<TraceHeadersList> blocks);
    /// Rows of `columnCount` cells that `file`, open for reading, holds from byte `start` on. Any number of
    /// threads may read them at once.
    IndexRows(std::shared_ptr<const QFile> file, qint64 start, int columnCount, int rowCount)
        : m_file(std::move(file)), m_parts{{0, start}}, m_columnCount(columnCount), m_rowCount(rowCount)
    {}
    /// Where a run of the rows lies in the file: its first row, and the byte it begins at.
    struct FilePart
    {
        int FirstRow = 0;
        qint64 Start = 0;
    };
    /// The same, where the file holds the rows in runs, apart; the first run begins with row 0.
    IndexRows(std::shared_ptr<const QFile> file, std::vector<FilePart> parts, int columnCount, int rowCount)
        : m_file(std::move(file)), m_parts(std::move(parts)), m_columnCount(columnCount), m_rowCount(rowCount)
    {}

    int ColumnCount() const { return m_columnCount; }
    int RowCount() const { return m_rowCount; }

    /// The file that the rows are read from, if they are and it holds them as they stand: none once some of
    /// them have been changed apart (Change).
    const QFile* File() const { return m_changed.empty() ? m_file.get() : nullptr; }
    /// Whether the rows are in memory in one block, where they can be changed.
    bool IsHeld() const { return !m_file && m_blocks.empty(); }
    /// Reads the rows into memory, if they are not there. After a failure nothing has changed.
    bool Hold();
    /// The rows in memory; only while IsHeld.
    TraceHeadersList& Held() { return m_held; }
    const TraceHeadersList& Held() const { return m_held; }

    /// Row `trace`, counted from 0: in memory, or read into `buffer`, which has room for it. Empty if it
    /// cannot be read.
    std::span<const double> Row(int trace, std::span<double> buffer) const;
    /// A copy of row `trace`; empty if it cannot be read.
    std::vector<double> Row(int trace) const;
    /// The rows `traces` (ascending, each once), read in runs as they lie: nothing if one cannot be read.
    std::optional<TraceHeadersList> RowsOf(std::span<const int> traces) const;

    /// Gives the rows `traces` (ascending, each once) the values of the rows of `values`, in memory alone.
    /// Rows that are not held keep only those changed apart from the others, which stay where they are: a
    /// file that the rows are read from does not change. Rows changed earlier and not given keep their
    /// change.
    void Change(std::span<const int> traces, const TraceHeadersList& values);
    /// How many rows are kept changed apart from the others.
    int ChangedRowCount() const { return static_cast<int>(m_changed.size()); }

    /// Gives `take` the rows in file order, a block at a time: the first row of the block and the block's
    /// values, row after row. False if a block cannot be read or `take` gives false.
    bool ForEachBlock(const std::function<bool(int first, std::span<const double> values)>& take) const;
    /// As ForEachBlock, of the rows from `from` up to `to` alone.
    bool ForEachBlockIn(int from, int to,
                        const std::function<bool(int first, std::span<const double> values)>& take) const;

    /// Whether both hold the same values, wherever they are; rows that cannot be read differ.
    friend bool operator==(const IndexRows& one, const IndexRows& other);

private:
    bool ReadCells(qint64 firstCell, std::span<double> values) const;
    /// Whether a row from `first` up to `end` has been changed apart.
    bool ChangesAnyOf(int first, int end) const;
    /// Lays the rows changed apart over `values`, the rows from `first` on.
    void LayChangesOver(int first, std::span<double> values) const;
    int RowsPerBlock() const { return std::max(1, index_cells::PerBlock / std::max(1, m_columnCount)); }

    TraceHeadersList m_held;
    std::vector<TraceHeadersList> m_blocks;
    std::vector<int> m_blockStarts; ///< The first row of each block.
    std::shared_ptr<const QFile> m_file;
    std::vector<FilePart> m_parts;  ///< Of rows in a file, in the order of their rows.
    std::vector<int> m_changed;     ///< The rows changed apart, ascending,
    TraceHeadersList m_changedRows; ///< and their values, in that order.
    int m_columnCount = 0;
    int m_rowCount = 0;
};
