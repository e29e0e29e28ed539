/*
 * Applies real functions to vectors, mostly by passing a callable to elementwise, which runs it
 * over x and stores into y. Generic lambdas serve the float and double kernels alike. Running sums
 * have a loop of their own, because each result needs the one before it. Normalizing and angle
 * doubling first take the largest magnitude of x and then scale by it.
 */
#include "numerics/VecMath.h"

#include "numerics/Elementwise.h"
#include "numerics/Reductions.h"
#include "numerics/VecArithmetic.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace numerics {
namespace {

// Running from the end matters when x and y overlap: a y at a higher position in the same array
// then overwrites elements of x only after they are read.
constexpr Order Backward = Order::Backward;

// The operations that the float and double kernels share.

constexpr auto Magnitude = [](auto value) { return std::abs(value); };
constexpr auto Cosine = [](auto value) { return std::cos(value); };
constexpr auto Square = [](auto value) { return value * value; };
constexpr auto Exponential = [](auto value) { return std::exp(value); };
constexpr auto Logarithm = [](auto value) { return std::log(value); };
// Negative zero also compares equal to 0 and gives 0; negative values still give NaN.
constexpr auto GuardedLogarithm = [](auto value) { return value == 0 ? 0 : std::log(value); };

auto root_or(float fill)
{
    return [fill](auto value) { return value < 0 ? fill : std::sqrt(value); };
}

// The cast selects the float overload of std::pow for double input too. The lambda captures by
// value because it outlives the parameters.
auto power(float exponent, float factor = 1)
{
    return [=](auto value) { return std::pow(static_cast<float>(value), exponent) * factor; };
}

enum class Start { AsGiven, Zero };

// x[0] is never read; y[0] takes its place. With x = 5 1 2 and factor 2, a y[0] of 10 gives 10 12
// 16, and a zero start gives 0 2 6.
template <class Real>
void running_sum(Strided<const Real> x, Real factor, Strided<Real> y, Start start)
{
    const std::ptrdiff_t count = std::min(x.size(), y.size());
    if (count == 0)
        return;
    Real sum = y[0] = start == Start::Zero ? 0 : y[0];
    for (std::ptrdiff_t position = 1; position < count; ++position)
        y[position] = sum += factor * x[position];
}

} // namespace

void vec_abs(FloatsIn x, FloatsOut y) { elementwise(y, Magnitude, x); }
void vec_abs_d(DoublesIn x, DoublesOut y) { elementwise(y, Magnitude, x); }

void vec_sqrt(FloatsIn x, FloatsOut y)
{
    const auto root = [](float value) { return std::sqrt(value); };
    elementwise(y, root, x);
}

void vec_cos(FloatsIn x, FloatsOut y) { elementwise(y, Cosine, x); }
void vec_cos_d(DoublesIn x, DoublesOut y) { elementwise(y, Cosine, x); }
void vec_pow(FloatsIn x, float exponent, FloatsOut y) { elementwise(y, power(exponent), x); }
void vec_pow_df(DoublesIn x, float exponent, DoublesOut y) { elementwise(y, power(exponent), x); }

void vec_scaled_pow(FloatsIn x, float factor, float exponent, FloatsOut y)
{
    elementwise(y, power(exponent, factor), x);
}

void vec_clip(FloatsIn x, float low, float high, FloatsOut y)
{
    // If low exceeds high, the order of the tests shows: with low 5 and high 2, 3 gives 5 but 7
    // gives 2.
    const auto clipped = [=](float value) { return value < low ? low : value > high ? high : value; };
    elementwise(y, clipped, x);
}

