// The lookups that steps make for every trace or record, and the filling of the cards that they write. Each
// runs on a square grid of 1,024 and of 102,400 stations, taken in random order.
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/seismic/SeismicRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// A station's picks lie at times 200, 1,200, 2,200 and 3,200. The 2,000 samples at an interval of
// 2 span 3,998, so a filled trace also covers the stretch beyond the last pick.
constexpr int PicksPerStation = 4;
constexpr int SamplesPerTrace = 2000;
constexpr float SampleInterval = 2;
/// Fixed, so that each card is built only once.
constexpr int LookUpCount = 200'000;

/// `shift` moves them off the stations.
std::vector<SeismicTrace> Stations(const benchmark::State& state, float shift = 0)
{
    constexpr double spacing = 25;
    const int side = static_cast<int>(state.range(0));
    std::vector<SeismicTrace> traces(side * side);
    for (int station = 0; station < side * side; ++station) {
        TraceHeaderValues& header = traces[station].Header;
        header.FieldFile = station;
        header.SourceLine = station / side;
        header.CmpLine = static_cast<float>(header.SourceLine);
        // The shift acts along the line only: line numbers and field files stay exact. A shift of
        // 0.3 moves the easting by 7.5, so lookups by location and by coordinates both fall
        // between stations.
        header.SourceLocation = header.CmpLocation = static_cast<float>(station % side) + shift;
        header.CmpEasting = spacing * header.CmpLocation;
        header.CmpNorthing = spacing * header.CmpLine;
    }
    // The seed is fixed, so each call with the same grid size gives the same order, and runs can
    // be compared.
    std::ranges::shuffle(traces, std::mt19937(1));
    return traces;
}

// The card only lends its sort keys and type here, so it may still be empty. The picks must go to
// a card of the same kind.
std::vector<SeismicPick> PicksFor(const KajCardData& card, const benchmark::State& state)
{
    std::vector<SeismicPick> picks;
    for (SeismicTrace& trace : Stations(state)) {
        for (int number = 0; number < PicksPerStation; ++number) {
            // Channel and offset must be set before the pick is made from the trace. They set the
            // four picks of a station apart, with channels 0 to 3 and offsets 0 to 300.
            trace.Header.Channel = number;
            trace.Header.Offset = static_cast<float>(100 * number);
            SeismicPick& pick = picks.emplace_back(trace, card.SortKeys(), card.CardType());
            // All three values are filled whatever the card's kind, so one routine serves them
            // all. Number 2 gets time 2,200, attribute 2,500 and static 2.
            pick.Time = 200 + 1000 * number;
            pick.Attribute = 1500 + 500 * number;
            pick.Static = number;
        }
    }
    return picks;
}

std::vector<StationStatic> StaticsFor(const benchmark::State& state)
{
    std::vector<StationStatic> statics;
    // The location is the field file, not the place along the line, so that the second key alone
    // singles out one station.
    for (const SeismicTrace& trace : Stations(state))
        statics.push_back({.Line = trace.Header.SourceLine, .Location = trace.Header.FieldFile, .Static = 1});
    return statics;
}

// Times `lookUp` on the shuffled traces. It must return a value that depends on its work, since
// that value is what keeps the work from being optimized away.
void ForEachTrace(benchmark::State& state, float shift, auto lookUp)
{
    const std::vector<SeismicTrace> traces = Stations(state, shift);
    // One lookup before the loop keeps whatever a card does only on its first lookup out of the
    // timing.
    lookUp(traces.front());
    std::size_t next = 0;
    for (auto _ : state) {
        // The traces are taken round and round: 200,000 lookups pass about 195 times over the
        // small grid and not quite twice over the large one.
        benchmark::DoNotOptimize(lookUp(traces[next++ % traces.size()]));
        // Makes the compiler treat the buffers that a lookup fills as read, so that their writes
        // are not dropped.
        benchmark::ClobberMemory();
    }
}

void VelocityLookUp(benchmark::State& state, int dimension, VelocityKind kind)
{
    VelocityFunction card(nullptr, {});
    card.AddPicks(PicksFor(card, state));
    // Allocated once and refilled by each lookup, so that the timing holds no allocation.
    std::vector<float> samples(SamplesPerTrace);
    ForEachTrace(state, 0.3F, [&](const SeismicTrace& trace) {
        card.FunctionAtTrace(trace, dimension, {kind, SampleInterval}, samples);
        return samples.back();
    });
}

