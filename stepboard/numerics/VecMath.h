// Vector kernels of one real operand: elementary functions, limits, differences and running sums.
// Strided.h gives the conventions. Outside a function's domain the results are those of IEEE arithmetic.
#pragma once

#include "numerics/Strided.h"

#include <span>

namespace numerics {

void vec_abs(FloatsIn x, FloatsOut y);
void vec_abs_d(DoublesIn x, DoublesOut y);
void vec_sqrt(FloatsIn x, FloatsOut y);
void vec_cos(FloatsIn x, FloatsOut y);
void vec_cos_d(DoublesIn x, DoublesOut y);

/// In float precision, all of them.
void vec_pow(FloatsIn x, float exponent, FloatsOut y);
void vec_pow_df(DoublesIn x, float exponent, DoublesOut y);
void vec_scaled_pow(FloatsIn x, float factor, float exponent, FloatsOut y);
inline constexpr auto& vec_pow_entry2 = vec_pow;

/// The low limit is tested first; NaN stays.
void vec_clip(FloatsIn x, float low, float high, FloatsOut y);

// From here to `vec_positive_part` the kernels run backward, last element first.

void vec_negate(FloatsIn x, FloatsOut y);
void vec_negate_d(DoublesIn x, DoublesOut y);
void vec_square(FloatsIn x, FloatsOut y);
void vec_square_d(DoublesIn x, DoublesOut y);
void vec_exp(FloatsIn x, FloatsOut y);
void vec_exp_d(DoublesIn x, DoublesOut y);
void vec_log(FloatsIn x, FloatsOut y);
void vec_log_d(DoublesIn x, DoublesOut y);
/// 0 where x is 0.
void vec_log_guarded(FloatsIn x, FloatsOut y);
void vec_log_guarded_d(DoublesIn x, DoublesOut y);
/// `fill` where x is negative.
void vec_sqrt_floored(FloatsIn x, float fill, FloatsOut y);
void vec_sqrt_floored_df(DoublesIn x, float fill, DoublesOut y);
void vec_positive_part(FloatsIn x, FloatsOut y);

/// Central differences, and 0 at both ends. y is not x.
void vec_derivative(FloatsIn x, FloatsOut y, float interval);

/// y[i] = factor x[i] + y[i-1], going on from the y[0] that is there.
void vec_scaled_running_sum(FloatsIn x, float factor, FloatsOut y);
void vec_scaled_running_sum_d(DoublesIn x, double factor, DoublesOut y);
/// The same from y[0] = 0.
void vec_scaled_running_sum_zero_start(FloatsIn x, float factor, FloatsOut y);
void vec_scaled_running_sum_df(DoublesIn x, float factor, DoublesOut y);

/// Scales so that the largest magnitude is `target`, and returns the factor: 1e-7 if x is all zero.
float vec_normalize_absmax(FloatsIn x, FloatsOut y, double target);

/// Makes A cos 2p of A cos p, A being the largest magnitude of x. Leaves x divided by A, unless it is y.
void vec_double_angle(FloatsOut x, FloatsOut y);

/// Adds a further 2 pi at every jump of pi or more, up or down: for phases that only grow.
void phase_unwrap(FloatsIn x, FloatsOut y);

} // namespace numerics
