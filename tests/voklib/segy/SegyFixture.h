// What the SEG-Y tests share: a folder, a console, and short ways to write and read a dataset.
#pragma once

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/flow/IndexVersions.h"
#include "voklib/segy/SegyData.h"

#include <gmock/gmock.h>

#include <random>

using Key = TraceHeaderKey;
using Headers = std::vector<TraceHeaderValues>;
using testing::ElementsAre;
using testing::HasSubstr;

inline constexpr int DataStart = 3600;
inline constexpr DataSortKeys ByShot{Key::FieldFile, Key::Channel, Key::None, Key::None,
                                     RecordFlag::OnPrimary};
inline constexpr DataSortKeys ByCmp{Key::Cmp, Key::Offset, Key::None, Key::None, RecordFlag::OnPrimary};

inline std::vector<double> SamplesOf(const SeismicTrace& trace)
{
    return {trace.Samples().begin(), trace.Samples().end()};
}

inline std::vector<double> ValuesOf(const SeismicRecord& record, Key key)
{
    std::vector<double> values;
    for (const SeismicTrace& trace : record)
        values.push_back(trace.Header.Value(key));
    return values;
}

/// In shuffled order. The CMP is twice the shot plus the channel.
inline Headers ShuffledShots(int shots, int channels)
{
    Headers headers;
    for (int shot = 1; shot <= shots; ++shot) {
        for (int channel = 1; channel <= channels; ++channel)
            headers.push_back({.FieldFile = shot,
                               .Channel = channel,
                               .Cmp = 2.F * shot + channel,
                               .Offset = 25.F * channel});
    }
    std::shuffle(headers.begin(), headers.end(), std::mt19937(7));
    return headers;
}

class SegyFixture : public testing::Test
{
protected:
    static constexpr int TraceLength = 240 + 4 * 4;

    /// A trace's first two samples are its field file and its channel.
    SeismicRecord RecordOf(const Headers& headers) const
    {
        SeismicRecord record(0, shape.SamplesPerTrace, shape.SampleInterval);
        for (const TraceHeaderValues& header : headers) {
            SeismicTrace& trace = record.AddTrace();
            trace.Header = header;
            trace.SetSamplesDouble(std::array<double, 2>{1. * header.FieldFile, 1. * header.Channel});
        }
        return record;
    }

    SegyData Create(OpenMode mode = OpenMode::Write) { return SegyData(&console, path, mode, format, shape); }
    SegyData OpenPlain() { return SegyData(&console, path, OpenMode::Read, format); }
    SegyData OpenIndexed(IndexMode mode = IndexMode::FullRead) { return SegyData(&console, path, mode); }

    void Write(const Headers& headers)
    {
        SegyData data = Create();
        SeismicRecord record = RecordOf(headers);
        ASSERT_TRUE(data.IsValid() && data.WriteRecord(record) && data.Close()) << console.Text();
    }

    /// Sorted by the shape's sort keys, with its header keys.
    void WriteIndexed(const Headers& headers)
    {
        SegyData data = Create();
        SeismicRecord record = RecordOf(headers);
        ASSERT_TRUE(data.WriteRecord(record) && data.Close() && data.RebuildIndex(shape.HeaderKeys))
            << console.Text();
    }

    SeismicRecord Read(SegyData& data, int number = 1)
    {
        SeismicRecord record;
        EXPECT_TRUE(data.ReadRecordAt(record, number)) << console.ErrorText();
        return record;
    }

    TraceHeaderValues RoundTrip(const TraceHeaderValues& header)
    {
        Write({header});
        SegyData data = OpenPlain();
        return Read(data)[0].Header;
    }

    /// The bytes of the data file, counted from 1 as the standard does.
    QByteArray Hex(int firstByte, int count) const
    {
        return ReadFileBytes(path).mid(firstByte - 1, count).toHex();
    }
    QByteArray HeaderHex(int firstByte, int count) const { return Hex(DataStart + firstByte, count); }

    /// The size of the index file up to the end of its rows: before the order of traces that do not stand
    /// in order, and the starts of its records.
    int IndexRowsEnd() const
    {
        SegyIndexFile file;
        const QByteArray bytes = ReadFileBytes(indexPath);
        const auto size = static_cast<int>(bytes.size() - FieldFileListBytes(bytes));
        if (!file.ReadHeader(VokConsole::Silent(), indexPath))
            return size;
        const int traces = file.Properties.Description.TotalTraces;
        const int records = file.Properties.Description.Records;
        const bool listsRecords = (file.RowsInOrder || file.OrderStored) && file.Properties.MostTraces > 1;
        return size - (file.OrderStored ? 4 * traces : 0) - (listsRecords ? 4 * records : 0);
    }

    static void Patch(const QString& file, int firstByte, const char* hex)
    {
        const QByteArray bytes = QByteArray::fromHex(hex);
        WriteFileBytes(file, ReadFileBytes(file).replace(firstByte - 1, bytes.size(), bytes));
    }

    ScratchFolder folder;
    RecordingConsole console;
    QString path = folder.Path("line.sgy");
    QString indexPath = folder.Path("line.indx");
    SegyFormat format;
    DatasetDescription shape{.Dimension = 2,
                             .SamplesPerTrace = 4,
                             .SampleInterval = 2,
                             .SortKeys = ByShot,
                             .HeaderKeys = {Key::Cmp, Key::Offset}};
};
