// Eight-point interpolation of evenly sampled traces by least-squares sinc weights. It is accurate to
// 1 % up to 60 % of the Nyquist frequency.
#pragma once

#include "numerics/Complex.h"

#include <array>
#include <span>

namespace numerics {

/// sin(pi x) / (pi x), and 1 at 0.
float sinc(float x);
double sinc_d(double x);

/// The weights, at most 20, for a point `fraction` of a sample past the last sample of their first half.
void sinc8_table(float fraction, std::span<float> weights);

/// A trace as a function of position.
template <class T>
struct SampledFunction
{
    std::span<const T> Samples;
    float Interval = 1;
    float FirstPosition = 0;
    T Before{}; ///< stands for the samples before the first; also the value at a position of NaN
    T After{};
};

void sinc8_interp_real(const SampledFunction<float>& trace, std::span<const float> positions,
                       std::span<float> results);
void sinc8_interp_complex(const SampledFunction<complex>& trace, std::span<const float> positions,
                          std::span<complex> results);

/// Weights for the samples from 3 before to 4 after the one at or before a position.
using SincWeights = std::array<float, 8>;

/// The same with the caller's table, whose rows are for fractions that run evenly from 0 to 1.
void sinc_table_interp_real(std::span<const SincWeights> table, const SampledFunction<float>& trace,
                            std::span<const float> positions, std::span<float> results);
void sinc_table_interp_complex(std::span<const SincWeights> table, const SampledFunction<complex>& trace,
                               std::span<const float> positions, std::span<complex> results);

} // namespace numerics
