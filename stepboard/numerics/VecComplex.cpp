/*
 * Runs arithmetic, exponentials, logarithms and polar conversions on complex vectors. Most kernels
 * pick an operation defined at the top and hand it to elementwise with the destination first and
 * the sources after it. Overloads of one quotient function let the division kernels share their
 * lambdas whether dividend or divisor is real. The operations on dcomplex also serve single
 * precision, since elements widen on the way in and are rounded when stored.
 */
#include "numerics/VecComplex.h"

#include "numerics/Elementwise.h"
#include "numerics/Pfa.h"

#include <functional>

namespace numerics {
namespace {

constexpr Order Backward = Order::Backward;

// The operations that the kernels share. Those that take a dcomplex serve single precision too, and are
// rounded once.

constexpr auto RealPart = [](auto value) { return value.real(); };
constexpr auto Product = [](auto first, auto second) { return product(first, second); };
// Only the second operand is conjugated, so a caller that wants the first one conjugated has to
// swap its arguments.
constexpr auto ConjugateProduct = [](auto first, auto second) { return product(first, std::conj(second)); };
// The addend also shifts the imaginary part, unlike ordinary addition of a real: 2 and 1 + 3i give
// 3 + 5i.
constexpr auto AddedToBothParts = [](auto addend, auto value) {
    return value + std::complex(addend, addend);
};
// Squaring comes before the root, so large parts can overflow and tiny ones vanish although the
// magnitude itself would be representable.
constexpr auto PlainMagnitude = [](auto value) { return std::sqrt(squared_magnitude(value)); };

// The real part sets the radius and the imaginary part the angle in radians: 0 + pi i gives -1, up
// to rounding.
dcomplex exponential(dcomplex value) { return from_polar(std::exp(value.real()), value.imag()); }
// The imaginary part is the principal phase, from -pi to pi. A value of 0 gives minus infinity as
// its real part.
dcomplex logarithm(dcomplex value) { return {std::log(PlainMagnitude(value)), std::arg(value)}; }
dcomplex to_polar_pair(dcomplex value) { return {PlainMagnitude(value), std::arg(value)}; }
dcomplex from_polar_pair(dcomplex pair) { return from_polar(pair.real(), pair.imag()); }
// The ratio drops the common sign of the parts: -1 - i and 1 + i both give the phase pi/4. Only
// values with a positive real part therefore survive a round trip through from_polar_pair.
dcomplex to_half_plane_pair(dcomplex value)
{
    return {dcomplex_abs(value), std::atan(value.imag() / value.real())};
}

complex quotient(float dividend, complex divisor) { return complex_div(dividend, divisor); }
complex quotient(complex dividend, complex divisor) { return complex_div(dividend, divisor); }
// A real divisor divides each part on its own and needs no complex division. The types of the
// operands choose among these three overloads, so no caller names one.
complex quotient(complex dividend, float divisor) { return dividend / divisor; }

auto times(auto factor)
{
    return [factor](auto value) { return value * factor; };
}

auto dividing(auto dividend)
{
    return [dividend](auto divisor) { return quotient(dividend, divisor); };
}

// A complex divisor equals 0.0f only if both parts are 0, so one test serves real and complex
// divisors. The quotient overloads return complex, the type of `fill`, which lets the conditional
// have one type.
auto quotient_or(complex fill)
{
    return
        [fill](auto dividend, auto divisor) { return divisor == 0.0f ? fill : quotient(dividend, divisor); };
}

// The reals 1, 2, 3, 4 give four values with zero imaginary parts as RealParts, but the two values
// 1 + 2i and 3 + 4i as pairs. Any layout other than RealParts is read as pairs.
template <class Real, class Value>
void make_complex(std::span<const Real> x, Strided<Value> y, RealLayout layout)
{
    if (layout == RealLayout::RealParts)
        copy_each(Strided<const Real>(x), y);
    else
        copy_each(Strided<const std::complex<Real>>(as_complex(x)), y);
}

// A selector that is neither of the two writes nothing, so z keeps its old values.
template <class Value>
void multiply(Strided<const Value> x, Strided<const Value> y, Strided<Value> z, SecondFactor second)
{
    if (second == SecondFactor::Plain)
        elementwise(z, Product, x, y);
    else if (second == SecondFactor::Conjugated)
        elementwise(z, ConjugateProduct, x, y);
}

} // namespace

void vec_real_to_complex(std::span<const float> x, ComplexOut y, RealLayout layout)
{
    make_complex(x, y, layout);
}

void vec_real_d_to_complex(std::span<const double> x, ComplexOut y, RealLayout layout)
{
    make_complex(x, y, layout);
}

void vec_real_d_to_dcomplex(std::span<const double> x, DcomplexOut y, RealLayout layout)
{
    make_complex(x, y, layout);
}

void vec_real_part(ComplexIn x, FloatsOut y) { elementwise(y, RealPart, x); }
void vec_real_part_z(DcomplexIn x, DoublesOut y) { elementwise(y, RealPart, x); }
void vec_real_part_z_to_float(DcomplexIn x, FloatsOut y) { elementwise(y, RealPart, x); }
void vec_add_c(ComplexIn x, ComplexIn y, ComplexOut z) { elementwise(z, std::plus(), x, y); }
void vec_add_z(DcomplexIn x, DcomplexIn y, DcomplexOut z) { elementwise(z, std::plus(), x, y); }
void vec_subtract_c(ComplexIn x, ComplexIn y, ComplexOut z) { elementwise(z, std::minus(), x, y); }
void vec_subtract_z(DcomplexIn x, DcomplexIn y, DcomplexOut z) { elementwise(z, std::minus(), x, y); }
void vec_add_rc(FloatsIn x, ComplexIn y, ComplexOut z) { elementwise(z, AddedToBothParts, x, y); }
void vec_add_rz(DoublesIn x, DcomplexIn y, DcomplexOut z) { elementwise(z, AddedToBothParts, x, y); }

void vec_add_real_parts(ComplexIn x, ComplexIn y, ComplexOut z)
{
    // The views step over the imaginary parts, so the sums neither read nor write them.
    elementwise(real_parts(z), std::plus(), real_parts(x), real_parts(y));
}

void vec_scale_c(ComplexIn x, ComplexOut y, float factor) { elementwise(y, times(factor), x); }

void vec_scale_c_by_double(ComplexIn x, ComplexOut y, double factor)
{
    // The factor is rounded to float before any product, so digits beyond single precision have no
    // effect on the result.
    vec_scale_c(x, y, static_cast<float>(factor));
}

void vec_scale_z(DcomplexIn x, DcomplexOut y, double factor) { elementwise(y, times(factor), x); }
void vec_scale_inverse_n(std::span<complex> x) { pfa_scale(x); }
void vec_multiply_c(ComplexIn x, FloatsIn y, ComplexOut z) { elementwise(z, std::multiplies(), x, y); }
void vec_multiply_z(DcomplexIn x, DoublesIn y, DcomplexOut z) { elementwise(z, std::multiplies(), x, y); }
// Multiplication commutes, so the operands are swapped to reuse the kernel that takes the complex
// vector first. A real factor scales both parts directly.
void vec_multiply_rc(FloatsIn x, ComplexIn y, ComplexOut z) { vec_multiply_c(y, x, z); }
void vec_multiply_rz(DoublesIn x, DcomplexIn y, DcomplexOut z) { vec_multiply_z(y, x, z); }
void vec_cmul(ComplexIn x, ComplexIn y, ComplexOut z, SecondFactor second) { multiply(x, y, z, second); }
void vec_cmul_z(DcomplexIn x, DcomplexIn y, DcomplexOut z, SecondFactor second) { multiply(x, y, z, second); }
void vec_cmul_strided(ComplexIn x, ComplexIn y, ComplexOut z) { multiply(x, y, z, SecondFactor::Plain); }
void vec_cmul_strided_z(DcomplexIn x, DcomplexIn y, DcomplexOut z) { multiply(x, y, z, SecondFactor::Plain); }

void vec_cmul_fstride(ComplexIn x, ComplexIn y, ComplexOut z)
{
    // The dcomplex parameters force the widening. Products of two floats are exact in double, so
    // little is lost when the terms of a part nearly cancel.
    const auto inDouble = [](dcomplex first, dcomplex second) { return product(first, second); };
    elementwise(z, inDouble, x, y);
}

// The swap puts x in the place that is conjugated. For x = i and y = 1 the result is -i; without
// the swap it would be i, the conjugate of that.
void vec_cmul_conj(ComplexIn x, ComplexIn y, ComplexOut z) { multiply(y, x, z, SecondFactor::Conjugated); }

void vec_scalar_divide_rc(float dividend, ComplexIn x, ComplexOut y)
{
    // Going backward matters when y lies above x in the same array: each source element is read
    // before a result can land on it.
    elementwise<Backward>(y, dividing(dividend), x);
}

void vec_scalar_divide_cc(complex dividend, ComplexIn x, ComplexOut y)
{
    elementwise<Backward>(y, dividing(dividend), x);
}

void vec_scalar_divide_cr(complex dividend, FloatsIn x, ComplexOut y)
{
    elementwise<Backward>(y, dividing(dividend), x);
}

void vec_reciprocal_c(ComplexIn x, ComplexOut y) { vec_scalar_divide_rc(1, x, y); }

void vec_reciprocal_scaled_c(float dividend, ComplexIn x, ComplexOut y)
{
    // A zero divisor gives NaN too.
    const auto guarded = [dividend](complex divisor) {
        const complex result = quotient(dividend, divisor);
        // A NaN in the real part replaces the whole value, so no imaginary part is left beside a
        // zeroed real one.
        return std::isnan(result.real()) ? complex() : result;
    };
    elementwise(y, guarded, x);
}

void vec_reciprocal_guarded_c(ComplexIn x, ComplexOut y) { vec_reciprocal_scaled_c(1, x, y); }

void vec_divide_fill_rc(FloatsIn x, ComplexIn y, complex fill, ComplexOut z)
{
    // The divisor is tested before the division, so `fill` is stored as given, whatever the
    // dividend is, even 0.
    elementwise<Backward>(z, quotient_or(fill), x, y);
}

void vec_divide_fill_cc(ComplexIn x, ComplexIn y, complex fill, ComplexOut z)
{
    elementwise<Backward>(z, quotient_or(fill), x, y);
}

void vec_divide_fill_cr(ComplexIn x, FloatsIn y, complex fill, ComplexOut z)
{
    elementwise<Backward>(z, quotient_or(fill), x, y);
}

void vec_cexp(ComplexIn x, ComplexOut y) { elementwise(y, exponential, x); }
void vec_cexp_z(DcomplexIn x, DcomplexOut y) { elementwise(y, exponential, x); }
void vec_clog(ComplexIn x, ComplexOut y) { elementwise(y, logarithm, x); }
void vec_clog_z(DcomplexIn x, DcomplexOut y) { elementwise(y, logarithm, x); }

void vec_clog_abs(ComplexIn x, FloatsOut y)
{
    // The test is on the magnitude, not the parts, so a value whose squares underflow to 0 also
    // gives 0. vec_clog has no such guard and gives minus infinity for 0.
    const auto guarded = [](complex value) {
        const float magnitude = PlainMagnitude(value);
        return magnitude == 0 ? 0 : std::log(magnitude);
    };
    elementwise(y, guarded, x);
}

void vec_cabs(ComplexIn x, FloatsOut y) { elementwise(y, PlainMagnitude, x); }
void vec_cabs_z(DcomplexIn x, DoublesOut y) { elementwise(y, PlainMagnitude, x); }
// complex_abs avoids the overflow that PlainMagnitude risks, so the two kernels can differ for
// very large parts.
void vec_cabs_float(ComplexIn x, FloatsOut y) { elementwise(y, complex_abs, x); }
void vec_cabs_double(ComplexIn x, DoublesOut y) { elementwise(y, complex_abs, x); }
void vec_cabs_scaled(ComplexIn x, FloatsOut y) { elementwise(y, complex_magnitude, x); }

void vec_carg(ComplexIn x, FloatsOut y)
{
    // std::arg is an overloaded template and cannot be passed by name alone; the lambda fixes the
    // type.
    const auto phase = [](complex value) { return std::arg(value); };
    elementwise(y, phase, x);
}

void vec_abs_c(ComplexIn x, ComplexOut y)
{
    // The result stays complex and is no modulus: 3 - 4i gives 3 + 4i, not 5.
    const auto magnitudes = [](complex value) {
        return complex(std::abs(value.real()), std::abs(value.imag()));
    };
    elementwise(y, magnitudes, x);
}

// Keeps the full phase, so vec_from_polar restores the value up to rounding: -1 - i gives the
// phase -3 pi/4 here, but pi/4 in vec_to_polar_atan.
void vec_to_polar(ComplexIn x, ComplexOut y) { elementwise(y, to_polar_pair, x); }
void vec_to_polar_atan(ComplexIn x, ComplexOut y) { elementwise(y, to_half_plane_pair, x); }
void vec_to_polar_atan_z(DcomplexIn x, DcomplexOut y) { elementwise(y, to_half_plane_pair, x); }
// Reads the real part as magnitude and the imaginary part as radians: the pair (2, pi/2) gives
// about 2i.
void vec_from_polar(ComplexIn x, ComplexOut y) { elementwise(y, from_polar_pair, x); }
void vec_from_polar_z(DcomplexIn x, DcomplexOut y) { elementwise(y, from_polar_pair, x); }

} // namespace numerics
