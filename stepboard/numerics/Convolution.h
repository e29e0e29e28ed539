// Convolution and correlation by direct sums. Each sequence comes with the index of its first sample,
// and is zero outside its array. The result overlaps neither operand.
#pragma once

#include "numerics/Complex.h"

#include <span>

namespace numerics {

/// z(t) = sum of x(s) y(t - s), in order of s.
void convolve(std::span<const float> x, int xFirst, std::span<const float> y, int yFirst, std::span<float> z,
              int zFirst);
void convolve_d(std::span<const double> x, int xFirst, std::span<const double> y, int yFirst,
                std::span<double> z, int zFirst);
void complex_window_convolve(std::span<const complex> x, int xFirst, std::span<const complex> y, int yFirst,
                             std::span<complex> z, int zFirst);

/// The sums of `convolve`, started from what z holds.
void add_convolution(std::span<const float> x, int xFirst, std::span<const float> y, int yFirst,
                     std::span<float> z, int zFirst);

/// z(t) = sum of conj(x(s)) y(s - t), in order of s.
void complex_lag_correlate(std::span<const complex> x, int xFirst, std::span<const complex> y, int yFirst,
                           std::span<complex> z, int zFirst);

/// The Hilbert transform by a 61-point filter, with the sign that makes minus a sine of a cosine.
void hilbert_fir(std::span<const float> samples, std::span<float> transformed);

} // namespace numerics