void vec_negate(FloatsIn x, FloatsOut y) { elementwise<Backward>(y, std::negate(), x); }
void vec_negate_d(DoublesIn x, DoublesOut y) { elementwise<Backward>(y, std::negate(), x); }
void vec_square(FloatsIn x, FloatsOut y) { elementwise<Backward>(y, Square, x); }
void vec_square_d(DoublesIn x, DoublesOut y) { elementwise<Backward>(y, Square, x); }
void vec_exp(FloatsIn x, FloatsOut y) { elementwise<Backward>(y, Exponential, x); }
void vec_exp_d(DoublesIn x, DoublesOut y) { elementwise<Backward>(y, Exponential, x); }
void vec_log(FloatsIn x, FloatsOut y) { elementwise<Backward>(y, Logarithm, x); }
void vec_log_d(DoublesIn x, DoublesOut y) { elementwise<Backward>(y, Logarithm, x); }
void vec_log_guarded(FloatsIn x, FloatsOut y) { elementwise<Backward>(y, GuardedLogarithm, x); }
void vec_log_guarded_d(DoublesIn x, DoublesOut y) { elementwise<Backward>(y, GuardedLogarithm, x); }
void vec_sqrt_floored(FloatsIn x, float fill, FloatsOut y) { elementwise<Backward>(y, root_or(fill), x); }

void vec_sqrt_floored_df(DoublesIn x, float fill, DoublesOut y)
{
    elementwise<Backward>(y, root_or(fill), x);
}

void vec_positive_part(FloatsIn x, FloatsOut y)
{
    // The order of the arguments matters: std::max returns its first when the comparison is false,
    // so NaN stays NaN.
    const auto positivePart = [](float value) { return std::max(value, 0.0f); };
    elementwise<Backward>(y, positivePart, x);
}

void vec_derivative(FloatsIn x, FloatsOut y, float interval)
{
    const std::ptrdiff_t count = std::min(x.size(), y.size());
    if (count == 0)
        return;
    // These writes come before x is read, one reason why y must not be x.
    y[0] = y[count - 1] = 0;
    const auto slope = [interval](float before, float after) { return (after - before) / (2 * interval); };
    // Pairs x[i] with x[i + 2] to make y[i + 1]: x = 0 1 4 9 at interval 1 gives 0 2 4 0.
    elementwise(y.part(1, count - 2), slope, x, x.part(2, count - 2));
}

void vec_scaled_running_sum(FloatsIn x, float factor, FloatsOut y)
{
    running_sum(x, factor, y, Start::AsGiven);
}

void vec_scaled_running_sum_d(DoublesIn x, double factor, DoublesOut y)
{
    running_sum(x, factor, y, Start::AsGiven);
}

void vec_scaled_running_sum_zero_start(FloatsIn x, float factor, FloatsOut y)
{
    running_sum(x, factor, y, Start::Zero);
}

// Differs from the _d kernel in more than the factor's type: this one overwrites y[0] with 0.
void vec_scaled_running_sum_df(DoublesIn x, float factor, DoublesOut y)
{
    running_sum(x, double{factor}, y, Start::Zero);
}

float vec_normalize_absmax(FloatsIn x, FloatsOut y, double target)
{
    constexpr float factorOfSilence = 1e-7f;
    const float largest = vec_absmax(x);
    const float factor = largest == 0 ? factorOfSilence : static_cast<float>(target / largest);
    vec_scale(x, factor, y);
    return factor;
}

void vec_double_angle(FloatsOut x, FloatsOut y)
{
    const float largest = vec_absmax(x);
    // The cosine identity below needs values within -1 to 1, so x is divided first and the result
    // scaled back: x = 2 1 becomes 1 0.5, and y becomes 2 -1.
    vec_divide_scalar(x, largest, x);
    const auto doubled = [largest](double cosine) {
        return static_cast<float>(2 * cosine * cosine - 1) * largest;
    };
    elementwise(y, doubled, x);
}

void phase_unwrap(FloatsIn x, FloatsOut y)
{
    using std::numbers::pi;
    // Starting from x[0] makes the first difference 0, so the first phase passes unchanged.
    float previous = x.empty() ? 0 : x[0];
    int turns = 0;
    const auto unwrapped = [&](float phase) {
        // Compares raw neighbours, not unwrapped ones, and keeps the last phase in `previous`, so
        // y may overwrite x. Phases 3, -3 differ by 6, so the second becomes -3 + 2 pi, about
        // 3.28. This needs the elements in forward order.
        if (std::abs(phase - std::exchange(previous, phase)) >= pi)
            ++turns;
        return phase + 2 * pi * turns;
    };
    elementwise(y, unwrapped, x);
}

} // namespace numerics
