// A real sequence of even length is transformed as half as many complex values, its even samples being
// the real parts. These passes lead from that transform to the sequence's own spectrum, and back. The
// spectrum is packed: value 0 holds zero frequency as its real and Nyquist as its imaginary part.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Phasor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace numerics {

enum class Toward { Spectrum, Samples };

namespace real_spectrum {

/// Bins `first` to `first + count - 1` of every column, and their mirror images, with their twiddles.
template <class Real>
void untangle_bins(MatrixView<std::complex<Real>> values, int first, int count, Real gain,
                   const double* twiddleRe, const double* twiddleIm)
{
    using Value = std::complex<Real>;
    const int length = values.rows();
    for (int member = 0; member < count; ++member) {
        const dcomplex twiddle(twiddleRe[member], twiddleIm[member]);
        const auto low = values[first + member];
        const auto high = values[length - first - member];
        for (std::size_t column = 0; column < low.size(); ++column) {
            const Value even = low[column] + std::conj(high[column]);
            const Value odd(product(twiddle, dcomplex(low[column] - std::conj(high[column]))));
            low[column] = gain * (even + odd);
            high[column] = gain * std::conj(even - odd);
        }
    }
}

using Floats = float __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(16)));

/// The same for one column of floats, two bins at a time, in vectors: the arithmetic of `untangle_bins`
/// for each bin. The bins lie below the middle, so that none is the mirror image of another.
inline void untangle_column(std::complex<float>* values, int length, int first, int count, float gain,
                            const double* twiddleRe, const double* twiddleIm)
{
    const Floats conjugate = {1, -1, 1, -1};
    int member = 0;
    for (; member + 2 <= count; member += 2) {
        const int bin = first + member;
        Floats low;
        Floats mirrored;
        std::memcpy(&low, values + bin, sizeof low);
        std::memcpy(&mirrored, values + length - bin - 1, sizeof mirrored);
        // The mirror images of the two bins, in their order.
        const Floats high = __builtin_shufflevector(mirrored, mirrored, 2, 3, 0, 1) * conjugate;
        const Floats even = low + high;
        const Floats difference = low - high;
        const Doubles differenceRe = {difference[0], difference[2]};
        const Doubles differenceIm = {difference[1], difference[3]};
        Doubles re;
        Doubles im;
        std::memcpy(&re, twiddleRe + member, sizeof re);
        std::memcpy(&im, twiddleIm + member, sizeof im);
        const Doubles oddRe = re * differenceRe - im * differenceIm;
        const Doubles oddIm = im * differenceRe + re * differenceIm;
        const Floats odd = {static_cast<float>(oddRe[0]), static_cast<float>(oddIm[0]),
                            static_cast<float>(oddRe[1]), static_cast<float>(oddIm[1])};
        const Floats newLow = gain * (even + odd);
        const Floats newHigh = gain * ((even - odd) * conjugate);
        const Floats newMirrored = __builtin_shufflevector(newHigh, newHigh, 2, 3, 0, 1);
        std::memcpy(static_cast<void*>(values + bin), &newLow, sizeof newLow);
        std::memcpy(static_cast<void*>(values + length - bin - 1), &newMirrored, sizeof newMirrored);
    }
    if (member < count)
        untangle_bins(matrix_view(values, length, 1), first + member, 1, gain, twiddleRe + member,
                      twiddleIm + member);
}

} // namespace real_spectrum

/// Works down each column of `values`. `sign` is that of the transform before (toward the spectrum) or
/// after (toward the samples).
template <class Real>
void untangle_real_spectrum(Toward goal, int sign, MatrixView<std::complex<Real>> values)
{
    using Value = std::complex<Real>;
    const int length = values.rows();
    for (Value& packed : values[0])
        packed = {packed.real() + packed.imag(), packed.real() - packed.imag()};

    const Real gain = goal == Toward::Spectrum ? 0.5 : 1.0;
    const double step = (sign < 0 ? -1 : 1) * std::numbers::pi / length;
    const dcomplex start(0, goal == Toward::Spectrum ? -1.0 : 1.0);

    // The twiddle of bin b is start exp(i b step), made as the product of a coarse turn, once for a
    // block of bins, and a fine one within the block: two short chains of turns, where one long chain
    // would make each bin wait for the one before.
    constexpr int block = 16;
    std::array<dcomplex, block> fine;
    Phasor fineTurns(1, step);
    std::ranges::generate(fine, [&] { return fineTurns.next(); });
    Phasor coarseTurns(start, block * step);
    std::array<double, block> twiddleRe;
    std::array<double, block> twiddleIm;
    const int last = length / 2;
    for (int first = 0; first <= last; first += block) {
        const dcomplex coarse = coarseTurns.next();
        const int count = std::min(block, last - first + 1);
        for (int member = 0; member < count; ++member) {
            const dcomplex twiddle = product(coarse, fine[member]);
            twiddleRe[member] = twiddle.real();
            twiddleIm[member] = twiddle.imag();
        }
        // Bin 0 was done above; the middle bin is its own mirror image.
        const int skip = first == 0 ? 1 : 0;
        const int middle = 2 * (first + count - 1) == length ? 1 : 0;
        if constexpr (std::is_same_v<Real, float>) {
            if (values.columns() == 1) {
                real_spectrum::untangle_column(values.flat().data(), length, first + skip,
                                               count - skip - middle, gain, twiddleRe.data() + skip,
                                               twiddleIm.data() + skip);
                if (middle == 1)
                    real_spectrum::untangle_bins(values, first + count - 1, 1, gain,
                                                 twiddleRe.data() + count - 1, twiddleIm.data() + count - 1);
                continue;
            }
        }
        real_spectrum::untangle_bins(values, first + skip, count - skip, gain, twiddleRe.data() + skip,
                                     twiddleIm.data() + skip);
    }
}

} // namespace numerics
