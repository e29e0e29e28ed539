// The costs of SEG-Y input and output, on shots of long traces and on many short ones.
#include "voklib/segy/SegyData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using Key = TraceHeaderKey;

// The same in each run, so the trace count follows from the shots: 64 shots give 30,720 traces and
// 2084 give 1,000,320.
constexpr int Channels = 480;
constexpr DataSortKeys ByShot{Key::FieldFile, Key::Channel, Key::None, Key::None, RecordFlag::OnPrimary};
constexpr DataSortKeys ByCmp{Key::Cmp, Key::Offset, Key::None, Key::None, RecordFlag::OnPrimary};

/// An indexed file of noise in IBM floats. The benchmark's arguments are its shots and its samples.
struct Survey
{
    // Declared before Path, whose initializer asks it for a file name. The folder and the file in
    // it go when the Survey does.
    QTemporaryDir Folder;
    QString Path = Folder.filePath("shots.sgy");
    SegyFormat Format;

    explicit Survey(const benchmark::State& state)
    {
        Format.SampleFormatWord.Override = true;
        Format.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
        const DatasetDescription shape{.TracesPerRecord = Channels,
                                       .SamplesPerTrace = static_cast<int>(state.range(1)),
                                       .SampleInterval = 2,
                                       .SortKeys = ByShot};
        // Local to the constructor, so the writer is destroyed before Measure opens the same file.
        SegyData data(nullptr, Path, OpenMode::Write, Format, shape);
        SeismicRecord record(&data);
        std::mt19937 random;
        // The noise is drawn once and each shot writes it again; only the headers change from shot
        // to shot.
        for (SeismicTrace& trace : record)
            std::ranges::generate(trace.Samples(), [&] { return std::normal_distribution()(random); });
        for (int shot = 1; shot <= state.range(0); ++shot) {
            for (int channel = 1; SeismicTrace & trace : record) {
                // Cmp joins traces of different shots: shot 1, channel 3 and shot 2, channel 1
                // both get 5. Sorting by ByCmp therefore has to gather traces from across the
                // file.
                trace.Header = {.FieldFile = shot,
                                .Channel = channel,
                                .Cmp = 2.F * shot + channel,
                                .Offset = 25.F * channel};
                ++channel;
            }
            data.WriteRecord(record);
        }
        data.RebuildIndex({Key::Cmp, Key::Offset});
    }
};

/// Repeats `work`, which handles the whole survey once.
void Measure(benchmark::State& state, auto work)
{
    // Built before the timing loop, so writing and indexing the file are not measured. It must
    // outlive `data`, which reads its file.
    const Survey survey(state);
    SegyData data(nullptr, survey.Path, IndexMode::FullRead);
    for (auto _ : state)
        work(data);
    state.SetItemsProcessed(state.iterations() * data.TotalTraces);
    state.SetBytesProcessed(state.iterations() * data.Layout().DataEnd());
}

void Read(benchmark::State& state)
{
    SeismicRecord record;
    Measure(state, [&](SegyData& data) {
        for (int number = 1; number <= data.Records; ++number)
            data.ReadRecordAt(record, number);
    });
}

// Reads shot 1 once an iteration and encodes it as many times as there are records, so with 64
// shots one read is spread over 64 encodings.
void Encode(benchmark::State& state)
{
    SeismicRecord record;
    EncodedRecord encoded;
    Measure(state, [&](SegyData& data) {
        data.ReadRecordAt(record, 1);
        for (int number = 1; number <= data.Records; ++number)
            data.EncodeRecord(record, encoded);
    });
}

void BuildIndex(benchmark::State& state)
{
    Measure(state, [](SegyData& data) { data.RebuildIndex(data.HeaderKeys); });
}

// Takes only the file name from `data`. The temporary is opened, sorted and destroyed in each
// iteration, so all three are timed.
void OpenAndSort(benchmark::State& state)
{
    Measure(state, [](SegyData& data) {
        SegyData(nullptr, data.DataFileName(), IndexMode::FullRead).SetSortKeys(ByCmp);
    });
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"shots", "samples"})->Args({64, 2000})->Args({521, 10})->Args({2084, 10});
    // CPU time is summed over the threads of the process, while the rates and the number of
    // iterations go by wall time.
    benchmark->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

} // namespace

BENCHMARK(Read)->Apply(Sizes);
BENCHMARK(Encode)->Apply(Sizes);
BENCHMARK(BuildIndex)->Apply(Sizes);
BENCHMARK(OpenAndSort)->Apply(Sizes);
