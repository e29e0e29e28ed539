// The arithmetic of single elements, defined for every operand: ints wrap around, and an int divided by
// zero is zero. Complex values follow the fixed formulas of the numerical library.
#pragma once

#include "numerics/Complex.h"

#include <complex>
#include <concepts>
#include <cstdint>
#include <limits>

namespace kaj::element {

inline int wrapped(std::int64_t value) { return static_cast<int>(value); }

struct Add
{
    auto operator()(auto a, auto b) const { return a + b; }
    int operator()(int a, int b) const { return wrapped(std::int64_t{a} + b); }
};

struct Subtract
{
    auto operator()(auto a, auto b) const { return a - b; }
    int operator()(int a, int b) const { return wrapped(std::int64_t{a} - b); }
};

struct Negate
{
    auto operator()(auto a) const { return -a; }
    int operator()(int a) const { return wrapped(-std::int64_t{a}); }
};

struct Multiply
{
    auto operator()(auto a, auto b) const { return a * b; }
    int operator()(int a, int b) const { return wrapped(std::int64_t{a} * b); }
    template <class Real>
    std::complex<Real> operator()(std::complex<Real> a, std::complex<Real> b) const
    {
        return numerics::product(a, b);
    }
};

struct Divide
{
    using complex = numerics::complex;
    using dcomplex = numerics::dcomplex;

    template <std::floating_point Real>
    Real operator()(Real a, Real b) const
    {
        return a / b;
    }
    int operator()(int a, int b) const { return b == 0 ? 0 : wrapped(std::int64_t{a} / b); }
    complex operator()(complex a, complex b) const { return numerics::complex_div(a, b); }
    complex operator()(float a, complex b) const { return numerics::complex_div(a, b); }
    /// As the quotient by (b, 0), so that a zero divisor gives NaN.
    complex operator()(complex a, float b) const
    {
        return a * (b == 0 ? std::numeric_limits<float>::quiet_NaN() : 1 / b);
    }
    dcomplex operator()(dcomplex a, dcomplex b) const { return numerics::dcomplex_div(a, b); }
    dcomplex operator()(double a, dcomplex b) const { return numerics::dcomplex_div(a, b); }
    dcomplex operator()(dcomplex a, double b) const { return a * (1 / b); }
};

struct Remainder
{
    int operator()(int a, int b) const { return b == 0 ? 0 : wrapped(std::int64_t{a} % b); }
};

} // namespace kaj::element
