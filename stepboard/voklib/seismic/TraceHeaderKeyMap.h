// The header keys that a dataset carries in its index, one column each in ascending key order, and the
// keys that the steps of a flow declare they add or invalidate.
#pragma once

#include "voklib/seismic/TraceHeaderValues.h"

#include <QDataStream>

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

class TraceHeaderKeyMap
{
public:
    /// Byte position, field file, channel, trace number and trace type.
    TraceHeaderKeyMap();
    /// Those five and the given keys.
    TraceHeaderKeyMap(std::initializer_list<TraceHeaderKey> furtherKeys);
    /// A stream that fails, or whose columns are not in order, leaves an empty map and a bad status.
    explicit TraceHeaderKeyMap(QDataStream& stream);

    bool Write(QDataStream& stream) const;

    /// In column order.
    const std::vector<TraceHeaderKey>& Keys() const { return m_keys; }
    int ColumnCount() const { return static_cast<int>(m_keys.size()); }
    std::optional<int> ColumnOf(TraceHeaderKey key) const;
    bool Contains(TraceHeaderKey key) const { return ColumnOf(key).has_value(); }

    /// A negative code is no key: it would push the byte position out of the first column.
    void AddKey(TraceHeaderKey key);
    /// False when the key is absent.
    bool RemoveKey(TraceHeaderKey key);

    // Declarations change no column until the map is merged into another.
    void DeclareAddedKey(TraceHeaderKey key);
    void DeclareRemovedKey(TraceHeaderKey key);
    const std::vector<TraceHeaderKey>& AddedKeys() const { return m_added; }
    const std::vector<TraceHeaderKey>& RemovedKeys() const { return m_removed; }

    /// Adds the other map's keys and carries out the declarations of both: removals last.
    void Merge(const TraceHeaderKeyMap& other);
    /// The same keys, and declarations that begin with the other map's.
    bool Matches(const TraceHeaderKeyMap& other) const;

    /// 0 for a key that the row lacks, and for None.
    double ValueOf(std::span<const double> row, TraceHeaderKey key) const;
    void SetValue(std::span<double> row, TraceHeaderKey key, double value) const;

    double ColumnValue(const TraceHeaderValues& header, int column) const;
    void FillRow(const TraceHeaderValues& header, std::span<double> row) const;
    /// Sets the field of every column.
    void SetTraceFromRow(TraceHeaderValues& header, std::span<const double> row) const;

    bool operator==(const TraceHeaderKeyMap&) const = default;

private:
    std::vector<TraceHeaderKey> m_keys;
    std::vector<TraceHeaderKey> m_added;
    std::vector<TraceHeaderKey> m_removed;
};
