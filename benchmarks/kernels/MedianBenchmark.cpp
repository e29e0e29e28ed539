// The F-X-Y median filter's boxes, one frequency wide, over lines whose every position holds a trace:
// the window that slides along the frequencies against a median selected afresh for each. Five lines of
// 24 positions and 1,000 frequencies of amplitudes; the label gives the box's positions and lines.
#include "voklib/kernels/MedianFilters.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int Positions = 24;
constexpr int Frequencies = 1000;

struct Lines
{
    std::vector<KAJmat<float>> Amplitudes;
    std::vector<std::vector<const float*>> Rows;
    std::vector<int> Wanted = std::vector<int>(Positions);

    explicit Lines(int count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> amplitude(0, 1);
        for (int line = 0; line < count; ++line) {
            KAJmat<float>& panel = Amplitudes.emplace_back(Positions, Frequencies);
            for (float& value : panel)
                value = amplitude(random);
        }
        for (const KAJmat<float>& panel : Amplitudes)
            Rows.emplace_back(panel.m, panel.m + Positions);
        std::iota(Wanted.begin(), Wanted.end(), 0);
    }
};

void SlidingWindow(benchmark::State& state)
{
    const auto width = static_cast<int>(state.range(0));
    const Lines lines(width);
    std::vector<const KAJmat<float>*> panels;
    for (const KAJmat<float>& panel : lines.Amplitudes)
        panels.push_back(&panel);
    KAJmat<float> medians;
    for (auto _ : state) {
        kaj::medfilt3rows(panels, lines.Wanted, medians, width, 1);
        benchmark::DoNotOptimize(medians.m[0][0]);
    }
    state.SetItemsProcessed(state.iterations() * Positions * Frequencies);
}

void SelectedAfresh(benchmark::State& state)
{
    const auto width = static_cast<int>(state.range(0));
    const Lines lines(width);
    std::vector<kaj::RowPanel> panels;
    for (const std::vector<const float*>& rows : lines.Rows)
        panels.push_back({rows, Frequencies});
    KAJmat<float> medians;
    for (auto _ : state) {
        kaj::medfilt3column(panels, lines.Wanted, medians, width);
        benchmark::DoNotOptimize(medians.m[0][0]);
    }
    state.SetItemsProcessed(state.iterations() * Positions * Frequencies);
}

BENCHMARK(SlidingWindow)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectedAfresh)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace
