// The measure of a trace's level that steps share, and their rule for undefined results.
#pragma once

#include <cmath>
#include <span>

/// Summed in double precision, so that no sample is too large or too small. There is at least one.
inline double MeanSquare(std::span<const float> samples)
{
    double sum = 0;
    for (const double sample : samples)
        sum += sample * sample;
    return sum / static_cast<double>(samples.size());
}

inline float RmsAmplitude(std::span<const float> samples)
{
    return static_cast<float>(std::sqrt(MeanSquare(samples)));
}

/// For a quotient, a power or an angle that may be undefined.
inline float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0; }
