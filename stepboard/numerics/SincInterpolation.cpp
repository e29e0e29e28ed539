/*
 * Interpolates evenly sampled traces at arbitrary positions with short filters read from a table.
 * Each position is split into a whole sample and a fraction; the fraction picks the nearest row of
 * weights, which is applied to the samples around the position. The standard table is solved once
 * and shared, or the caller brings one. Beyond either end of the trace a fill value stands in for
 * the samples.
 */
#include "numerics/SincInterpolation.h"

#include "numerics/Elementwise.h"
#include "numerics/LinearSolvers.h"
#include "numerics/Require.h"

#include <numbers>

namespace numerics {
namespace {

constexpr int Points = std::tuple_size_v<SincWeights>;
constexpr int PointsBefore = Points / 2 - 1;

// Built on the first call and kept until the program ends, so the span stays valid.
std::span<const SincWeights> standard_table()
{
    constexpr int steps = 512;
    static const auto table = [] {
        std::array<SincWeights, steps + 1> rows{};
        // Fractions 0 and 1 fall on a sample and get a single weight of 1, which returns that
        // sample unchanged; only the rows between are solved.
        rows.front()[PointsBefore] = 1;
        rows.back()[PointsBefore + 1] = 1;
        for (int row = 1; row < steps; ++row)
            sinc8_table(static_cast<float>(row) / steps, rows[row]);
        return rows;
    }();
    return table;
}

template <class T>
T weighted_sum(const SincWeights& weights, const SampledFunction<T>& trace, std::ptrdiff_t first)
{
    const auto count = std::ssize(trace.Samples);
    T sum{};
    if (first >= 0 && first + Points <= count) {
#pragma GCC unroll 8
        for (int point = 0; point < Points; ++point)
            sum += weights[point] * trace.Samples[first + point];
        return sum;
    }
    // A window from sample -2 takes `Before` twice and then goes on with sample 0.
    for (std::ptrdiff_t sample = first; const float weight : weights) {
        sum += weight * (sample < 0 ? trace.Before : sample >= count ? trace.After : trace.Samples[sample]);
        ++sample;
    }
    return sum;
}

template <class T>
void interpolate(std::span<const SincWeights> table, const SampledFunction<T>& trace,
                 std::span<const float> positions, std::span<T> results)
{
    require(!table.empty(), "the table of interpolation weights is empty");
    // Positions are counted from a margin before the trace, so that truncation rounds them down.
    constexpr int margin = Points;
    const float samplesPerUnit = 1 / trace.Interval;
    const float origin = margin - trace.FirstPosition * samplesPerUnit;
    const auto farEnd = static_cast<float>(trace.Samples.size() + 2 * margin);
    const auto steps = static_cast<double>(table.size() - 1);
    const auto valueAt = [&](float position) {
        const float place = samplesPerUnit * position + origin;
        // Written as a negation so that a NaN lands here too, and gets `Before`; the cast below
        // then sees only values in range.
        if (!(place >= 0 && place < farEnd))
            return place >= farEnd ? trace.After : trace.Before;
        const auto whole = static_cast<std::ptrdiff_t>(place);
        // Rounds to the nearest row: with 513 rows, a fraction of 0.3 gives 153.6 + 0.5 and so row
        // 154. The last row stands for fraction 1, to which the largest fractions round up.
        const auto row = static_cast<std::ptrdiff_t>((place - static_cast<float>(whole)) * steps + 0.5);
        // With eight points, interval 0.5 and first position 0, position 1.25 has place 10.5 and a
        // window from 10 - 8 - 3 = -1 to 6, centred on sample 2.5.
        return weighted_sum(table[row], trace, whole - margin - PointsBefore);
    };
    elementwise(Strided<T>(results), valueAt, FloatsIn(positions));
}

} // namespace

float sinc(float x) { return static_cast<float>(sinc_d(x)); }

double sinc_d(double x)
{
    const double angle = std::numbers::pi * x;
    // The limit at 0, where the quotient would be 0/0.
    return x == 0 ? 1 : std::sin(angle) / angle;
}

void sinc8_table(float fraction, std::span<float> weights)
{
    constexpr int mostWeights = 20;
    const auto count = static_cast<int>(weights.size());
    require(count <= mostWeights, "too many sinc weights");
    // The share of the Nyquist frequency over which so many weights can be accurate; an empirical fit.
    const double band = std::min(0.066 + 0.265 * std::log(count), 1.0);
    std::array<double, mostWeights> autocorrelation{};
    std::array<double, mostWeights> wanted{};
    std::array<double, mostWeights> solution{};
    std::array<double, mostWeights> errorFilter{};
    for (int point = 0; point < count; ++point) {
        // The coefficient of two samples depends only on their distance, so this one row describes
        // the whole symmetric matrix.
        autocorrelation[point] = sinc_d(band * point);
        // The distance from sample to target: of 8 weights at fraction 0.25, weight 3 has 0.25 and
        // weight 4 has -0.75.
        wanted[point] = sinc_d(band * (static_cast<float>(count / 2 - point - 1) + fraction));
    }
    toeplitz_symmetric_d(autocorrelation, wanted, std::span(solution).first(count), errorFilter);
    copy_each(DoublesIn(solution), FloatsOut(weights));
}

void sinc8_interp_real(const SampledFunction<float>& trace, std::span<const float> positions,
                       std::span<float> results)
{
    interpolate(standard_table(), trace, positions, results);
}

void sinc8_interp_complex(const SampledFunction<complex>& trace, std::span<const float> positions,
                          std::span<complex> results)
{
    interpolate(standard_table(), trace, positions, results);
}

// The rows are taken as evenly spaced over fractions 0 to 1, both included: of 5 rows, the third
// serves 0.5.
void sinc_table_interp_real(std::span<const SincWeights> table, const SampledFunction<float>& trace,
                            std::span<const float> positions, std::span<float> results)
{
    interpolate(table, trace, positions, results);
}

void sinc_table_interp_complex(std::span<const SincWeights> table, const SampledFunction<complex>& trace,
                               std::span<const float> positions, std::span<complex> results)
{
    interpolate(table, trace, positions, results);
}

} // namespace numerics
