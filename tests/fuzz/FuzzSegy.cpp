// The SEG-Y reader as an import job drives it: the file is opened without an index, its traces are
// read in file order and indexed by shot and channel, and records are read back through the index.
#include "FuzzInput.h"
#include "voklib/segy/SegyData.h"

#include <QFile>

namespace {

constexpr int TracesRead = 64;
constexpr int RecordsRead = 8;

void ReadThroughIndex(const QString& path)
{
    SegyData dataset(fuzz::Console(), path, IndexMode::FullRead);
    if (!dataset.IsValid())
        return;
    SeismicRecord record(&dataset);
    for (int number = 1; number <= std::min(dataset.NumberOfRecords(), RecordsRead); ++number)
        dataset.ReadRecordAt(record, number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::WriteFile("input.sgy", fuzz::Bytes(data, size));
    QFile::remove(fuzz::Folder() + "/input.indx");

    SegyFormat format;
    format.SetValid(true);
    {
        SegyData dataset(fuzz::Console(), path, OpenMode::Read, format);
        if (!dataset.IsValid())
            return 0;
        SeismicTrace trace;
        for (int read = 0; read < TracesRead && dataset.ReadTrace(trace); ++read) {
        }
        dataset.Kind = DatasetKind::Seismic;
        dataset.CopySortKeys({.Primary = TraceHeaderKey::FieldFile,
                              .Secondary = TraceHeaderKey::Channel,
                              .Flag = RecordFlag::OnPrimary});
        if (!dataset.RebuildIndex({}))
            return 0;
    }
    ReadThroughIndex(path);
    return 0;
}
