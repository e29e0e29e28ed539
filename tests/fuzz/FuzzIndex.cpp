// The index file as a job reads a dataset through it: the records in its order, a new sort order, the
// headers that the index holds. The dataset is written once, by the project's own writer, and appended to
// twice, so that its index holds a run after its own rows and one that carries an order of its own; the
// input is its index. The data file keeps one time of change, so that the index of every run records the
// same file. With STEPBOARD_FUZZ_SEEDS set to a folder, the program writes the sound index there.
#include "FuzzInput.h"
#include "support/appendedline/AppendedLine.h"
#include "voklib/segy/SegyData.h"

#include <QFile>

namespace {

constexpr int RecordsRead = 8;

QString DataPath() { return appended_line::DataPath(fuzz::Folder()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QByteArray index = appended_line::Write(fuzz::Console(), fuzz::Folder());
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
    // The field files of a shot appended again, from the lists of the runs or from their rows.
    for (int fieldFile = 0; fieldFile <= 4; ++fieldFile)
        static_cast<void>(dataset.IndexHoldsValue(TraceHeaderKey::FieldFile, fieldFile));
    if (dataset.SetSortKeys({.Primary = TraceHeaderKey::Offset, .Flag = RecordFlag::OnPrimary})) {
        for (int number = 1; number <= std::min(dataset.NumberOfRecords(), RecordsRead); ++number)
            dataset.ReadRecordAt(record, number);
    }
    return 0;
}