void GainLookUp(benchmark::State& state)
{
    GainCurve card(nullptr, {});
    card.AddPicks(PicksFor(card, state));
    std::vector<double> factors(SamplesPerTrace);
    ForEachTrace(state, 0.3F, [&](const SeismicTrace& trace) {
        card.GainAtTrace(trace, 2, SampleInterval, factors);
        return factors.back();
    });
}

void FirstBreakLookUp(benchmark::State& state)
{
    FirstBreakTimes card(nullptr, {});
    card.AddPicks(PicksFor(card, state));
    // One trace without samples, since the lookup is given only a header. Copying that header into
    // the record is part of the measured time.
    SeismicRecord record(1, 0, SampleInterval);
    ForEachTrace(state, 0, [&](const SeismicTrace& trace) {
        record[0].Header = trace.Header;
        return card.PicksForGather(record);
    });
}

void VspLookUp(benchmark::State& state)
{
    VspFirstArrivalTimes card(nullptr, {});
    card.AddPicks(PicksFor(card, state));
    ForEachTrace(state, 0, [&](const SeismicTrace& trace) { return card.PickTimeAtTrace(trace); });
}

void StaticLookUps(benchmark::State& state)
{
    FieldFileStaticCard card(nullptr, {});
    card.AddStaticRecords(StaticsFor(state));
    ForEachTrace(state, 0, [&](const SeismicTrace& trace) {
        // The time is that of both lookups together; adding them makes both results count.
        return card.StaticForKeys(trace.Header.SourceLine, trace.Header.FieldFile) +
               card.StaticForSecondKey(trace.Header.FieldFile);
    });
}

void StaticFill(benchmark::State& state)
{
    // Built before the loop, so that only making, filling and destroying the card is timed.
    const std::vector<StationStatic> statics = StaticsFor(state);
    for (auto _ : state)
        SourceStaticCard(nullptr, {}).AddStaticRecords(statics);
}

void FirstBreakFill(benchmark::State& state)
{
    // A temporary card supplies the keys; each pass then fills a new one, so no pass adds to the
    // rows of another.
    const std::vector<SeismicPick> picks = PicksFor(FirstBreakTimes(nullptr, {}), state);
    for (auto _ : state)
        FirstBreakTimes(nullptr, {}).AddPicks(picks);
}

template <class Card>
void Load(benchmark::State& state)
{
    // Declared before the card, so that the folder is removed only after the card is destroyed.
    const QTemporaryDir folder;
    Card card(nullptr, folder.filePath("card"));
    card.AddPicks(PicksFor(card, state));
    // After `SkipWithError` the timed loop makes no pass, so a failed write yields an error and
    // not a time.
    if (!card.Write())
        state.SkipWithError("the card was not written");
    for (auto _ : state)
        benchmark::DoNotOptimize(card.Load());
}

void BothSizes(benchmark::internal::Benchmark* benchmark)
{
    // The argument is the side of the grid: 32 gives 1,024 stations and 320 gives 102,400.
    benchmark->Arg(32)->Arg(320)->Unit(benchmark::kMicrosecond);
}

// Without a fixed count the library would call the function again with growing counts, and build
// the card anew each time.
BENCHMARK_CAPTURE(VelocityLookUp, AlongLine, 2, VelocityKind::Rms)->Apply(BothSizes)->Iterations(LookUpCount);
BENCHMARK_CAPTURE(VelocityLookUp, OnMapConverted, 3, VelocityKind::Interval)
    ->Apply(BothSizes)
    ->Iterations(LookUpCount);
BENCHMARK(GainLookUp)->Apply(BothSizes)->Iterations(LookUpCount);
BENCHMARK(FirstBreakLookUp)->Apply(BothSizes)->Iterations(LookUpCount);
BENCHMARK(VspLookUp)->Apply(BothSizes)->Iterations(LookUpCount);
BENCHMARK(StaticLookUps)->Apply(BothSizes)->Iterations(LookUpCount);
BENCHMARK(StaticFill)->Apply(BothSizes);
BENCHMARK(FirstBreakFill)->Apply(BothSizes);
BENCHMARK(Load<VelocityFunction>)->Apply(BothSizes);
BENCHMARK(Load<FirstBreakTimes>)->Apply(BothSizes);

} // namespace
