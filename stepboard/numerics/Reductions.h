// Sums, norms and extrema of arrays. Strided.h gives the conventions. Sums run in order, in the precision
// of the data unless a comment says otherwise. Of no elements, every result is 0.
#pragma once

#include "numerics/Strided.h"

namespace numerics {

float vec_sum(FloatsIn x);
double vec_sum_d(DoublesIn x);
float vec_sum_abs(FloatsIn x);
double vec_sum_abs_d(DoublesIn x);
float vec_sum_squares(FloatsIn x);
double vec_sum_squares_d(DoublesIn x);
float vec_sum_cabs(ComplexIn x);

/// The products are formed in float and summed in double; nothing is conjugated.
float vec_dot_out(FloatsIn x, FloatsIn y);
complex vec_cdot(ComplexIn x, ComplexIn y);
inline constexpr auto& vec_dot_out_fast = vec_dot_out;
inline constexpr auto& vec_cdot_c = vec_cdot;

/// Euclidean norms.
float vec_norm2_offset(FloatsIn x);
float vec_cnorm2(ComplexIn x);

float vec_max(FloatsIn x);
double vec_max_d(DoublesIn x);
float vec_min(FloatsIn x);
double vec_min_d(DoublesIn x);

/// The largest and the smallest magnitude.
float vec_max_abs(FloatsIn x);
double vec_max_abs_d(DoublesIn x);
float vec_min_abs(FloatsIn x);
double vec_min_abs_d(DoublesIn x);
float vec_cabs_max(ComplexIn x);
double vec_cabs_max_z(DcomplexIn x);
float vec_cabs_min(ComplexIn x);
double vec_cabs_min_z(DcomplexIn x);
inline constexpr auto& vec_absmax = vec_max_abs;
inline constexpr auto& vec_absmax_entry2 = vec_max_abs;
inline constexpr auto& vec_absmax_d = vec_max_abs_d;
inline constexpr auto& vec_absmax_d_entry2 = vec_max_abs_d;
inline constexpr auto& vec_min_abs_out = vec_min_abs;

/// The index, from 0, of the first extreme element.
int vec_argmax(FloatsIn x);
int vec_argmax_d(DoublesIn x);
int vec_argmax_abs(FloatsIn x);
int vec_argmax_abs_d(DoublesIn x);
int vec_argmin(FloatsIn x);
int vec_argmin_d(DoublesIn x);

struct Extreme
{
    float Value = 0;
    int Position = 0; ///< in the underlying array, from 1: index times increment plus 1
};

/// Of equal extremes element 0 wins if it is one, and else the last.
Extreme vec_max_index(FloatsIn x);
Extreme vec_max_index_d(DoublesIn x);
Extreme vec_min_index(FloatsIn x);
Extreme vec_min_index_d(DoublesIn x);
Extreme vec_absmax_index(FloatsIn x);

/// The value that goes with the first largest key; 0 if no key exceeds -1e9.
float value_at_max(FloatsIn keys, FloatsIn values);

} // namespace numerics
