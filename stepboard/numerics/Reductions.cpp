/*
 * Reduces arrays to sums, norms and extrema by pairing a generic routine with a small measure,
 * such as the element itself, its magnitude or its square. Extrema go through one search that
 * yields an index, from which a value, that index or a position in the underlying array is
 * reported.
 */
#include "numerics/Reductions.h"

#include "numerics/Elementwise.h"

#include <cmath>
#include <functional>

namespace numerics {
namespace {

// The measures by which elements are summed and compared.

constexpr auto Itself = [](auto value) { return value; };
constexpr auto Magnitude = [](auto value) { return std::abs(value); };
constexpr auto Square = [](auto value) { return value * value; };
// Ranks complex values as their magnitudes would, without a root for each: for 3+4i and 1 it
// compares 25 with 1, and the caller's single root gives 5.
constexpr auto Power = [](auto value) { return squared_magnitude(value); };

enum class Seek { Smallest, Largest };
using enum Seek;

// Seeks the smallest as the largest of the negated measures, so one search serves both ends. The
// order settles which of equal elements wins.
template <Seek seek, Order order = Order::Forward, class T, class Measure>
int find(Strided<T> x, Measure measure)
{
    const auto merit = [measure](T value) { return seek == Largest ? measure(value) : -measure(value); };
    return static_cast<int>(position_of_largest<order>(x, merit));
}

// The search yields only an index, so the measure is applied again to the winner: -7 and 3 under
// `Magnitude` give 7. An empty array is answered before any element is read.
template <Seek seek, class T, class Measure>
auto extreme_measure(Strided<T> x, Measure measure)
{
    return x.empty() ? 0 : measure(x[find<seek>(x, measure)]);
}

// Index 3 at increment 2 gives position 3 * 2 + 1 = 7; an empty array gives position 0. The value
// is narrowed to float, for doubles too.
template <Seek seek, class T, class Measure>
Extreme locate(Strided<T> x, Measure measure)
{
    if (x.empty())
        return {};
    const int winner = find<seek, Order::Backward>(x, measure);
    return {static_cast<float>(measure(x[winner])), static_cast<int>(winner * x.increment() + 1)};
}

} // namespace

float vec_sum(FloatsIn x) { return sum_of<float>(Itself, x); }
double vec_sum_d(DoublesIn x) { return sum_of<double>(Itself, x); }
float vec_sum_abs(FloatsIn x) { return sum_of<float>(Magnitude, x); }
double vec_sum_abs_d(DoublesIn x) { return sum_of<double>(Magnitude, x); }
float vec_sum_squares(FloatsIn x) { return sum_of<float>(Square, x); }
double vec_sum_squares_d(DoublesIn x) { return sum_of<double>(Square, x); }
float vec_sum_cabs(ComplexIn x) { return sum_of<float>(complex_magnitude, x); }

float vec_dot_out(FloatsIn x, FloatsIn y)
{
    // The product of two floats is a float, so one beyond float's range is infinite before it
    // reaches the double sum.
    return static_cast<float>(sum_of<double>(std::multiplies(), x, y));
}

// Of x with itself this is no squared norm: the single element i gives -1.
complex vec_cdot(ComplexIn x, ComplexIn y) { return complex(sum_of<dcomplex>(complex_multiply, x, y)); }
float vec_norm2_offset(FloatsIn x) { return std::sqrt(vec_sum_squares(x)); }
float vec_cnorm2(ComplexIn x) { return std::sqrt(sum_of<float>(Power, x)); }
float vec_max(FloatsIn x) { return extreme_measure<Largest>(x, Itself); }
double vec_max_d(DoublesIn x) { return extreme_measure<Largest>(x, Itself); }
float vec_min(FloatsIn x) { return extreme_measure<Smallest>(x, Itself); }
double vec_min_d(DoublesIn x) { return extreme_measure<Smallest>(x, Itself); }
float vec_max_abs(FloatsIn x) { return extreme_measure<Largest>(x, Magnitude); }
double vec_max_abs_d(DoublesIn x) { return extreme_measure<Largest>(x, Magnitude); }
float vec_min_abs(FloatsIn x) { return extreme_measure<Smallest>(x, Magnitude); }
double vec_min_abs_d(DoublesIn x) { return extreme_measure<Smallest>(x, Magnitude); }
float vec_cabs_max(ComplexIn x) { return std::sqrt(extreme_measure<Largest>(x, Power)); }
double vec_cabs_max_z(DcomplexIn x) { return std::sqrt(extreme_measure<Largest>(x, Power)); }
float vec_cabs_min(ComplexIn x) { return std::sqrt(extreme_measure<Smallest>(x, Power)); }
double vec_cabs_min_z(DcomplexIn x) { return std::sqrt(extreme_measure<Smallest>(x, Power)); }
int vec_argmax(FloatsIn x) { return find<Largest>(x, Itself); }
int vec_argmax_d(DoublesIn x) { return find<Largest>(x, Itself); }
int vec_argmax_abs(FloatsIn x) { return find<Largest>(x, Magnitude); }
int vec_argmax_abs_d(DoublesIn x) { return find<Largest>(x, Magnitude); }
int vec_argmin(FloatsIn x) { return find<Smallest>(x, Itself); }
int vec_argmin_d(DoublesIn x) { return find<Smallest>(x, Itself); }
Extreme vec_max_index(FloatsIn x) { return locate<Largest>(x, Itself); }
Extreme vec_max_index_d(DoublesIn x) { return locate<Largest>(x, Itself); }
Extreme vec_min_index(FloatsIn x) { return locate<Smallest>(x, Itself); }
Extreme vec_min_index_d(DoublesIn x) { return locate<Smallest>(x, Itself); }
Extreme vec_absmax_index(FloatsIn x) { return locate<Largest>(x, Magnitude); }

float value_at_max(FloatsIn keys, FloatsIn values)
{
    constexpr float lowestKey = -1e9f;
    keys = keys.part(0, values.size());
    // A NaN fails the comparison and counts as the floor, like a key below it, so neither can beat
    // a key above.
    const int winner = find<Largest>(keys, [=](float key) { return key > lowestKey ? key : lowestKey; });
    // Tests the key itself, not its floored measure; if no key exceeds the floor, the winner means
    // nothing.
    return !keys.empty() && keys[winner] > lowestKey ? values[winner] : 0;
}

} // namespace numerics
