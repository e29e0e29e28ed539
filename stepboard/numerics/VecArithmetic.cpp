/*
 * Runs arithmetic on real vectors, one element at a time. Small factories bind the scalar into a
 * generic lambda, and elementwise applies that to the sources and stores into the destination, its
 * first argument. As the lambdas are generic, the operand types decide the precision of the
 * arithmetic, and some kernels differ only in that. The order of visiting matters only when source
 * and destination overlap.
 */
#include "numerics/VecArithmetic.h"

#include "numerics/Elementwise.h"

#include <cmath>
#include <functional>

namespace numerics {
namespace {

constexpr Order Backward = Order::Backward;

// The operations that the float and double kernels share.

auto plus(auto addend)
{
    return [addend](auto value) { return addend + value; };
}

auto times(auto factor)
{
    return [factor](auto value) { return factor * value; };
}

// The cast makes the result a float even for double input, so 1.0 / 3 keeps about 7 digits. The
// test is on the value, not the divisor: 0 / 0 gives 0, but 5 / 0 gives infinity.
auto over(auto divisor)
{
    return [divisor](auto value) { return value == 0 ? 0 : static_cast<float>(value / divisor); };
}

auto dividing(auto dividend)
{
    return [dividend](auto value) { return dividend / value; };
}

// The division runs in the wider of the operand types and is then rounded to Precision, which the
// caller has to name. The zero test discards the infinity of a division by 0; the NaN test catches
// cases such as infinity over infinity.
template <class Precision>
auto dividing_guarded(auto dividend)
{
    return [dividend](auto value) {
        const auto quotient = static_cast<Precision>(dividend / value);
        return value == 0 || std::isnan(quotient) ? 0 : quotient;
    };
}

// The type of the factor sets the precision: a double factor lifts float operands to double for
// both the product and the sum.
auto scaled_sum(auto factor)
{
    return [factor](auto first, auto second) { return factor * first + second; };
}

// The sum comes first, so it can overflow even where a small factor would bring the result back
// into range.
constexpr auto SumTimes = [](auto first, auto second, auto factor) { return (first + second) * factor; };

} // namespace

void vec_add_scalar(FloatsIn x, float addend, FloatsOut y) { elementwise(y, plus(addend), x); }
void vec_add_scalar_d(DoublesIn x, double addend, DoublesOut y) { elementwise(y, plus(addend), x); }
void vec_scale(FloatsIn x, float factor, FloatsOut y) { elementwise(y, times(factor), x); }
void vec_scale_d(DoublesIn x, double factor, DoublesOut y) { elementwise(y, times(factor), x); }
// Widening the factor is exact but restores no digits: 0.1f scales by about 0.1000000015.
void vec_scale_df(DoublesIn x, float factor, DoublesOut y) { vec_scale_d(x, factor, y); }
void vec_divide_scalar(FloatsIn x, float divisor, FloatsOut y) { elementwise(y, over(divisor), x); }
void vec_divide_scalar_d(DoublesIn x, double divisor, DoublesOut y) { elementwise(y, over(divisor), x); }
void vec_divide_scalar_df(DoublesIn x, float divisor, DoublesOut y) { vec_divide_scalar_d(x, divisor, y); }

void vec_scalar_divide(float dividend, FloatsIn x, FloatsOut y)
{
    // If y starts one element above x in the same array, going forward would overwrite x[1] with
    // the first result before reading it. Going backward reads each source element first.
    elementwise<Backward>(y, dividing(dividend), x);
}

void vec_scalar_divide_d(double dividend, DoublesIn x, DoublesOut y)
{
    elementwise<Backward>(y, dividing(dividend), x);
}

// An element of 0 gives infinity here; vec_reciprocal_guarded gives 0 for it.
void vec_reciprocal(FloatsIn x, FloatsOut y) { vec_scalar_divide(1, x, y); }

void vec_reciprocal_scaled(float dividend, FloatsIn x, FloatsOut y)
{
    elementwise(y, dividing_guarded<float>(dividend), x);
}

void vec_reciprocal_scaled_d(float dividend, DoublesIn x, DoublesOut y)
{
    elementwise(y, dividing_guarded<double>(dividend), x);
}

// Rounds to float although both operands are double, unlike vec_reciprocal_scaled_d, whose float
// dividend is widened and whose quotient stays double.
void vec_reciprocal_scaled_dd(double dividend, DoublesIn x, DoublesOut y)
{
    elementwise(y, dividing_guarded<float>(dividend), x);
}

void vec_reciprocal_guarded(FloatsIn x, FloatsOut y) { vec_reciprocal_scaled(1, x, y); }
void vec_reciprocal_guarded_d(DoublesIn x, DoublesOut y) { vec_reciprocal_scaled_dd(1, x, y); }
void vec_add(FloatsIn x, FloatsIn y, FloatsOut z) { elementwise(z, std::plus(), x, y); }
void vec_add_d(DoublesIn x, DoublesIn y, DoublesOut z) { elementwise(z, std::plus(), x, y); }
// std::plus() without a type argument accepts mixed operands, so the sum is formed in double and
// rounded only when stored in z. A std::plus<float> would round y first.
void vec_add_mixed(FloatsIn x, DoublesIn y, FloatsOut z) { elementwise(z, std::plus(), x, y); }
void vec_add_mixed_d(DoublesIn x, FloatsIn y, FloatsOut z) { elementwise(z, std::plus(), x, y); }
void vec_subtract(FloatsIn x, FloatsIn y, FloatsOut z) { elementwise(z, std::minus(), x, y); }
void vec_subtract_d(DoublesIn x, DoublesIn y, DoublesOut z) { elementwise(z, std::minus(), x, y); }
void vec_multiply(FloatsIn x, FloatsIn y, FloatsOut z) { elementwise(z, std::multiplies(), x, y); }
void vec_multiply_d(DoublesIn x, DoublesIn y, DoublesOut z) { elementwise(z, std::multiplies(), x, y); }
void vec_multiply_df(DoublesIn x, FloatsIn y, DoublesOut z) { elementwise(z, std::multiplies(), x, y); }

void vec_divide(FloatsIn x, FloatsIn y, FloatsOut z)
{
    const auto quotient = [](float dividend, float divisor) {
        // A divisor of 1 in place of 0 passes the dividend through: 5 / 0 gives 5, and 0 / 0 gives
        // 0.
        return dividend / (divisor == 0 ? 1 : divisor);
    };
    elementwise(z, quotient, x, y);
}

void vec_divide_fill(FloatsIn x, FloatsIn y, float fill, FloatsOut z)
{
    const auto quotient = [fill](float dividend, float divisor) {
        return divisor == 0 ? fill : dividend / divisor;
    };
    elementwise<Backward>(z, quotient, x, y);
}

void vec_axpyz(FloatsIn x, float factor, FloatsIn y, FloatsOut z)
{
    elementwise(z, scaled_sum(factor), x, y);
}

void vec_axpyz_d(DoublesIn x, double factor, DoublesIn y, DoublesOut z)
{
    elementwise(z, scaled_sum(factor), x, y);
}

void vec_axpyz_ptr(FloatsIn x, float factor, FloatsIn y, FloatsOut z)
{
    // The product of two floats is exact in double, which shows under cancellation: for x = 10,
    // factor 0.1f and y = -1 the result is about 1.5e-8, where a product rounded to float would be
    // 1 and leave 0.
    elementwise(z, scaled_sum(double{factor}), x, y);
}

void vec_add_multiply(FloatsIn x, FloatsIn y, FloatsIn z, FloatsOut result)
{
    elementwise<Backward>(result, SumTimes, x, y, z);
}

void vec_add_multiply_d(DoublesIn x, DoublesIn y, DoublesIn z, DoublesOut result)
{
    elementwise<Backward>(result, SumTimes, x, y, z);
}

} // namespace numerics
