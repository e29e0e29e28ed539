// Vector kernels that fill, copy, rearrange and convert. Strided.h gives the conventions. Copies run
// forward: within one array, only a copy to a lower position is sound.
#pragma once

#include "numerics/Strided.h"

#include <cstdint>
#include <span>

namespace numerics {

void vec_zero(FloatsOut x);
void vec_zero_d(DoublesOut x);
void vec_zero_c(ComplexOut x);
void vec_zero_z(DcomplexOut x);
inline constexpr auto& vec_zero_entry2 = vec_zero;

void vec_fill(float value, FloatsOut x);
void vec_fill_d(double value, DoublesOut x);
void vec_fill_df(float value, DoublesOut x);

/// x[i] = start + i step
void vec_ramp(double start, double step, FloatsOut x);
void vec_ramp_d(double start, double step, DoublesOut x);
/// Even steps from `first` to `last`; a single element gets `first`.
void vec_ramp_between(float first, float last, FloatsOut x);

void vec_copy(FloatsIn x, FloatsOut y);
void vec_copy_d(DoublesIn x, DoublesOut y);
void vec_copy_int16(Strided<const std::int16_t> x, Strided<std::int16_t> y);
void vec_copy_strided_c(ComplexIn x, ComplexOut y);
void vec_copy_strided_z(DcomplexIn x, DcomplexOut y);

// Offsets and increments are part of the views, so these need no loops of their own.
inline constexpr auto& vec_copy_strided = vec_copy;
inline constexpr auto& vec_copy_offset = vec_copy;
inline constexpr auto& vec_copy_strided_offset = vec_copy;
inline constexpr auto& vec_gather = vec_copy;
inline constexpr auto& vec_gather_runs = vec_copy;
inline constexpr auto& vec_gather_stride2 = vec_copy;
inline constexpr auto& vec_copy_strided_d = vec_copy_d;
inline constexpr auto& vec_copy_offset_d = vec_copy_d;
inline constexpr auto& vec_copy_strided_offset_d = vec_copy_d;

// In reversals and rotations, y is x itself or lies apart from it.

void vec_reverse(std::span<const std::int32_t> x, std::span<std::int32_t> y);
void vec_reverse_float(std::span<const float> x, std::span<float> y);
void vec_reverse_d(std::span<const double> x, std::span<double> y);
void vec_reverse_c(std::span<const complex> x, std::span<complex> y);
void vec_reverse_z(std::span<const dcomplex> x, std::span<dcomplex> y);

/// y[(i + places) mod n] = x[i]
void vec_rotate(std::span<const float> x, int places, std::span<float> y);
void vec_rotate_d(std::span<const double> x, int places, std::span<double> y);
void vec_rotate_c(std::span<const complex> x, int places, std::span<complex> y);
void vec_rotate_z(std::span<const dcomplex> x, int places, std::span<dcomplex> y);

void vec_int8_to_float(Strided<const std::int8_t> x, FloatsOut y);
void vec_int8_to_double(Strided<const std::int8_t> x, DoublesOut y);
void vec_int16_to_float(Strided<const std::int16_t> x, FloatsOut y);
void vec_int16_to_double(Strided<const std::int16_t> x, DoublesOut y);
void vec_int16_to_int32(Strided<const std::int16_t> x, Strided<std::int32_t> y);
/// Keeps the low 16 bits.
void vec_int32_to_int16(Strided<const std::int32_t> x, Strided<std::int16_t> y);
void vec_int32_to_float(Strided<const std::int32_t> x, FloatsOut y);
void vec_int32_to_double(Strided<const std::int32_t> x, DoublesOut y);
void vec_float_to_double(FloatsIn x, DoublesOut y);
void vec_double_to_float(DoublesIn x, FloatsOut y);
inline constexpr auto& vec_int16_to_float_strided = vec_int16_to_float;
inline constexpr auto& vec_int16_to_double_strided = vec_int16_to_double;
inline constexpr auto& vec_double_to_float_strided = vec_double_to_float;

// These truncate toward zero and clip to the range of the result, which is signed whatever the name
// says. NaN gives 0.

void vec_float_to_uint8(FloatsIn x, Strided<std::int8_t> y);
void vec_float_to_uint16(FloatsIn x, Strided<std::int16_t> y);
void vec_float_to_int32(FloatsIn x, Strided<std::int32_t> y);
void vec_double_to_uint8(DoublesIn x, Strided<std::int8_t> y);
void vec_double_to_uint16(DoublesIn x, Strided<std::int16_t> y);
void vec_double_to_int32(DoublesIn x, Strided<std::int32_t> y);

} // namespace numerics
