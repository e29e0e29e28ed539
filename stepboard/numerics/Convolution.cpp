/*
 * Evaluates convolutions by adding shifted, scaled copies of one sequence into the result. The
 * convolving functions clear the result first, while `add_convolution` goes straight to the shared
 * sum and so keeps what was there. Correlation has a loop of its own that finishes one lag at a
 * time, and the Hilbert filter is a convolution with a fixed table of taps.
 */
#include "numerics/Convolution.h"

#include "numerics/Elementwise.h"

#include <array>
#include <numbers>

namespace numerics {
namespace {

/// sums[offset + i] += factor values[i], wherever both exist.
template <class T>
void add_shifted(std::span<T> sums, std::ptrdiff_t offset, T factor, std::span<const T> values)
{
    // Clips the copy to the result. With offset -2, five values and ten sums, first is 0 and end
    // is 3, so values[2] to values[4] go to sums[0] to sums[2]. A copy wholly outside leaves first
    // >= end and must be skipped, as its subspan would be invalid.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(offset, 0);
    const std::ptrdiff_t end = std::min(offset + std::ssize(values), std::ssize(sums));
    if (first < end)
        add_multiple(sums.subspan(first, end - first), factor, &values[first - offset]);
}

// Adds a shifted copy of the longer sequence for each sample of the shorter, which vectorises. Either
// way the terms of each sum come in order of x.
template <class T>
void add_terms(std::span<const T> x, std::ptrdiff_t xFirst, std::span<const T> y, int yFirst, std::span<T> z,
               int zFirst)
{
    // The place in z of x[0] y[0]. The wide type of xFirst keeps the sum from being formed in int.
    const std::ptrdiff_t offset = xFirst + yFirst - zFirst;
    if (x.size() <= y.size()) {
        for (std::ptrdiff_t tap = 0; tap < std::ssize(x); ++tap)
            add_shifted(z, offset + tap, x[tap], y);
    } else {
        // Runs backwards because a later sample of y meets an earlier one of x: z[2] collects x[0]
        // y[2], then x[1] y[1], then x[2] y[0]. Counting upwards would change the rounding.
        for (std::ptrdiff_t tap = std::ssize(y) - 1; tap >= 0; --tap)
            add_shifted(z, offset + tap, y[tap], x);
    }
}

template <class T>
void convolve_any(std::span<const T> x, std::ptrdiff_t xFirst, std::span<const T> y, int yFirst,
                  std::span<T> z, int zFirst)
{
    std::ranges::fill(z, T{});
    add_terms(x, xFirst, y, yFirst, z, zFirst);
}

constexpr int HilbertHalfLength = 30;

/// The ideal response under a Hamming window; the even taps are zero.
auto hilbert_taps()
{
    using std::numbers::pi;
    std::array<float, 2 * HilbertHalfLength + 1> taps{};
    // Just odd lags are filled; the centre and the even taps keep their initial zero. At lag 1 the
    // window is about 0.997 and the tap 0.635, stored positive before the centre and negative
    // after it.
    for (int lag = 1; lag <= HilbertHalfLength; lag += 2) {
        const double window = 0.54 + 0.46 * std::cos(pi * lag / HilbertHalfLength);
        taps[HilbertHalfLength - lag] = static_cast<float>(window * 2 / (pi * lag));
        taps[HilbertHalfLength + lag] = -taps[HilbertHalfLength - lag];
    }
    return taps;
}

} // namespace

void convolve(std::span<const float> x, int xFirst, std::span<const float> y, int yFirst, std::span<float> z,
              int zFirst)
{
    convolve_any(x, xFirst, y, yFirst, z, zFirst);
}

void add_convolution(std::span<const float> x, int xFirst, std::span<const float> y, int yFirst,
                     std::span<float> z, int zFirst)
{
    add_terms(x, xFirst, y, yFirst, z, zFirst);
}

void convolve_d(std::span<const double> x, int xFirst, std::span<const double> y, int yFirst,
                std::span<double> z, int zFirst)
{
    convolve_any(x, xFirst, y, yFirst, z, zFirst);
}

void complex_window_convolve(std::span<const complex> x, int xFirst, std::span<const complex> y, int yFirst,
                             std::span<complex> z, int zFirst)
{
    convolve_any(x, xFirst, y, yFirst, z, zFirst);
}

void complex_lag_correlate(std::span<const complex> x, int xFirst, std::span<const complex> y, int yFirst,
                           std::span<complex> z, int zFirst)
{
    // The element of x that meets y[0].
    std::ptrdiff_t offset = std::ptrdiff_t{zFirst} + yFirst - xFirst;
    for (complex& sum : z) {
        sum = 0;
        // Limits the sum to samples of x that have a partner in y. If there are none, the lag
        // stays zero.
        const std::ptrdiff_t end = std::min(std::ssize(x), offset + std::ssize(y));
        for (auto sample = std::max<std::ptrdiff_t>(offset, 0); sample < end; ++sample)
            sum += product(std::conj(x[sample]), y[sample - offset]);
        ++offset;
    }
}

void hilbert_fir(std::span<const float> samples, std::span<float> transformed)
{
    // Built on the first call and shared by later ones.
    static const auto taps = hilbert_taps();
    // Starting the taps at -30 puts the centre tap at index 0, so the output is not delayed.
    // Samples beyond either end count as zero.
    convolve(taps, -HilbertHalfLength, samples, 0, transformed, 0);
}

} // namespace numerics
