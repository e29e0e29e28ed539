// A map data file on its way in or out. Each kind of map names its fields once, in file order, and
// the stream reads into them or writes them out.
#pragma once

#include "base/VokConsole.h"
#include "voklib/cards/ValueRange.h"

#include <QDataStream>
#include <QIODevice>

#include <initializer_list>
#include <vector>

class MapStream
{
public:
    /// The sizes of the values in the file. A float is stored as a double.
    static constexpr int FlagBytes = 1;
    static constexpr int IntegerBytes = 4;
    static constexpr int RealBytes = 8;

    /// Reads when the device is open for reading, and writes otherwise.
    MapStream(QIODevice& device, VokConsole* console);
    ~MapStream();
    Q_DISABLE_COPY_MOVE(MapStream)

    bool IsReading() const { return m_stream.device()->isReadable(); }
    /// False once the file has ended early, has made no sense or could not be written.
    bool IsSound() const { return m_stream.status() == QDataStream::Ok; }
    void MarkUnsound() { m_stream.setStatus(QDataStream::ReadCorruptData); }

    template <class... Values>
    void Fields(Values&... values)
    {
        (Field(values), ...);
    }

    /// Ranges that the file holds as integers.
    void IntegerRanges(std::initializer_list<ValueRange*> ranges);

    /// The number of `items`. Reading resizes them, provided that the rest of the file can hold that
    /// many of at least `itemBytes` each.
    template <class Item>
    void Count(std::vector<Item>& items, int itemBytes)
    {
        int count = static_cast<int>(items.size());
        Field(count);
        if (IsReading())
            items.assign(CheckedCount(count, itemBytes), Item{});
    }

    /// Starts the progress display for `total` records.
    void BeginRecords(const QString& loadingText, std::size_t total);

    /// `fields` names the fields of one record.
    template <class Range, class Function>
    void Records(Range&& records, Function fields)
    {
        for (auto& record : records) {
            if (!IsSound())
                return;
            fields(record);
            CountRecord();
        }
    }

private:
    template <class Value>
    void Field(Value& value)
    {
        if (IsReading())
            m_stream >> value;
        else
            m_stream << value;
    }

    void Field(ValueRange& range) { Fields(range.Minimum, range.Maximum); }

    std::size_t CheckedCount(int count, int itemBytes);
    void CountRecord();

    QDataStream m_stream;
    VokConsole* m_console;
    bool m_showsProgress = false;
    int m_recordsDone = 0;
};
