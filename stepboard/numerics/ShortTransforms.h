// Fourier transforms of 2 to 16 values with a positive exponent: the butterflies of the prime-factor
// transform. Every loop has fixed bounds and is unrolled, so each length becomes straight-line code on
// constants.
#pragma once

#include "numerics/Complex.h"

#include <array>
#include <numbers>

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

/// A complex value as two plain numbers, which compilers keep in registers more readily.
template <class Real>
struct Pair
{
    Real Re;
    Real Im;

    friend Pair operator+(Pair a, Pair b) { return {a.Re + b.Re, a.Im + b.Im}; }
    friend Pair operator-(Pair a, Pair b) { return {a.Re - b.Re, a.Im - b.Im}; }
    friend Pair operator*(Real factor, Pair a) { return {factor * a.Re, factor * a.Im}; }
    Pair times_i() const { return {-Im, Re}; }
};

template <class Real, int Length>
using Group = std::array<Pair<Real>, Length>;

template <class Real, int Length>
Group<Real, Length> transform(const Group<Real, Length>& values);

/// From the sums and differences of the values that lie opposite each other.
template <class Real, int Length>
Group<Real, Length> transform_odd_prime(const Group<Real, Length>& values)
{
    constexpr int half = Length / 2;
    Group<Real, half + 1> sums;
    Group<Real, half + 1> differences;
    Group<Real, Length> result;
    result[0] = values[0];
#pragma GCC unroll 8
    for (int pair = 1; pair <= half; ++pair) {
        sums[pair] = values[pair] + values[Length - pair];
        differences[pair] = (values[pair] - values[Length - pair]).times_i();
        result[0] = result[0] + sums[pair];
    }
#pragma GCC unroll 8
    for (int bin = 1; bin <= half; ++bin) {
        Pair<Real> even = values[0] + Roots<Real, Length>[bin].real() * sums[1];
        Pair<Real> odd = Roots<Real, Length>[bin].imag() * differences[1];
#pragma GCC unroll 8
        for (int pair = 2; pair <= half; ++pair) {
            const auto root = Roots<Real, Length>[bin * pair % Length];
            even = even + root.real() * sums[pair];
            odd = odd + root.imag() * differences[pair];
        }
        result[bin] = even + odd;
        result[Length - bin] = even - odd;
    }
    return result;
}

template <class Real, int Length>
Pair<Real> times_root(Pair<Real> value, int power)
{
    if (power == 0)
        return value;
    if (4 * power == Length)
        return value.times_i();
    const auto root = Roots<Real, Length>[power];
    return root.real() * value + root.imag() * value.times_i();
}

/// Transforms every `Radix`-th value, and then across those transforms.
template <class Real, int Length, int Radix>
Group<Real, Length> transform_split(const Group<Real, Length>& values)
{
    constexpr int rest = Length / Radix;
    std::array<Group<Real, Radix>, rest> across;
#pragma GCC unroll 4
    for (int start = 0; start < Radix; ++start) {
        Group<Real, rest> part;
#pragma GCC unroll 4
        for (int member = 0; member < rest; ++member)
            part[member] = values[start + member * Radix];
        part = transform<Real, rest>(part);
#pragma GCC unroll 4
        for (int bin = 0; bin < rest; ++bin)
            across[bin][start] = times_root<Real, Length>(part[bin], bin * start);
    }
    Group<Real, Length> result;
#pragma GCC unroll 4
    for (int bin = 0; bin < rest; ++bin) {
        const auto part = transform<Real, Radix>(across[bin]);
#pragma GCC unroll 4
        for (int band = 0; band < Radix; ++band)
            result[bin + band * rest] = part[band];
    }
    return result;
}

template <class Real, int Length>
Group<Real, Length> transform(const Group<Real, Length>& values)
{
    if constexpr (Length == 2)
        return {values[0] + values[1], values[0] - values[1]};
    else if constexpr (Length == 4 || Length == 8)
        return transform_split<Real, Length, 2>(values);
    else if constexpr (Length == 9)
        return transform_split<Real, Length, 3>(values);
    else if constexpr (Length == 16)
        return transform_split<Real, Length, 4>(values);
    else
        return transform_odd_prime<Real, Length>(values);
}

} // namespace numerics::short_transforms
