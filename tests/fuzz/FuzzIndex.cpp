// The index file as a job reads a dataset through it: the records in its order, a new sort order, the
// headers that the index holds. The dataset is written once, by the project's own writer; the input is
// its index. With STEPBOARD_FUZZ_SEEDS set to a folder, the program writes the sound index there.
#include "FuzzInput.h"
#include "voklib/segy/SegyData.h"

#include <QFile>

namespace {

constexpr int RecordsRead = 8;

QString DataPath() { return fuzz::Folder() + "/line.sgy"; }
QString IndexPath() { return fuzz::Folder() + "/line.indx"; }

/// Two shots of three channels and four samples, indexed by shot and channel.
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
    SegyData data(fuzz::Console(), DataPath(), OpenMode::Write, format, shape);
    SeismicRecord record(0, shape.SamplesPerTrace, shape.SampleInterval);
    for (int shot = 1; shot <= 2; ++shot) {
        for (int channel = 1; channel <= 3; ++channel) {
            SeismicTrace& trace = record.AddTrace();
            trace.Header.FieldFile = shot;
            trace.Header.Channel = channel;
            trace.Header.Offset = 25.f * channel;
            trace.SetSamplesDouble(std::array<double, 4>{1. * shot, 1. * channel, -1, 0.5});
        }
    }
    if (!data.IsValid() || !data.WriteRecord(record) || !data.Close() || !data.RebuildIndex(shape.HeaderKeys))
        std::abort();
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
