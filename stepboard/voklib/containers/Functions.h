// Element-wise functions and conversions of vectors and matrices. Each gives a new container of the
// argument's shape, or writes to a last argument `out`, which it resizes and which may be the input.
#pragma once

#include "numerics/CheckedConversion.h"
#include "numerics/Complex.h"
#include "voklib/containers/ElementArithmetic.h"
#include "voklib/containers/Elementwise.h"

#include <cmath>
#include <complex>
#include <concepts>
#include <type_traits>
#include <utility>

namespace kaj {

namespace element {

struct Magnitude
{
    auto operator()(auto value) const { return std::abs(value); }
    int operator()(int value) const { return value < 0 ? Negate{}(value) : value; }
    float operator()(numerics::complex value) const { return numerics::complex_magnitude(value); }
    double operator()(numerics::dcomplex value) const { return numerics::dcomplex_magnitude(value); }
};

struct Exponential
{
    auto operator()(auto value) const { return std::exp(value); }
    numerics::complex operator()(numerics::complex value) const { return numerics::complex_exp(value); }
};

/// To the precision of `Real`; a complex value stays complex.
template <class Real>
struct ToPrecision
{
    Real operator()(auto value) const { return static_cast<Real>(value); }
    template <class Part>
    std::complex<Real> operator()(std::complex<Part> value) const
    {
        return std::complex<Real>(value);
    }
};

} // namespace element

/// Of complex elements, the real magnitudes.
template <Container C>
auto abs(const C& values)
{
    return mapped(values, element::Magnitude{});
}

template <Container C>
C sqrt(const C& values)
{
    return mapped(values, [](auto value) { return std::sqrt(value); });
}

template <Container C>
C sin(const C& values)
{
    return mapped(values, [](auto value) { return std::sin(value); });
}

template <Container C>
C cos(const C& values)
{
    return mapped(values, [](auto value) { return std::cos(value); });
}

template <Container C>
void exp(const C& values, C& out)
{
    mapInto(values, out, element::Exponential{});
}

template <Container C>
C exp(const C& values)
{
    return mapped(values, element::Exponential{});
}

template <Container C>
void log(const C& values, C& out)
{
    mapInto(values, out, [](auto value) { return std::log(value); });
}

template <Container C>
C log(C values)
{
    log(values, values);
    return values;
}

template <Container C>
void log10(const C& values, C& out)
{
    mapInto(values, out, [](auto value) { return std::log10(value); });
}

template <Container C>
void pow(const C& values, int exponent, C& out)
{
    using T = ElementOf<C>;
    if (exponent == 2)
        mapInto(values, out, [](T value) { return value * value; });
    else
        mapInto(values, out, [exponent](T value) { return std::pow(value, static_cast<T>(exponent)); });
}

template <Container C, std::floating_point Real>
void pow(const C& values, Real exponent, C& out)
{
    using T = ElementOf<C>;
    mapInto(values, out, [exponent](T value) { return std::pow(value, static_cast<T>(exponent)); });
}

template <Container C, class Exponent>
C pow(C values, Exponent exponent)
{
    pow(values, exponent, values);
    return values;
}

/// The lower bound is tested first. NaN passes.
template <Container C>
C clip(C values, ElementOf<C> low, ElementOf<C> high)
{
    values.clip(low, high);
    return values;
}

template <Container C>
C clipbelow(C values, ElementOf<C> floor)
{
    values.clipbelow(floor);
    return values;
}

inline ivec max(ivec values, int floor) { return clipbelow(std::move(values), floor); }

inline ivec min(ivec values, int ceiling)
{
    values.clipAbove(ceiling);
    return values;
}

// To ints, clipped to their range; NaN gives 0.

/// Toward zero.
template <Container C>
auto toint(const C& values)
{
    return mapped(values, [](double value) { return numerics::truncate_to(value); });
}

template <Container C>
auto ifloor(const C& values)
{
    return mapped(values, [](double value) { return numerics::truncate_to(std::floor(value)); });
}

/// Halves go away from zero.
template <Container C>
auto iround(const C& values)
{
    return mapped(values, [](double value) { return numerics::round_to(value); });
}

// To single and double precision, of int, real and complex elements.

template <Container C>
auto tofloat(const C& values)
{
    return mapped(values, element::ToPrecision<float>{});
}

template <Container C, Container Out>
void tofloat(const C& values, Out& out)
{
    mapInto(values, out, element::ToPrecision<float>{});
}

template <Container C>
auto todouble(const C& values)
{
    return mapped(values, element::ToPrecision<double>{});
}

template <Container C, Container Out>
void todouble(const C& values, Out& out)
{
    mapInto(values, out, element::ToPrecision<double>{});
}

} // namespace kaj
