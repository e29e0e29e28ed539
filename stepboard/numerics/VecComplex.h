// Vector kernels on complex arrays. Strided.h gives the conventions. Names that differ only in the unit
// of an increment are one routine here: the view holds the step, and `strided_by_parts` makes one that
// counts floats.
#pragma once

#include "numerics/Strided.h"

#include <span>

namespace numerics {

/// What an array of reals holds.
enum class RealLayout { Pairs = 0, RealParts = 1 };

void vec_real_to_complex(std::span<const float> x, ComplexOut y, RealLayout layout = RealLayout::RealParts);
void vec_real_d_to_complex(std::span<const double> x, ComplexOut y,
                           RealLayout layout = RealLayout::RealParts);
void vec_real_d_to_dcomplex(std::span<const double> x, DcomplexOut y,
                            RealLayout layout = RealLayout::RealParts);
void vec_real_part(ComplexIn x, FloatsOut y);
void vec_real_part_z(DcomplexIn x, DoublesOut y);
void vec_real_part_z_to_float(DcomplexIn x, FloatsOut y);

void vec_add_c(ComplexIn x, ComplexIn y, ComplexOut z);
void vec_add_z(DcomplexIn x, DcomplexIn y, DcomplexOut z);
void vec_subtract_c(ComplexIn x, ComplexIn y, ComplexOut z);
void vec_subtract_z(DcomplexIn x, DcomplexIn y, DcomplexOut z);
inline constexpr auto& vec_add_c_mixed_stride = vec_add_c;
inline constexpr auto& vec_add_z_mixed_stride = vec_add_z;
inline constexpr auto& vec_subtract_c_mixed_stride = vec_subtract_c;
inline constexpr auto& vec_subtract_z_mixed_stride = vec_subtract_z;
/// Adds x to both parts of y.
void vec_add_rc(FloatsIn x, ComplexIn y, ComplexOut z);
void vec_add_rz(DoublesIn x, DcomplexIn y, DcomplexOut z);
/// Leaves the imaginary parts of z as they are.
void vec_add_real_parts(ComplexIn x, ComplexIn y, ComplexOut z);

void vec_scale_c(ComplexIn x, ComplexOut y, float factor);
void vec_scale_c_by_double(ComplexIn x, ComplexOut y, double factor);
void vec_scale_z(DcomplexIn x, DcomplexOut y, double factor);
/// Divides by the number of values, as after an inverse transform.
void vec_scale_inverse_n(std::span<complex> x);

void vec_multiply_c(ComplexIn x, FloatsIn y, ComplexOut z);
void vec_multiply_z(DcomplexIn x, DoublesIn y, DcomplexOut z);
void vec_multiply_rc(FloatsIn x, ComplexIn y, ComplexOut z);
void vec_multiply_rz(DoublesIn x, DcomplexIn y, DcomplexOut z);
inline constexpr auto& vec_cmul_real = vec_multiply_c;
inline constexpr auto& vec_cmul_real_strided = vec_multiply_c;

enum class SecondFactor { Plain = 0, Conjugated = 1 };

void vec_cmul(ComplexIn x, ComplexIn y, ComplexOut z, SecondFactor second);
void vec_cmul_z(DcomplexIn x, DcomplexIn y, DcomplexOut z, SecondFactor second);
void vec_cmul_strided(ComplexIn x, ComplexIn y, ComplexOut z);
void vec_cmul_strided_z(DcomplexIn x, DcomplexIn y, DcomplexOut z);
/// Formed in double and rounded once.
void vec_cmul_fstride(ComplexIn x, ComplexIn y, ComplexOut z);
/// z = conj(x) y
void vec_cmul_conj(ComplexIn x, ComplexIn y, ComplexOut z);

/// Backward, and without a guard against zero.
void vec_scalar_divide_rc(float dividend, ComplexIn x, ComplexOut y);
void vec_scalar_divide_cc(complex dividend, ComplexIn x, ComplexOut y);
void vec_scalar_divide_cr(complex dividend, FloatsIn x, ComplexOut y);
void vec_reciprocal_c(ComplexIn x, ComplexOut y);
/// 0 where x is 0 or the quotient is NaN.
void vec_reciprocal_scaled_c(float dividend, ComplexIn x, ComplexOut y);
void vec_reciprocal_guarded_c(ComplexIn x, ComplexOut y);
/// `fill` where y is 0. Backward.
void vec_divide_fill_rc(FloatsIn x, ComplexIn y, complex fill, ComplexOut z);
void vec_divide_fill_cc(ComplexIn x, ComplexIn y, complex fill, ComplexOut z);
void vec_divide_fill_cr(ComplexIn x, FloatsIn y, complex fill, ComplexOut z);

void vec_cexp(ComplexIn x, ComplexOut y);
void vec_cexp_z(DcomplexIn x, DcomplexOut y);
void vec_clog(ComplexIn x, ComplexOut y);
void vec_clog_z(DcomplexIn x, DcomplexOut y);
inline constexpr auto& vec_cexp_c = vec_cexp;
inline constexpr auto& vec_clog_c = vec_clog;
/// The logarithm of the magnitude, and 0 where that is 0.
void vec_clog_abs(ComplexIn x, FloatsOut y);

/// The plain root of the sum of squares.
void vec_cabs(ComplexIn x, FloatsOut y);
void vec_cabs_z(DcomplexIn x, DoublesOut y);
/// Magnitudes that do not overflow: `complex_abs` twice, then `complex_magnitude`.
void vec_cabs_float(ComplexIn x, FloatsOut y);
void vec_cabs_double(ComplexIn x, DoublesOut y);
void vec_cabs_scaled(ComplexIn x, FloatsOut y);
void vec_carg(ComplexIn x, FloatsOut y);
/// The magnitude of each part on its own.
void vec_abs_c(ComplexIn x, ComplexOut y);

// A polar pair holds the magnitude as its real part and the phase as its imaginary part.

void vec_to_polar(ComplexIn x, ComplexOut y);
/// With the phase atan(im / re), from -pi/2 to pi/2.
void vec_to_polar_atan(ComplexIn x, ComplexOut y);
void vec_to_polar_atan_z(DcomplexIn x, DcomplexOut y);
void vec_from_polar(ComplexIn x, ComplexOut y);
void vec_from_polar_z(DcomplexIn x, DcomplexOut y);
inline constexpr auto& vec_from_polar_c = vec_from_polar;
inline constexpr auto& vec_from_polar_out_c = vec_from_polar;

} // namespace numerics
