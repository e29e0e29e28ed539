// Loading and filling a card must grow as n log n, and a lookup must hardly grow at all. Each benchmark
// runs on a square grid of 1,024 and of 102,400 mute functions of four picks.
#include "voklib/cards/MuteCard.h"
#include "voklib/seismic/SeismicTrace.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int PicksPerFunction = 4;
constexpr double StationSpacing = 50;

SeismicTrace TraceAt(int line, double location, int offset)
{
    SeismicTrace trace;
    trace.Header.SourceLine = line;
    trace.Header.SourceLocation = static_cast<float>(location);
    trace.Header.SourceEasting = 500'000 + StationSpacing * location;
    trace.Header.SourceNorthing = 6'000'000 + StationSpacing * line;
    trace.Header.Offset = static_cast<float>(offset);
    return trace;
}

// Holds one filled card with the picks that went into it and the traces to look up. The library
// calls `SetUp` before each run of a benchmark, so the bodies find the card filled and time only
// their own work.
class MuteGrid : public benchmark::Fixture
{
public:
    using Fixture::SetUp;

    void SetUp(const benchmark::State& state) override
    {
        const int side = static_cast<int>(state.range(0));
        card = std::make_unique<EarlyMuteCard>(VokConsole::Silent(), folder.filePath("mute"));
        // A fixture object can be set up more than once, so what an earlier run left must go
        // first.
        picks.clear();
        traces.clear();
        for (int station = 0; station < side * side; ++station) {
            // The traces lie 0.3 of a station off the functions and at offset 1,500, midway
            // between the picks at 1,000 and 2,000, so that a lookup cannot just hit a pick.
            traces.push_back(TraceAt(station / side, station % side + 0.3, 1500));
            for (int pick = 0; pick < PicksPerFunction; ++pick) {
                const SeismicTrace trace = TraceAt(station / side, station % side, 1000 * pick);
                // Time grows by 400 for each 1,000 of offset: the picks run from offset 0 at time
                // 0 to offset 3,000 at time 1,200.
                picks.emplace_back(trace, card->SortKeys(), card->CardType()).Time = 400 * pick;
            }
        }

        std::mt19937 random(1);
        std::ranges::shuffle(picks, random);
        std::ranges::shuffle(traces, random);
        card->AddPicks(picks);
    }

protected:
    // `dimension` is passed on unchanged to the card. The traces repeat once all have been used.
    void LookUp(benchmark::State& state, int dimension) const
    {
        std::size_t next = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(card->MuteTimeAtTrace(traces[next++ % traces.size()], dimension));
    }

    void CountRows(benchmark::State& state) const
    {
        // An item is one pick, 4,096 or 409,600 a pass, so the rates of both sizes can be compared
        // directly.
        state.SetItemsProcessed(state.iterations() * std::ssize(picks));
    }

    // Members are destroyed in reverse order, so the card goes before the folder that holds its
    // file.
    QTemporaryDir folder;
    std::unique_ptr<EarlyMuteCard> card;
    std::vector<SeismicPick> picks;
    std::vector<SeismicTrace> traces;
};

BENCHMARK_DEFINE_F(MuteGrid, Load)(benchmark::State& state)
{
    // Writes the rows that `SetUp` added, once and outside the timing, so that there is a file to
    // load.
    if (!card->Write())
        state.SkipWithError("the card was not written");
    for (auto _ : state)
        benchmark::DoNotOptimize(card->Load());
    CountRows(state);
}

BENCHMARK_DEFINE_F(MuteGrid, FillInAnyOrder)(benchmark::State& state)
{
    for (auto _ : state) {
        // `SetUp` has already filled the card, so without this the rows would pile up from pass to
        // pass. The clearing is timed too.
        card->ClearRows();
        card->AddPicks(picks);
    }
    CountRows(state);
}

BENCHMARK_DEFINE_F(MuteGrid, LookUpAlongLine)(benchmark::State& state) { LookUp(state, 2); }
BENCHMARK_DEFINE_F(MuteGrid, LookUpOnMap)(benchmark::State& state) { LookUp(state, 3); }

BENCHMARK_REGISTER_F(MuteGrid, Load)->Arg(32)->Arg(320)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(MuteGrid, FillInAnyOrder)->Arg(32)->Arg(320)->Unit(benchmark::kMillisecond);
// The lookups keep the library's default unit, nanoseconds, as one takes far less than a load or a
// fill.
BENCHMARK_REGISTER_F(MuteGrid, LookUpAlongLine)->Arg(32)->Arg(320);
BENCHMARK_REGISTER_F(MuteGrid, LookUpOnMap)->Arg(32)->Arg(320);

} // namespace
