// The complex float transform against FFTW's. The aim is a `geomean_ratio` of at most 2, and no
// ratio above 3.
#include "numerics/Pfa.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fftw3.h>
#include <string>

namespace {

constexpr std::array Lengths{504, 1008, 2002, 4095, 5040};

/// Both transforms of one length, in place on the same array: complex values, or reals of twice the
/// length and their spectrum. The data are zeros, which stay finite.
class Contest
{
public:
    Contest(int length, bool real)
        : m_length(length), m_real(real), m_values(fftwf_alloc_complex(length + 1)),
          m_plan(real ? fftwf_plan_dft_r2c_1d(2 * length, reinterpret_cast<float*>(m_values), m_values,
                                              FFTW_MEASURE)
                      : fftwf_plan_dft_1d(length, m_values, m_values, FFTW_FORWARD, FFTW_MEASURE))
    {
        std::ranges::fill(Values(), numerics::complex());
    }

    Contest(const Contest&) = delete;
    Contest& operator=(const Contest&) = delete;

    ~Contest()
    {
        fftwf_destroy_plan(m_plan);
        fftwf_free(m_values);
    }

    /// The two take turns and keep their best times, so a busy machine favours neither.
    void RunOnce()
    {
        m_ownTime = std::min(m_ownTime, Microseconds([&] {
                                 if (m_real)
                                     numerics::pfa_r2c(-1, Samples(), Values());
                                 else
                                     numerics::pfa_complex(-1, Values().first(m_length));
                             }));
        m_fftwTime = std::min(m_fftwTime, Microseconds([&] { fftwf_execute(m_plan); }));
    }

    double OwnTime() const { return m_ownTime; }
    double Ratio() const { return m_ownTime / m_fftwTime; }

private:
    template <class Transform>
    static double Microseconds(Transform transform)
    {
        constexpr int repeats = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int repeat = 0; repeat < repeats; ++repeat)
            transform();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
               repeats;
    }

    std::span<numerics::complex> Values()
    {
        return {reinterpret_cast<numerics::complex*>(m_values), m_length + 1};
    }

    std::span<float> Samples() { return {reinterpret_cast<float*>(m_values), 2 * m_length}; }

    std::size_t m_length;
    bool m_real;
    fftwf_complex* m_values;
    fftwf_plan m_plan;
    double m_ownTime = INFINITY;
    double m_fftwTime = INFINITY;
};

/// The complex transforms of the lengths, or the real transforms of twice the lengths.
void FftAgainstFftw(benchmark::State& state, bool real)
{
    std::deque<Contest> contests;
    for (const int length : Lengths)
        contests.emplace_back(length, real);
    for (auto _ : state)
        std::ranges::for_each(contests, &Contest::RunOnce);

    double product = 1;
    for (std::size_t entry = 0; entry < Lengths.size(); ++entry) {
        const std::string length = std::to_string((real ? 2 : 1) * Lengths[entry]);
        state.counters["us_" + length] = contests[entry].OwnTime();
        state.counters["ratio_" + length] = contests[entry].Ratio();
        product *= contests[entry].Ratio();
    }
    state.counters["geomean_ratio"] = std::pow(product, 1.0 / Lengths.size());
}

void ComplexFftAgainstFftw(benchmark::State& state) { FftAgainstFftw(state, false); }
void RealFftAgainstFftw(benchmark::State& state) { FftAgainstFftw(state, true); }

BENCHMARK(ComplexFftAgainstFftw)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(RealFftAgainstFftw)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
