// Test signals, the transform by its definition, and a comparison of arrays.
#pragma once

#include "numerics/Complex.h"

#include <gmock/gmock.h>

#include <numbers>
#include <random>
#include <vector>

using Floats = std::vector<float>;
using Doubles = std::vector<double>;
using Complexes = std::vector<numerics::complex>;
using Dcomplexes = std::vector<numerics::dcomplex>;

inline constexpr double Pi = std::numbers::pi;

template <class T = float, class Function>
std::vector<T> Sampled(int count, Function function)
{
    std::vector<T> values;
    for (int sample = 0; sample < count; ++sample)
        values.push_back(T(function(sample)));
    return values;
}

/// Between -1 and 1, and the same in every precision.
template <class T = float>
std::vector<T> Noise(int count, unsigned seed = 1)
{
    std::mt19937 random(seed);
    const auto next = [&] { return float(random() % 2001) / 1000 - 1; };
    return Sampled<T>(count, [&](int) {
        if constexpr (std::is_floating_point_v<T>)
            return next();
        else
            return T{next(), next()};
    });
}

/// A Ricker wavelet with a period of `period` samples, `time` samples from its peak.
inline double Ricker(double time, double period)
{
    const double square = std::pow(Pi * time / period, 2);
    return (1 - 2 * square) * std::exp(-square);
}

/// The first `bins` values of the transform, or all of them. Written on plain arrays of doubles, which
/// stay fast in unoptimised test code.
template <class Values>
Dcomplexes DirectDft(const Values& values, int sign, int bins = -1)
{
    const int count = std::ssize(values);
    std::vector<double> parts(2 * count);
    std::vector<double> roots(2 * count);
    for (int sample = 0; sample < count; ++sample) {
        const numerics::dcomplex value(values[sample]);
        parts[2 * sample] = value.real();
        parts[2 * sample + 1] = value.imag();
        roots[2 * sample] = std::cos(sign * 2 * Pi * sample / count);
        roots[2 * sample + 1] = std::sin(sign * 2 * Pi * sample / count);
    }
    const double* const x = parts.data();
    const double* const w = roots.data();
    Dcomplexes result(bins < 0 ? count : bins);
    for (int bin = 0; bin < std::ssize(result); ++bin) {
        double re = 0;
        double im = 0;
        for (int sample = 0, power = 0; sample < count; ++sample) {
            re += x[2 * sample] * w[2 * power] - x[2 * sample + 1] * w[2 * power + 1];
            im += x[2 * sample] * w[2 * power + 1] + x[2 * sample + 1] * w[2 * power];
            power += bin;
            if (power >= count)
                power -= count;
        }
        result[bin] = {re, im};
    }
    return result;
}

/// Whether no element is further from the expected one than `tolerance` times the largest expected.
template <class Actual, class Expected = Doubles>
testing::AssertionResult IsClose(const Actual& actual, const Expected& expected, double tolerance = 1e-5)
{
    if (std::size(actual) != std::size(expected))
        return testing::AssertionFailure() << std::size(actual) << " values, not " << std::size(expected);
    double peak = 0;
    for (const auto& value : expected)
        peak = std::max<double>(peak, std::abs(value));
    for (std::size_t position = 0; position < std::size(expected); ++position) {
        const auto value = std::data(actual)[position];
        const auto wanted = std::data(expected)[position];
        if (!(std::abs(numerics::dcomplex(value) - numerics::dcomplex(wanted)) <= tolerance * peak))
            return testing::AssertionFailure()
                   << "element " << position << " is " << value << ", not " << wanted;
    }
    return testing::AssertionSuccess();
}
