// Complex values in single and double precision, and the library's arithmetic on them. The types are
// the standard ones, so arrays of them are interleaved (real, imaginary) pairs. These functions follow
// plain IEEE arithmetic on fixed formulas, where the standard operators treat infinities specially:
// they give the same bits on every platform, and loops over them vectorise.
#pragma once

#include <cmath>
#include <complex>
#include <concepts>
#include <span>

namespace numerics {

using complex = std::complex<float>;
using dcomplex = std::complex<double>;

/// The parts of complex values as one array of twice the length.
template <std::floating_point Real>
std::span<Real> as_parts(std::span<std::complex<Real>> values)
{
    return {reinterpret_cast<Real*>(values.data()), 2 * values.size()};
}

template <std::floating_point Real>
std::span<const Real> as_parts(std::span<const std::complex<Real>> values)
{
    return {reinterpret_cast<const Real*>(values.data()), 2 * values.size()};
}

/// Interleaved parts as complex values.
template <std::floating_point Real>
std::span<std::complex<Real>> as_complex(std::span<Real> parts)
{
    return {reinterpret_cast<std::complex<Real>*>(parts.data()), parts.size() / 2};
}

template <std::floating_point Real>
std::span<const std::complex<Real>> as_complex(std::span<const Real> parts)
{
    return {reinterpret_cast<const std::complex<Real>*>(parts.data()), parts.size() / 2};
}

/// The product in any precision. For reals too, so that one template can serve both.
template <std::floating_point Real>
constexpr Real product(Real a, Real b)
{
    return a * b;
}

template <std::floating_point Real>
constexpr std::complex<Real> product(std::complex<Real> a, std::complex<Real> b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag()};
}

template <std::floating_point Real>
constexpr Real squared_magnitude(std::complex<Real> z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

inline complex complex_make(float real, float imaginary) { return {real, imaginary}; }
inline complex complex_add(complex a, complex b) { return a + b; }
inline complex complex_subtract(complex a, complex b) { return a - b; }
inline complex complex_multiply(complex a, complex b) { return product(a, b); }
inline complex complex_negate(complex z) { return -z; }
inline complex complex_scale(complex z, float factor) { return z * factor; }
inline float complex_norm(complex z) { return squared_magnitude(z); }

inline dcomplex dcomplex_make(double real, double imaginary) { return {real, imaginary}; }
inline dcomplex dcomplex_add(dcomplex a, dcomplex b) { return a + b; }
inline dcomplex dcomplex_subtract(dcomplex a, dcomplex b) { return a - b; }
inline dcomplex dcomplex_multiply(dcomplex a, dcomplex b) { return product(a, b); }
inline dcomplex dcomplex_negate(dcomplex z) { return -z; }
inline dcomplex dcomplex_conjugate(dcomplex z) { return std::conj(z); }
inline dcomplex dcomplex_scale(dcomplex z, double factor) { return z * factor; }
inline double dcomplex_norm(dcomplex z) { return squared_magnitude(z); }

/// Quotients, scaled by the divisor's larger part against overflow. A zero divisor gives NaN.
complex complex_divide(complex dividend, complex divisor);
dcomplex dcomplex_divide(dcomplex dividend, dcomplex divisor);
/// The form of the array kernels, which multiplies by the reciprocal of the denominator.
complex complex_div(complex dividend, complex divisor);
complex complex_div(float dividend, complex divisor);
dcomplex dcomplex_div(dcomplex dividend, dcomplex divisor);
dcomplex dcomplex_div(double dividend, dcomplex divisor);
complex complex_reciprocal(complex z);
dcomplex dcomplex_reciprocal(dcomplex z);

/// Magnitudes, scaled by the larger part. The two forms differ in rounding only.
float complex_abs(complex z);
double dcomplex_abs(dcomplex z);
float complex_magnitude(complex z);
double dcomplex_magnitude(dcomplex z);

/// Elementary functions, on their principal branches.
complex complex_exp(complex z);
complex complex_log(complex z);
complex complex_sqrt(complex z);
complex complex_cos(complex z);
complex complex_sin(complex z);
complex complex_cosh(complex z);
complex complex_sinh(complex z);
dcomplex dcomplex_exp(dcomplex z);
dcomplex dcomplex_log(dcomplex z);
dcomplex dcomplex_sqrt(dcomplex z);
dcomplex dcomplex_cos(dcomplex z);
dcomplex dcomplex_sin(dcomplex z);
dcomplex dcomplex_cosh(dcomplex z);
dcomplex dcomplex_sinh(dcomplex z);

/// Powers. Of a real base only the magnitude counts.
complex complex_pow(float base, complex exponent);
complex complex_pow(complex base, complex exponent);
complex complex_pow(complex base, int exponent);
complex complex_pow(complex base, float exponent);
dcomplex dcomplex_pow(double base, dcomplex exponent);
dcomplex dcomplex_pow(dcomplex base, dcomplex exponent);
dcomplex dcomplex_pow(dcomplex base, int exponent);
dcomplex dcomplex_pow(dcomplex base, double exponent);

/// Unlike std::polar, defined for any magnitude.
inline dcomplex from_polar(double magnitude, double phase)
{
    return {magnitude * std::cos(phase), magnitude * std::sin(phase)};
}

inline void sincos_d(double angle, double& sine, double& cosine)
{
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

} // namespace numerics
