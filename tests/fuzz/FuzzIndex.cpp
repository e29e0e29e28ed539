// The index file as a job reads a dataset through it: the records in its order, a new sort order, the
// headers that the index holds. The dataset is written once, by the project's own writer, and appended to
// five times, so that its index holds a run after its own rows, runs that carry an order of their own, and
// one into which a merge took four of those, with the table of runs that the merge left; the input is its
// index. The data file keeps one time of change, so that the index of every run records the
// same file. With STEPBOARD_FUZZ_SEEDS set to a folder, the program writes the sound index there.
#include "FuzzInput.h"
#include "voklib/segy/SegyData.h"

#include <QDateTime>
#include <QFile>

namespace {

constexpr int RecordsRead = 8;

QString DataPath() { return fuzz::Folder() + "/line.sgy"; }
QString IndexPath() { return fuzz::Folder() + "/line.indx"; }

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

/// The data file's time of change, the same for every run of the program; the index is told of it.
void FixTime(int step)
{
    const std::optional<FileStamp> before = FileStamp::Of(DataPath());
    QFile data(DataPath());
    if (!before || !data.open(QIODevice::ReadWrite) ||
        !data.setFileTime(QDateTime::fromMSecsSinceEpoch(1'600'000'000'000 + step * 1000, Qt::UTC),
                          QFileDevice::FileModificationTime))
        std::abort();
    data.close();
    const std::optional<FileStamp> after = FileStamp::Of(DataPath());
    if (!after || (QFile::exists(IndexPath()) && !SegyIndexFile::Restamp(IndexPath(), *before, *after)))
        std::abort();
}

/// Appends a shot and adds it to the index as a run; abort where the index does not take it so.
void AppendShot(const DatasetDescription& shape, const SegyFormat& format, int shot)
{
    DatasetDescription incoming = shape;
    incoming.SampleFormatCode = SegyData::WrittenSampleFormat(format);
    SegyData data(fuzz::Console(), DataPath(), SegyData::Appending(), incoming);
    if (!data.IsValid())
        std::abort();
    data.TallyAppendedTraces();
    SeismicRecord record = Shot(shape, shot);
    if (!data.WriteRecord(record) || !data.Close() || data.IndexAppendedTraces() != std::optional(true))
        std::abort();
}

/// Two shots of three channels and four samples, indexed by shot and channel, then a third that goes on
/// in that order and four that come again, each joining its record, whose runs are merged into one.
QByteArray WriteDataset()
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
        SegyData data(fuzz::Console(), DataPath(), OpenMode::Write, format, shape);
        for (int shot = 1; shot <= 2; ++shot) {
            SeismicRecord record = Shot(shape, shot);
            if (!data.IsValid() || !data.WriteRecord(record))
                std::abort();
        }
        if (!data.Close())
            std::abort();
        FixTime(0);
        if (!data.RebuildIndex(shape.HeaderKeys))
            std::abort();
    }
    for (int step = 1; const int shot : {3, 1, 2, 3, 1}) {
        AppendShot(shape, format, shot);
        FixTime(step++);
    }
    QFile index(IndexPath());
    if (!index.open(QIODevice::ReadOnly))
        std::abort();
    return index.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QByteArray index = WriteDataset();
    if (const QByteArray seeds = qgetenv("STEPBOARD_FUZZ_SEEDS"); !seeds.isEmpty()) {
        QFile seed(QString::fromLocal8Bit(seeds) + "/line.indx");
        if (!seed.open(QIODevice::WriteOnly) || seed.write(index) != index.size())
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteFile("line.indx", fuzz::Bytes(data, size));
    SegyData dataset(fuzz::Console(), DataPath(), IndexMode::FullRead);
    if (!dataset.IsValid())
        return 0;
    SeismicRecord record(&dataset);
    for (int number = 1; number <= std::min(dataset.NumberOfRecords(), RecordsRead); ++number)
        dataset.ReadRecordAt(record, number);
    if (dataset.SetSortKeys({.Primary = TraceHeaderKey::Offset, .Flag = RecordFlag::OnPrimary})) {
        for (int number = 1; number <= std::min(dataset.NumberOfRecords(), RecordsRead); ++number)
            dataset.ReadRecordAt(record, number);
    }
    return 0;
}
