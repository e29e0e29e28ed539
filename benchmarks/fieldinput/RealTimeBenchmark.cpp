// The real-time input of DAQ III shot files (the watched directory and the reader) against segyio reading
// the same traces, on files that are in place: 100 files of 480 traces of 4,001 samples by default.
#include "voklib/devices/RealTimeDevice.h"
#include "voklib/fieldformats/RecorderSegyData.h"
#include "voklib/fieldformats/SegySamples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <segyio/segy.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Traces = 480;
constexpr int Samples = 4001;

// Writes the low 16 bits of the value, high byte first, at a zero-based offset: 4,001 becomes the
// bytes 0x0F and 0xA1. Both bytes must already exist in the array.
void Put16(QByteArray& bytes, int offset, int value)
{
    bytes[offset] = static_cast<char>(value >> 8);
    bytes[offset + 1] = static_cast<char>(value);
}

/// Big-endian IEEE shot files, written once for all benchmarks.
struct ShotFiles
{
    QTemporaryDir Folder;
    // The number of files in the folder, set only once all of them are written.
    int Count = 0;

    void Make(int count)
    {
        if (Count == count)
            return;
        // Files of an earlier, larger set would otherwise remain and be read too, since both
        // benchmarks go by what the folder holds.
        for (const QString& name : QDir(Folder.path()).entryList(QDir::Files))
            QFile::remove(Folder.filePath(name));
        std::mt19937 random;
        std::vector<double> samples(Samples);
        QByteArray trace(240 + 4 * Samples, '\0');
        for (int file = 1; file <= count; ++file) {
            // The number is padded to four digits, so that the order of the names is that of the
            // shots.
            QFile out(Folder.filePath(QString("shot%1.sgy").arg(file, 4, 10, QChar('0'))));
            out.open(QIODevice::WriteOnly);
            // The textual header is 3,200 spaces and the binary header 400 zero bytes, in which
            // only the fields set below have a value.
            QByteArray headers(3600, ' ');
            headers.replace(3200, 400, QByteArray(400, '\0'));
            Put16(headers, 3212, Traces);
            // The sample interval is in microseconds: 4,001 samples at 500 span 2 seconds.
            Put16(headers, 3216, 500);
            Put16(headers, 3220, Samples);
            Put16(headers, 3224, 5);
            out.write(headers);
            for (int channel = 1; channel <= Traces; ++channel) {
                std::ranges::generate(samples, [&] { return std::normal_distribution()(random); });
                std::fill_n(trace.data(), 240, '\0');
                // The channel is a four-byte number at offset 12. Only its low half is written,
                // which is enough for 480, and the cleared header supplies the zeros above it.
                Put16(trace, 14, channel);
                Put16(trace, 28, 1);
                EncodeSamples(samples, 5, std::endian::big, std::span(trace.data() + 240, 4 * Samples));
                out.write(trace);
            }
        }
        Count = count;
    }
};

// Both benchmarks share this one set, so whichever runs first writes it. A call with another count
// replaces the files under every reference already handed out.
ShotFiles& Files(int count)
{
    static ShotFiles files;
    files.Make(count);
    return files;
}

void RealTimeInput(benchmark::State& state)
{
    const ShotFiles& files = Files(static_cast<int>(state.range(0)));
    double sum = 0;
    for (auto _ : state) {
        auto device =
            std::make_unique<RealTimeDevice>(nullptr, ".sgy .segy", files.Folder.path(),
                                             RealTimeOptions{.Settle = std::chrono::milliseconds(0)});
        device->UpdateShotRecordList(); // the second look: every file has settled
        // The reader takes over the device, so the list has to be updated before this line. Each
        // pass needs a new device and reader, and looking through the folder is therefore timed.
        DAQ3Data reader(std::move(device), false);
        reader.AbortRequested = [] { return false; };
        SeismicRecord record;
        for (int file = 0; file < files.Count; ++file) {
            if (!reader.ReadRecord(record))
                state.SkipWithError("a record did not read");
            // Uses the last sample of the last trace of each file, the same one that `Segyio` adds
            // up.
            sum += record[Traces - 1].Samples()[Samples - 1];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * files.Count * Traces);
}

void Segyio(benchmark::State& state)
{
    const ShotFiles& files = Files(static_cast<int>(state.range(0)));
    // The names are listed once, outside the timing.
    const QStringList names = QDir(files.Folder.path()).entryList({"*.sgy"}, QDir::Files, QDir::Name);
    double sum = 0;
    std::vector<float> samples(Samples);
    std::vector<double> values(Samples);
    char header[SEGY_TRACE_HEADER_SIZE];
    for (auto _ : state) {
        for (const QString& name : names) {
            segy_file* file = segy_open(files.Folder.filePath(name).toLocal8Bit().constData(), "rb");
            char binary[SEGY_BINARY_HEADER_SIZE];
            segy_binheader(file, binary);
            const long start = segy_trace0(binary);
            // The size of a trace's samples without its header: 4 x 4,001 = 16,004 bytes.
            const int size = segy_trsize(SEGY_IEEE_FLOAT_4_BYTE, Samples);
            int traces = 0;
            segy_traces(file, &traces, start, size);
            for (int index = 0; index < traces; ++index) {
                segy_traceheader(file, index, header, start, size);
                segy_readtrace(file, index, samples.data(), start, size);
                // The samples arrive in the file's big-endian order and are converted in place, so
                // this must come between reading and copying.
                segy_to_native(SEGY_IEEE_FLOAT_4_BYTE, Samples, samples.data());
                // Widened to double because the samples of a `SeismicRecord` are doubles, so that
                // both benchmarks end with the same kind of values.
                std::ranges::copy(samples, values.begin());
            }
            sum += values.back();
            segy_close(file);
        }
    }
    benchmark::DoNotOptimize(sum);
    // An item is one trace, 48,000 a pass for 100 files.
    state.SetItemsProcessed(state.iterations() * files.Count * Traces);
}

} // namespace

// 100 files take about 780 MB in the temporary folder.
BENCHMARK(RealTimeInput)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Segyio)->Arg(100)->Unit(benchmark::kMillisecond);
