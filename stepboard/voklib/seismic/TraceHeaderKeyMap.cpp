/*
 * Keeps a sorted list of header keys whose positions are the columns of an index row, and moves
 * values between such rows and trace headers. Column lookup is a binary search, so insertion and
 * stream reading both preserve ascending order without duplicates. Adding or removing a key shifts
 * the columns after it, so rows filled earlier no longer fit the map. Row spans must hold at least
 * ColumnCount values, as their length is not checked.
 */
#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <algorithm>

namespace {

using KeyList = std::vector<TraceHeaderKey>;

void AppendOnce(KeyList& list, TraceHeaderKey key)
{
    if (std::ranges::find(list, key) == list.end())
        list.push_back(key);
}

bool BeginsWith(const KeyList& list, const KeyList& start)
{
    // True when `start` was used up before a difference or the end of `list`. An empty `start`
    // matches any list; a longer one never does, so Matches is not symmetric.
    return std::ranges::mismatch(list, start).in2 == start.end();
}

} // namespace

TraceHeaderKeyMap::TraceHeaderKeyMap()
    : m_keys{TraceHeaderKey::None, TraceHeaderKey::FieldFile, TraceHeaderKey::Channel,
             TraceHeaderKey::TraceNumber, TraceHeaderKey::TraceType}
{}

TraceHeaderKeyMap::TraceHeaderKeyMap(std::initializer_list<TraceHeaderKey> furtherKeys) : TraceHeaderKeyMap()
{
    for (const TraceHeaderKey key : furtherKeys)
        AddKey(key);
}

// The stream holds a count, then pairs of key and column from the highest key down.
TraceHeaderKeyMap::TraceHeaderKeyMap(QDataStream& stream)
{
    quint32 count = 0;
    stream >> count;
    // Nothing is reserved from the count, so an inflated one ends at the first failed read. Five
    // keys must arrive with columns 4 down to 0.
    for (quint32 left = count; left > 0 && stream.status() == QDataStream::Ok; --left) {
        TraceHeaderKey key{};
        quint32 column = 0;
        stream >> key >> column;
        if (column != left - 1 || (!m_keys.empty() && key >= m_keys.back()))
            stream.setStatus(QDataStream::ReadCorruptData);
        m_keys.push_back(key);
    }
    std::ranges::reverse(m_keys);
    if (stream.status() != QDataStream::Ok)
        m_keys.clear();
}

bool TraceHeaderKeyMap::Write(QDataStream& stream) const
{
    // Declared additions and removals are not written.
    stream << ColumnCount();
    for (int column = ColumnCount() - 1; column >= 0; --column)
        stream << m_keys[column] << column;
    return stream.status() == QDataStream::Ok;
}

std::optional<int> TraceHeaderKeyMap::ColumnOf(TraceHeaderKey key) const
{
    const auto place = std::ranges::lower_bound(m_keys, key);
    if (place == m_keys.end() || *place != key)
        return std::nullopt;
    return static_cast<int>(place - m_keys.begin());
}

void TraceHeaderKeyMap::AddKey(TraceHeaderKey key)
{
    // Adding Cmp to the default keys puts it in column 3 and moves TraceNumber to 4.
    if (KeyCode(key) >= 0 && !Contains(key))
        m_keys.insert(std::ranges::lower_bound(m_keys, key), key);
}

bool TraceHeaderKeyMap::RemoveKey(TraceHeaderKey key) { return std::erase(m_keys, key) > 0; }

void TraceHeaderKeyMap::DeclareAddedKey(TraceHeaderKey key) { AppendOnce(m_added, key); }

void TraceHeaderKeyMap::DeclareRemovedKey(TraceHeaderKey key) { AppendOnce(m_removed, key); }

void TraceHeaderKeyMap::Merge(const TraceHeaderKeyMap& other)
{
    // The braces copy the lists, so the loops stay valid while m_keys changes, even when a map is
    // merged with itself.
    for (const KeyList& keys : {other.m_keys, m_added, other.m_added}) {
        for (const TraceHeaderKey key : keys)
            AddKey(key);
    }
    for (const KeyList& keys : {m_removed, other.m_removed}) {
        for (const TraceHeaderKey key : keys)
            RemoveKey(key);
    }
    m_added.clear();
    m_removed.clear();
}

bool TraceHeaderKeyMap::Matches(const TraceHeaderKeyMap& other) const
{
    return m_keys == other.m_keys && BeginsWith(m_added, other.m_added) &&
           BeginsWith(m_removed, other.m_removed);
}

double TraceHeaderKeyMap::ValueOf(std::span<const double> row, TraceHeaderKey key) const
{
    const std::optional<int> column = key == TraceHeaderKey::None ? std::nullopt : ColumnOf(key);
    return column ? row[*column] : 0;
}

void TraceHeaderKeyMap::SetValue(std::span<double> row, TraceHeaderKey key, double value) const
{
    if (const std::optional<int> column = ColumnOf(key))
        row[*column] = value;
}

double TraceHeaderKeyMap::ColumnValue(const TraceHeaderValues& header, int column) const
{
    // A column out of range is read as None instead of indexing past the keys.
    return header.Field(column >= 0 && column < ColumnCount() ? m_keys[column] : TraceHeaderKey::None);
}

void TraceHeaderKeyMap::FillRow(const TraceHeaderValues& header, std::span<double> row) const
{
    for (int column = 0; column < ColumnCount(); ++column)
        row[column] = ColumnValue(header, column);
}

void TraceHeaderKeyMap::SetTraceFromRow(TraceHeaderValues& header, std::span<const double> row) const
{
    for (int column = 0; column < ColumnCount(); ++column) {
        // FillRow writes these columns, but they are not carried back to the header.
        if (!IsOriginalStationKey(m_keys[column]))
            header.SetField(m_keys[column], row[column]);
    }
}
