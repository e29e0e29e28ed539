// Single precision does its arithmetic in float and its elementary functions in double.
#include "numerics/Complex.h"

#include <algorithm>

namespace numerics {
namespace {

template <class Real>
using Value = std::complex<Real>;

/// A divisor divided by its larger part: 1 / divisor = Conjugate / Denominator.
template <class Real>
struct ScaledDivisor
{
    Value<Real> Conjugate;
    Real Denominator;
};

// Divides through by the larger part, so that neither part is squared and the denominator stays
// near the divisor's own size. For 4 + 2i by the real part, the ratio is 0.5, the conjugate 1 -
// 0.5i and the denominator 0.5 * 2 + 4 = 5, so the reciprocal is 0.2 - 0.1i. The caller chooses
// the part, and with the smaller one the ratio could overflow.
template <class Real>
ScaledDivisor<Real> scaled(Value<Real> divisor, bool byRealPart)
{
    if (byRealPart) {
        const Real ratio = divisor.imag() / divisor.real();
        return {{1, -ratio}, ratio * divisor.imag() + divisor.real()};
    }
    const Real ratio = divisor.real() / divisor.imag();
    return {{ratio, -1}, ratio * divisor.real() + divisor.imag()};
}

template <class Real>
bool real_part_is_larger(Value<Real> z)
{
    return std::abs(z.real()) > std::abs(z.imag());
}

template <class Real>
Value<Real> quotient(Value<Real> dividend, Value<Real> divisor)
{
    const auto [conjugate, denominator] =
        scaled(divisor, std::abs(divisor.real()) >= std::abs(divisor.imag()));
    return product(dividend, conjugate) / denominator;
}

// Rounds the reciprocal of the denominator before multiplying by it, so the last bits can differ
// from those of `quotient`. Swapping one for the other changes results.
template <class Real>
Value<Real> quotient_by_reciprocal(Value<Real> dividend, Value<Real> divisor)
{
    const auto [conjugate, denominator] = scaled(divisor, real_part_is_larger(divisor));
    return product(dividend, conjugate) * (1 / denominator);
}

// A real dividend needs no complex product: one real factor scales the conjugate. The reciprocals
// are this with a dividend of 1.
template <class Real>
Value<Real> quotient_of_real(Real dividend, Value<Real> divisor)
{
    const auto [conjugate, denominator] = scaled(divisor, real_part_is_larger(divisor));
    return conjugate * (dividend / denominator);
}

template <class Real>
std::pair<Real, Real> larger_and_smaller_part(Value<Real> z)
{
    const Real real = std::abs(z.real());
    const Real imaginary = std::abs(z.imag());
    return real > imaginary ? std::pair(real, imaginary) : std::pair(imaginary, real);
}

template <class Real>
Real magnitude_by_ratio(Value<Real> z)
{
    const auto [larger, smaller] = larger_and_smaller_part(z);
    // Zero has to leave here, because 0 / 0 would make the ratio NaN. With just one part zero, the
    // sum is already the magnitude. Otherwise 3 + 4i has ratio 0.75 and gives 4 * sqrt(1.5625) =
    // 5.
    if (larger == 0 || smaller == 0)
        return larger + smaller;
    const Real ratio = smaller / larger;
    return static_cast<Real>(larger * std::sqrt(1.0 + ratio * ratio));
}

template <class Real>
Real magnitude_by_squares(Value<Real> z)
{
    const auto [larger, smaller] = larger_and_smaller_part(z);
    // Squares that vanish or overflow would make a NaN of a value that has a magnitude.
    if (!std::isnormal(larger * larger))
        return magnitude_by_ratio(z);
    // The larger square is a normal number here, so the quotient is at most 1. If the smaller
    // square vanishes, the root is 1 and the larger part remains.
    return larger * static_cast<Real>(std::sqrt(1.0 + (smaller * smaller) / (larger * larger)));
}

double phase(dcomplex z) { return std::atan2(z.imag(), z.real()); }

template <class Real>
Value<Real> exponential(Value<Real> z)
{
    // Rounded to Real before it multiplies the unit vector, which is rounded separately. Merging
    // the two steps would change the last bits.
    const auto growth = static_cast<Real>(std::exp(double{z.real()}));
    return growth * Value<Real>(from_polar(1, z.imag()));
}

template <class Real>
Value<Real> logarithm(Value<Real> z)
{
    return Value<Real>(dcomplex(std::log(double{magnitude_by_squares(z)}), phase(z)));
}

template <class Real>
Value<Real> square_root(Value<Real> z)
{
    // Without this exit the ratio below would be 0 / 0.
    if (z == Value<Real>{})
        return {};
    const auto [larger, smaller] = larger_and_smaller_part(z);
    const Real ratio = smaller / larger;
    const double realShare = real_part_is_larger(z) ? 1.0 : ratio;
    // This is sqrt((|real| + |z|) / 2), the larger part of the root, with the larger part of z
    // taken out so that nothing is squared at full size. Both terms of the sum are positive, so no
    // digits cancel. For -3 + 4i the ratio and the real share are 0.75, and the result is 2 *
    // sqrt(0.5 * (0.75 + 1.25)) = 2.
    const auto mainPart = static_cast<Real>(std::sqrt(double{larger}) *
                                            std::sqrt(0.5 * (realShare + std::sqrt(1.0 + ratio * ratio))));
    if (z.real() >= 0)
        return {mainPart, z.imag() / (2 * mainPart)};
    // For a negative real part the main part is the imaginary one and takes the sign of z's, which
    // keeps the root's real part from being negative. For -3 + 4i that gives 4 / (2 * 2) = 1,
    // hence 1 + 2i.
    const Real imaginary = z.imag() >= 0 ? mainPart : -mainPart;
    return {z.imag() / (2 * imaginary), imaginary};
}

template <class Real>
Value<Real> power_of_real(Real base, Value<Real> exponent)
{
    // The sign of the base is dropped here, so -2 to the power 3 gives 8, not -8.
    const double size = std::abs(base);
    const auto magnitude = static_cast<Real>(std::pow(size, double{exponent.real()}));
    return Value<Real>(from_polar(magnitude, exponent.imag() * std::log(size)));
}

template <class Real>
Value<Real> complex_power(Value<Real> base, dcomplex exponent)
{
    const double size = magnitude_by_squares(base);
    const double angle = phase(base);
    // This is exp(exponent * log(base)) multiplied out, with log(base) = log(size) + i angle. The
    // imaginary part of the exponent thus scales the magnitude through the angle: i to the power i
    // has size 1 and angle pi / 2, and gives exp(-pi / 2), about 0.208.
    return Value<Real>(from_polar(std::exp(-exponent.imag() * angle) * std::pow(size, exponent.real()),
                                  exponent.imag() * std::log(size) + exponent.real() * angle));
}

template <class Real>
Value<Real> integer_power(Value<Real> base, int exponent)
{
    // The angle is multiplied in Real, whereas `real_power` multiplies it in double. In single
    // precision, an exponent of 2 and one of 2.0f can therefore differ in the last bits.
    return Value<Real>(from_polar(std::pow(double{magnitude_by_squares(base)}, exponent),
                                  static_cast<Real>(phase(base)) * static_cast<Real>(exponent)));
}

template <class Real>
Value<Real> real_power(Value<Real> base, double exponent)
{
    const auto magnitude = static_cast<Real>(std::pow(double{magnitude_by_squares(base)}, exponent));
    return Value<Real>(from_polar(magnitude, phase(base) * exponent));
}

} // namespace

complex complex_divide(complex dividend, complex divisor) { return quotient(dividend, divisor); }
dcomplex dcomplex_divide(dcomplex dividend, dcomplex divisor) { return quotient(dividend, divisor); }

complex complex_div(complex dividend, complex divisor) { return quotient_by_reciprocal(dividend, divisor); }
complex complex_div(float dividend, complex divisor) { return quotient_of_real(dividend, divisor); }
dcomplex dcomplex_div(dcomplex dividend, dcomplex divisor)
{
    return quotient_by_reciprocal(dividend, divisor);
}
dcomplex dcomplex_div(double dividend, dcomplex divisor) { return quotient_of_real(dividend, divisor); }
// The literal must have the precision of z, as both arguments deduce the same Real.
complex complex_reciprocal(complex z) { return quotient_of_real(1.0f, z); }
dcomplex dcomplex_reciprocal(dcomplex z) { return quotient_of_real(1.0, z); }

float complex_abs(complex z) { return magnitude_by_ratio(z); }
double dcomplex_abs(dcomplex z) { return magnitude_by_ratio(z); }
float complex_magnitude(complex z) { return magnitude_by_squares(z); }
double dcomplex_magnitude(dcomplex z) { return magnitude_by_squares(z); }

complex complex_exp(complex z) { return exponential(z); }
complex complex_log(complex z) { return logarithm(z); }
complex complex_sqrt(complex z) { return square_root(z); }
// The argument is widened, so the products are formed in double and each part is rounded to float
// once, at the end.
complex complex_cos(complex z) { return complex(dcomplex_cos(z)); }
complex complex_sin(complex z) { return complex(dcomplex_sin(z)); }
complex complex_cosh(complex z) { return complex(dcomplex_cosh(z)); }
complex complex_sinh(complex z) { return complex(dcomplex_sinh(z)); }

dcomplex dcomplex_exp(dcomplex z) { return exponential(z); }
dcomplex dcomplex_log(dcomplex z) { return logarithm(z); }
dcomplex dcomplex_sqrt(dcomplex z) { return square_root(z); }

dcomplex dcomplex_cos(dcomplex z)
{
    return {std::cos(z.real()) * std::cosh(z.imag()), -(std::sin(z.real()) * std::sinh(z.imag()))};
}

dcomplex dcomplex_sin(dcomplex z)
{
    return {std::sin(z.real()) * std::cosh(z.imag()), std::cos(z.real()) * std::sinh(z.imag())};
}

dcomplex dcomplex_cosh(dcomplex z)
{
    return {std::cosh(z.real()) * std::cos(z.imag()), std::sinh(z.real()) * std::sin(z.imag())};
}

dcomplex dcomplex_sinh(dcomplex z)
{
    return {std::sinh(z.real()) * std::cos(z.imag()), std::cosh(z.real()) * std::sin(z.imag())};
}

complex complex_pow(float base, complex exponent) { return power_of_real(base, exponent); }
complex complex_pow(complex base, complex exponent) { return complex_power(base, exponent); }
complex complex_pow(complex base, int exponent) { return integer_power(base, exponent); }
complex complex_pow(complex base, float exponent) { return real_power(base, exponent); }
dcomplex dcomplex_pow(double base, dcomplex exponent) { return power_of_real(base, exponent); }
dcomplex dcomplex_pow(dcomplex base, dcomplex exponent) { return complex_power(base, exponent); }
dcomplex dcomplex_pow(dcomplex base, int exponent) { return integer_power(base, exponent); }
dcomplex dcomplex_pow(dcomplex base, double exponent) { return real_power(base, exponent); }

} // namespace numerics
