// Fourier transforms of 2 to 16 values with a positive exponent: the butterflies of the prime-factor
// transform. Every loop has fixed bounds and is unrolled, so each length becomes straight-line code on
// constants.
//
// A part of a value is either a plain number or a vector of numbers (a GCC vector type), one lane for
// each of several transforms done at once. Each operation on a vector is the IEEE operation of each
// lane, so a lane gets the bits of the same transform done alone.
#pragma once

#include "numerics/Complex.h"

#include <array>
#include <concepts>
#include <numbers>
#include <type_traits>
#include <utility>

namespace numerics::short_transforms {

/// exp(2 pi i k / Length) for each k, by its power series, since std::cos is not for constants.
template <class Real, int Length>
inline constexpr auto Roots = [] {
    constexpr int terms = 40;
    std::array<std::complex<Real>, Length> roots;
    for (int k = 0; k < Length; ++k) {
        const long double angle =
            2 * std::numbers::pi_v<long double> * (2 * k > Length ? k - Length : k) / Length;
        std::complex<long double> root = 1;
        for (int term = terms; term > 0; --term)
            root = {1 - root.imag() * angle / term, root.real() * angle / term};
        roots[k] = std::complex<Real>(root);
    }
    return roots;
}();

/// The number type of a part: the part itself, or the element of a vector.
template <class Part>
struct PartTraits
{
    using Real = std::remove_cvref_t<decltype(std::declval<Part>()[0])>;
};

template <std::floating_point Part>
struct PartTraits<Part>
{
    using Real = Part;
};

template <class Part>
using RealOf = typename PartTraits<Part>::Real;

/// A complex value as its two parts, kept apart, which compilers keep in registers more readily and
/// which lets the lanes of a vector hold as many values.
template <class Part>
struct Pair
{
    Part Re;
    Part Im;

    friend Pair operator+(Pair a, Pair b) { return {a.Re + b.Re, a.Im + b.Im}; }
    friend Pair operator-(Pair a, Pair b) { return {a.Re - b.Re, a.Im - b.Im}; }
    friend Pair operator*(RealOf<Part> factor, Pair a) { return {factor * a.Re, factor * a.Im}; }
    Pair times_i() const { return {-Im, Re}; }
};

template <class Part, int Length>
using Group = std::array<Pair<Part>, Length>;

template <class Part, int Length>
Group<Part, Length> transform(const Group<Part, Length>& values);

/// From the sums and differences of the values that lie opposite each other.
template <class Part, int Length>
Group<Part, Length> transform_odd_prime(const Group<Part, Length>& values)
{
    constexpr int half = Length / 2;
    Group<Part, half + 1> sums;
    Group<Part, half + 1> differences;
    Group<Part, Length> result;
    result[0] = values[0];
#pragma GCC unroll 8
    for (int pair = 1; pair <= half; ++pair) {
        sums[pair] = values[pair] + values[Length - pair];
        differences[pair] = (values[pair] - values[Length - pair]).times_i();
        result[0] = result[0] + sums[pair];
    }
#pragma GCC unroll 8
    for (int bin = 1; bin <= half; ++bin) {
        Pair<Part> even = values[0] + Roots<RealOf<Part>, Length>[bin].real() * sums[1];
        Pair<Part> odd = Roots<RealOf<Part>, Length>[bin].imag() * differences[1];
#pragma GCC unroll 8
        for (int pair = 2; pair <= half; ++pair) {
            const auto root = Roots<RealOf<Part>, Length>[bin * pair % Length];
            even = even + root.real() * sums[pair];
            odd = odd + root.imag() * differences[pair];
        }
        result[bin] = even + odd;
        result[Length - bin] = even - odd;
    }
    return result;
}

template <class Part, int Length>
Pair<Part> times_root(Pair<Part> value, int power)
{
    if (power == 0)
        return value;
    if (4 * power == Length)
        return value.times_i();
    const auto root = Roots<RealOf<Part>, Length>[power];
    return root.real() * value + root.imag() * value.times_i();
}

/// Transforms every `Radix`-th value, and then across those transforms.
template <class Part, int Length, int Radix>
Group<Part, Length> transform_split(const Group<Part, Length>& values)
{
    constexpr int rest = Length / Radix;
    std::array<Group<Part, Radix>, rest> across;
#pragma GCC unroll 4
    for (int start = 0; start < Radix; ++start) {
        Group<Part, rest> part;
#pragma GCC unroll 4
        for (int member = 0; member < rest; ++member)
            part[member] = values[start + member * Radix];
        part = transform<Part, rest>(part);
#pragma GCC unroll 4
        for (int bin = 0; bin < rest; ++bin)
            across[bin][start] = times_root<Part, Length>(part[bin], bin * start);
    }
    Group<Part, Length> result;
#pragma GCC unroll 4
    for (int bin = 0; bin < rest; ++bin) {
        const auto part = transform<Part, Radix>(across[bin]);
#pragma GCC unroll 4
        for (int band = 0; band < Radix; ++band)
            result[bin + band * rest] = part[band];
    }
    return result;
}

template <class Part, int Length>
Group<Part, Length> transform(const Group<Part, Length>& values)
{
    if constexpr (Length == 2)
        return {values[0] + values[1], values[0] - values[1]};
    else if constexpr (Length == 4 || Length == 8)
        return transform_split<Part, Length, 2>(values);
    else if constexpr (Length == 9)
        return transform_split<Part, Length, 3>(values);
    else if constexpr (Length == 16)
        return transform_split<Part, Length, 4>(values);
    else
        return transform_odd_prime<Part, Length>(values);
}

} // namespace numerics::short_transforms
