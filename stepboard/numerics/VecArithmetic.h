// Vector kernels of the four operations, on reals. Strided.h gives the conventions. "Backward" kernels
// visit the last element first, so their destination may start above a source in the same array.
#pragma once

#include "numerics/Strided.h"

namespace numerics {

void vec_add_scalar(FloatsIn x, float addend, FloatsOut y);
void vec_add_scalar_d(DoublesIn x, double addend, DoublesOut y);
void vec_scale(FloatsIn x, float factor, FloatsOut y);
void vec_scale_d(DoublesIn x, double factor, DoublesOut y);
void vec_scale_df(DoublesIn x, float factor, DoublesOut y);

/// 0 where x is 0, whatever the divisor. The quotients have float precision in all three.
void vec_divide_scalar(FloatsIn x, float divisor, FloatsOut y);
void vec_divide_scalar_d(DoublesIn x, double divisor, DoublesOut y);
void vec_divide_scalar_df(DoublesIn x, float divisor, DoublesOut y);

/// Backward, and without a guard against zero.
void vec_scalar_divide(float dividend, FloatsIn x, FloatsOut y);
void vec_scalar_divide_d(double dividend, DoublesIn x, DoublesOut y);
void vec_reciprocal(FloatsIn x, FloatsOut y);

/// 0 where x is 0 or the quotient is NaN. Only `vec_reciprocal_scaled_d` has double precision.
void vec_reciprocal_scaled(float dividend, FloatsIn x, FloatsOut y);
void vec_reciprocal_scaled_d(float dividend, DoublesIn x, DoublesOut y);
void vec_reciprocal_scaled_dd(double dividend, DoublesIn x, DoublesOut y);
void vec_reciprocal_guarded(FloatsIn x, FloatsOut y);
void vec_reciprocal_guarded_d(DoublesIn x, DoublesOut y);

void vec_add(FloatsIn x, FloatsIn y, FloatsOut z);
void vec_add_d(DoublesIn x, DoublesIn y, DoublesOut z);
void vec_add_mixed(FloatsIn x, DoublesIn y, FloatsOut z);
void vec_add_mixed_d(DoublesIn x, FloatsIn y, FloatsOut z);
void vec_subtract(FloatsIn x, FloatsIn y, FloatsOut z);
void vec_subtract_d(DoublesIn x, DoublesIn y, DoublesOut z);
void vec_multiply(FloatsIn x, FloatsIn y, FloatsOut z);
void vec_multiply_d(DoublesIn x, DoublesIn y, DoublesOut z);
void vec_multiply_df(DoublesIn x, FloatsIn y, DoublesOut z);
/// x itself where y is 0.
void vec_divide(FloatsIn x, FloatsIn y, FloatsOut z);
/// `fill` where y is 0. Backward.
void vec_divide_fill(FloatsIn x, FloatsIn y, float fill, FloatsOut z);

/// z = factor x + y
void vec_axpyz(FloatsIn x, float factor, FloatsIn y, FloatsOut z);
void vec_axpyz_d(DoublesIn x, double factor, DoublesIn y, DoublesOut z);
/// The same, formed in double and rounded once.
void vec_axpyz_ptr(FloatsIn x, float factor, FloatsIn y, FloatsOut z);

/// result = (x + y) z. Backward.
void vec_add_multiply(FloatsIn x, FloatsIn y, FloatsIn z, FloatsOut result);
void vec_add_multiply_d(DoublesIn x, DoublesIn y, DoublesIn z, DoublesOut result);

} // namespace numerics
