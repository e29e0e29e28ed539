/*
 * Builds a small dataset in stages and returns the bytes of its index. Write stores shots 1 and 2
 * and indexes them together, then appends shots 3 and 1 one at a time, each joining the index as
 * it comes. After each change to the data file, FixTime gives it a set time of change and restamps
 * an index that is already there. A write, append or restamp that fails aborts the process, so a
 * half-built dataset is not returned.
 */
#include "AppendedLine.h"

#include "voklib/segy/SegyData.h"

#include <QDateTime>
#include <QFile>

#include <array>
#include <cstdlib>

namespace appended_line {

QString DataPath(const QString& folder) { return folder + "/line.sgy"; }
QString IndexPath(const QString& folder) { return folder + "/line.indx"; }

namespace {

// The samples tell the traces apart: shot 3, channel 2 holds 3, 2, -1, 0.5 at offset 50. Four
// values are given, so the shape's SamplesPerTrace has to be 4.
SeismicRecord Shot(const DatasetDescription& shape, int shot)
{
    SeismicRecord record(0, shape.SamplesPerTrace, shape.SampleInterval);
    for (int channel = 1; channel <= 3; ++channel) {
        SeismicTrace& trace = record.AddTrace();
        trace.Header.FieldFile = shot;
        trace.Header.Channel = channel;
        trace.Header.Offset = 25.f * channel;
        trace.SetSamplesDouble(std::array<double, 4>{1. * shot, 1. * channel, -1, 0.5});
    }
    return record;
}

/// The data file's time of change, the same for every run; the index is told of it.
void FixTime(const QString& folder, int step)
{
    // Taken before the time is changed, because Restamp needs the old stamp as well as the new
    // one.
    const std::optional<FileStamp> before = FileStamp::Of(DataPath(folder));
    QFile data(DataPath(folder));
    if (!before || !data.open(QIODevice::ReadWrite) ||
        !data.setFileTime(QDateTime::fromMSecsSinceEpoch(1'600'000'000'000 + step * 1000, Qt::UTC),
                          QFileDevice::FileModificationTime))
        std::abort();
    data.close();
    const std::optional<FileStamp> after = FileStamp::Of(DataPath(folder));
    if (!after ||
        (QFile::exists(IndexPath(folder)) && !SegyIndexFile::Restamp(IndexPath(folder), *before, *after)))
        std::abort();
}

/// Appends a shot and adds it to the index as a run; abort where the index does not take it so.
void AppendShot(VokConsole* console, const QString& folder, const DatasetDescription& shape,
                const SegyFormat& format, int shot)
{
    DatasetDescription incoming = shape;
    incoming.SampleFormatCode = SegyData::WrittenSampleFormat(format);
    SegyData data(console, DataPath(folder), SegyData::Appending(), incoming);
    if (!data.IsValid())
        std::abort();
    // The tally comes before the record is written, and the indexing after Close. An empty result
    // from IndexAppendedTraces aborts just as false does.
    data.TallyAppendedTraces();
    SeismicRecord record = Shot(shape, shot);
    if (!data.WriteRecord(record) || !data.Close() || data.IndexAppendedTraces() != std::optional(true))
        std::abort();
}

} // namespace

QByteArray Write(VokConsole* console, const QString& folder)
{
    const DatasetDescription shape{.Dimension = 2,
                                   .SamplesPerTrace = 4,
                                   .SampleInterval = 2,
                                   .SortKeys = {.Primary = TraceHeaderKey::FieldFile,
                                                .Secondary = TraceHeaderKey::Channel,
                                                .Flag = RecordFlag::OnPrimary},
                                   .HeaderKeys = {TraceHeaderKey::CmpLocation, TraceHeaderKey::Offset}};
    SegyFormat format;
    format.SetValid(true);
    {
        SegyData data(console, DataPath(folder), OpenMode::Write, format, shape);
        for (int shot = 1; shot <= 2; ++shot) {
            SeismicRecord record = Shot(shape, shot);
            if (!data.IsValid() || !data.WriteRecord(record))
                std::abort();
        }
        if (!data.Close())
            std::abort();
        // The time is fixed between Close and RebuildIndex, so the index is built on a file that
        // already has its set time.
        FixTime(folder, 0);
        if (!data.RebuildIndex(shape.HeaderKeys))
            std::abort();
    }
    // Shot 3 goes with step 1 and shot 1 with step 2, so the times of change are one and two
    // seconds after the first.
    for (int step = 1; const int shot : {3, 1}) {
        AppendShot(console, folder, shape, format, shot);
        FixTime(folder, step++);
    }
    QFile index(IndexPath(folder));
    if (!index.open(QIODevice::ReadOnly))
        std::abort();
    return index.readAll();
}

} // namespace appended_line
