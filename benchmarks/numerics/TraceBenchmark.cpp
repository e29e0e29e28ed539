// The routines that steps call for every trace, on a trace of typical length. Items are samples.
#include "numerics/Butterworth.h"
#include "numerics/Moveout.h"
#include "numerics/OrderStatistics.h"
#include "numerics/Pfa.h"
#include "numerics/Phase.h"
#include "numerics/SincInterpolation.h"
#include "numerics/Smoothing.h"
#include "numerics/VecArithmetic.h"
#include "numerics/VecCopy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace numerics;

namespace {

constexpr int Samples = 2002;

struct Arrays
{
    Arrays()
    {
        std::mt19937 random;
        std::normal_distribution<float> normal;
        std::ranges::generate(Trace, [&] { return normal(random); });
        std::ranges::generate(Record, [&] { return normal(random); });
        vec_ramp(10, 0.97, Times);
    }

    std::vector<float> Trace = std::vector<float>(Samples);
    std::vector<float> Times = std::vector<float>(Samples);
    std::vector<float> Result = std::vector<float>(Samples);
    std::vector<double> Doubles = std::vector<double>(Samples);
    std::vector<std::int16_t> Integers = std::vector<std::int16_t>(Samples);
    std::vector<complex> Spectrum = std::vector<complex>(Samples / 2 + 1);
    ButterworthDesign LowCut{FilterPass::High, 0.1, 3};
    // Butterworth Filtering's defaults at 2 ms: 9 and 72 Hz, 3 poles each, on 16 traces.
    ButterworthDesign BandLow{FilterPass::High, 0.036 * 3.141592653589793, 3};
    ButterworthDesign BandHigh{FilterPass::Low, 0.288 * 3.141592653589793, 3};
    std::vector<double> Record = std::vector<double>(16 * Samples);
    std::vector<std::span<double>> Traces = [this] {
        std::vector<std::span<double>> traces;
        for (int trace = 0; trace < 16; ++trace)
            traces.push_back(std::span(Record).subspan(trace * Samples, Samples));
        return traces;
    }();
};

using Routine = void (*)(Arrays&);

const std::pair<const char*, Routine> Routines[] = {
    {"vec_axpyz", [](Arrays& on) { vec_axpyz(on.Trace, 2, on.Times, on.Result); }},
    {"vec_axpyz_in_place", [](Arrays& on) { vec_axpyz(on.Trace, 2, on.Result, on.Result); }},
    {"vec_float_to_uint16", [](Arrays& on) { vec_float_to_uint16(on.Trace, on.Integers); }},
    {"pfa_r2c", [](Arrays& on) { pfa_r2c(1, on.Trace, on.Spectrum); }},
    {"fft_shift", [](Arrays& on) { fft_shift(on.Trace, 3.3, on.Result, ShiftMode::Fractional); }},
    {"butterworth_3_poles_zero_phase",
     [](Arrays& on) {
         vec_float_to_double(on.Trace, on.Doubles);
         on.LowCut.apply(on.Doubles, true);
     }},
    {"butterworth_defaults_16_traces_one_by_one",
     [](Arrays& on) {
         for (std::span<double> trace : on.Traces) {
             on.BandLow.apply(trace, true);
             on.BandHigh.apply(trace, true);
         }
     }},
    {"butterworth_defaults_16_traces_side_by_side",
     [](Arrays& on) {
         on.BandLow.apply(on.Traces, true);
         on.BandHigh.apply(on.Traces, true);
     }},
    {"running_abs_mean", [](Arrays& on) { running_abs_mean(on.Trace, 250, 250, on.Result); }},
    {"running_median_51", [](Arrays& on) { running_median(on.Trace, on.Result, 51); }},
    {"nmo_interpolate",
     [](Arrays& on) { nmo_interpolate(MoveoutInterpolation::Quadratic, on.Times, on.Trace, on.Result); }},
    {"sinc8_interp_real", [](Arrays& on) { sinc8_interp_real({on.Trace}, on.Times, on.Result); }},
};

void Measure(benchmark::State& state, Routine routine)
{
    Arrays arrays;
    for (auto _ : state) {
        routine(arrays);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Samples);
}

[[maybe_unused]] const bool Registered = [] {
    for (const auto& [name, routine] : Routines)
        benchmark::RegisterBenchmark(name, Measure, routine)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
