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

template <class Values>
Dcomplexes DirectDft(const Values& values, int sign)
{
    const int count = std::ssize(values);
    const auto roots =
        Sampled<numerics::dcomplex>(count, [&](int k) { return std::polar(1.0, sign * 2 * Pi * k / count); });
    return Sampled<numerics::dcomplex>(count, [&](long bin) {
        numerics::dcomplex sum;
        for (int sample = 0; sample < count; ++sample)
            sum += numerics::dcomplex(values[sample]) * roots[bin * sample % count];
        return sum;
    });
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
