/*
 * Fills, copies, converts, reverses and rotates vectors through a few templates that the exported
 * functions call with their element types. Fills, ramps and clipped conversions hand a small
 * callable to elementwise, while plain copies and the other conversions go to copy_each. Reversals
 * and rotations take contiguous spans, since they first copy x into y and then rearrange y in
 * place.
 */
#include "numerics/VecCopy.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Elementwise.h"

namespace numerics {
namespace {

template <class T>
void fill(Strided<T> x, T value = {})
{
    elementwise(x, [value] { return value; });
}

// Each value comes from its index and not from the value before it, so rounding does not build up.
// The counter needs one call per element, first to last: start 2 and step 0.5 give 2, 2.5, 3.
template <class Real>
void ramp(double start, double step, Strided<Real> x)
{
    int position = 0;
    elementwise(x, [&] { return position++ * step + start; });
}

template <class T>
void reverse(std::span<const T> x, std::span<T> y)
{
    const std::size_t count = std::min(x.size(), y.size());
    move_values(x.first(count), y.data());
    // Rearranging inside y, after the copy, is what lets y be x itself.
    std::ranges::reverse(y.first(count));
}

template <class T>
void rotate(std::span<const T> x, int places, std::span<T> y)
{
    const std::ptrdiff_t count = std::min(std::ssize(x), std::ssize(y));
    // The remainder below would divide by zero.
    if (count == 0)
        return;
    move_values(x.first(count), y.data());
    // std::rotate brings its middle element to the front, so moving up by `places` starts at count
    // - places: with count 5, places 1 gives 4 and x[0] lands in y[1]. The inner remainder keeps
    // the sign, so -1 gives 6 % 5 = 1.
    std::rotate(y.begin(), y.begin() + (count - places % count) % count, y.begin() + count);
}

template <class Real, class Integer>
void truncate(Strided<Real> x, Strided<Integer> y)
{
    // By way of int, the only width that vector instructions convert to.
    using Limits = std::numeric_limits<Integer>;
    const auto clipped = [](double value) {
        // Clipped as int before the narrowing: for an 8-bit result -300.7 gives -128. At 32 bits
        // the limits are those of int and change nothing.
        return std::clamp<int>(truncate_to(value), Limits::min(), Limits::max());
    };
    elementwise(y, clipped, x);
}

} // namespace

void vec_zero(FloatsOut x) { fill(x); }
void vec_zero_d(DoublesOut x) { fill(x); }
void vec_zero_c(ComplexOut x) { fill(x); }
void vec_zero_z(DcomplexOut x) { fill(x); }
void vec_fill(float value, FloatsOut x) { fill(x, value); }
void vec_fill_d(double value, DoublesOut x) { fill(x, value); }
void vec_fill_df(float value, DoublesOut x) { vec_fill_d(value, x); }
void vec_ramp(double start, double step, FloatsOut x) { ramp(start, step, x); }
void vec_ramp_d(double start, double step, DoublesOut x) { ramp(start, step, x); }

void vec_ramp_between(float first, float last, FloatsOut x)
{
    // One step fewer than elements, but at least 1 as the divisor for a single element. Five
    // elements from 0 to 1 step by 0.25.
    const auto steps = static_cast<double>(std::max<std::ptrdiff_t>(x.size() - 1, 1));
    ramp(first, (double{last} - first) / steps, x);
}

void vec_copy(FloatsIn x, FloatsOut y) { copy_each(x, y); }
void vec_copy_d(DoublesIn x, DoublesOut y) { copy_each(x, y); }
void vec_copy_int16(Strided<const std::int16_t> x, Strided<std::int16_t> y) { copy_each(x, y); }
void vec_copy_strided_c(ComplexIn x, ComplexOut y) { copy_each(x, y); }
void vec_copy_strided_z(DcomplexIn x, DcomplexOut y) { copy_each(x, y); }
void vec_reverse(std::span<const std::int32_t> x, std::span<std::int32_t> y) { reverse(x, y); }
void vec_reverse_float(std::span<const float> x, std::span<float> y) { reverse(x, y); }
void vec_reverse_d(std::span<const double> x, std::span<double> y) { reverse(x, y); }
void vec_reverse_c(std::span<const complex> x, std::span<complex> y) { reverse(x, y); }
void vec_reverse_z(std::span<const dcomplex> x, std::span<dcomplex> y) { reverse(x, y); }
void vec_rotate(std::span<const float> x, int places, std::span<float> y) { rotate(x, places, y); }
void vec_rotate_d(std::span<const double> x, int places, std::span<double> y) { rotate(x, places, y); }
void vec_rotate_c(std::span<const complex> x, int places, std::span<complex> y) { rotate(x, places, y); }
void vec_rotate_z(std::span<const dcomplex> x, int places, std::span<dcomplex> y) { rotate(x, places, y); }
void vec_int8_to_float(Strided<const std::int8_t> x, FloatsOut y) { copy_each(x, y); }
void vec_int8_to_double(Strided<const std::int8_t> x, DoublesOut y) { copy_each(x, y); }
void vec_int16_to_float(Strided<const std::int16_t> x, FloatsOut y) { copy_each(x, y); }
void vec_int16_to_double(Strided<const std::int16_t> x, DoublesOut y) { copy_each(x, y); }
void vec_int16_to_int32(Strided<const std::int16_t> x, Strided<std::int32_t> y) { copy_each(x, y); }
// Wraps where truncate would clip: 70000 becomes 70000 - 65536 = 4464, not 32767.
void vec_int32_to_int16(Strided<const std::int32_t> x, Strided<std::int16_t> y) { copy_each(x, y); }
void vec_int32_to_float(Strided<const std::int32_t> x, FloatsOut y) { copy_each(x, y); }
void vec_int32_to_double(Strided<const std::int32_t> x, DoublesOut y) { copy_each(x, y); }
void vec_float_to_double(FloatsIn x, DoublesOut y) { copy_each(x, y); }
void vec_double_to_float(DoublesIn x, FloatsOut y) { copy_each(x, y); }
void vec_float_to_uint8(FloatsIn x, Strided<std::int8_t> y) { truncate(x, y); }
void vec_float_to_uint16(FloatsIn x, Strided<std::int16_t> y) { truncate(x, y); }
void vec_float_to_int32(FloatsIn x, Strided<std::int32_t> y) { truncate(x, y); }
void vec_double_to_uint8(DoublesIn x, Strided<std::int8_t> y) { truncate(x, y); }
void vec_double_to_uint16(DoublesIn x, Strided<std::int16_t> y) { truncate(x, y); }
void vec_double_to_int32(DoublesIn x, Strided<std::int32_t> y) { truncate(x, y); }

} // namespace numerics
