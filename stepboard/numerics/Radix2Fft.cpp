/*
 * Puts the values into bit-reversed order and then joins neighbouring transforms of length 1, 2, 4
 * and so on until one spans the array. Real data takes the same complex path at half the length,
 * with an untangling pass after the transform toward the spectrum and before the one back. Scaling
 * a packed spectrum and moving its Nyquist value are a separate step.
 */
#include "numerics/Radix2Fft.h"

#include "numerics/Elementwise.h"
#include "numerics/Pfa.h"
#include "numerics/Phasor.h"
#include "numerics/RealSpectrum.h"
#include "numerics/Require.h"

#include <array>
#include <bit>
#include <numbers>

namespace numerics {
namespace {

void require_power_of_two(std::size_t length)
{
    // An empty array has no bit set and so passes.
    require(std::popcount(length) <= 1, "the length of a radix-2 transform is not a power of two");
}

template <class Value>
void reverse_index_bits(std::span<Value> values)
{
    // For 8 values, positions 1, 2 and 3 flip it by 4, 6 and 4, so it runs 4, 2, 6: the mirror
    // images of 001, 010 and 011.
    std::size_t mirrored = 0;
    for (std::size_t position = 1; position < values.size(); ++position) {
        // Counting up flips the low bits of `position`, and so as many high bits of its mirror image.
        mirrored ^= values.size() - (values.size() >> (std::countr_zero(position) + 1));
        // Each pair is met twice, and a second swap would undo the first.
        if (position < mirrored)
            std::swap(values[position], values[mirrored]);
    }
}

/// Joins neighbouring transforms of length `half`. The twiddles are made a run at a time, so that the
/// butterflies walk through memory in order. All arithmetic is in double.
template <class Real>
void join_transforms(std::span<std::complex<Real>> values, std::size_t half, int sign)
{
    constexpr std::size_t longestRun = 64;
    // Both are powers of two, so whole runs fill `half` exactly.
    const std::size_t run = std::min(half, longestRun);
    std::array<dcomplex, longestRun> twiddles;
    Phasor phasor(1, (sign < 0 ? -1 : 1) * std::numbers::pi / static_cast<double>(half));
    for (std::size_t runStart = 0; runStart < half; runStart += run) {
        // The phasor carries on from run to run: with `half` 128, the second run starts at twiddle
        // 64. The runs must therefore stay the outer loop.
        std::generate_n(twiddles.begin(), run, [&] { return phasor.next(); });
        for (std::size_t start = runStart; start < values.size(); start += 2 * half) {
            std::complex<Real>* const low = &values[start];
            std::complex<Real>* const high = low + half;
            for (std::size_t member = 0; member < run; ++member) {
                const dcomplex even = low[member];
                const dcomplex odd = product(twiddles[member], dcomplex(high[member]));
                low[member] = std::complex<Real>(even + odd);
                high[member] = std::complex<Real>(even - odd);
            }
        }
    }
}

template <class Real>
void transform(std::span<std::complex<Real>> values, int sign)
{
    require_power_of_two(values.size());
    reverse_index_bits(values);
    for (std::size_t half = 1; half < values.size(); half *= 2)
        join_transforms(values, half, sign);
}

} // namespace

int next_power_of_two(int value)
{
    // The next power, 2^31, does not fit an int.
    constexpr int largest = 1 << 30;
    return value <= 0 ? 0 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::min(value, largest))));
}

void fft_radix2(std::span<complex> values, int sign) { transform(values, sign); }
void fft_radix2_d(std::span<dcomplex> values, int sign) { transform(values, sign); }

void fft_radix2_norm(std::span<complex> values, int sign, bool normalize)
{
    transform(values, sign);
    if (normalize)
        pfa_scale(values);
}

void fft_real_radix2(std::span<float> values, int sign)
{
    require_power_of_two(values.size());
    const auto pairs = as_complex(values);
    if (pairs.empty())
        return;
    const auto column = matrix_view(pairs.data(), std::ssize(pairs), 1);
    if (sign == 1) {
        transform(pairs, 1);
        untangle_real_spectrum(Toward::Spectrum, 1, column);
    } else {
        // Untangling toward the samples gives twice the half-length transform, so halving first
        // leaves n/2 times the samples: 4 times for 8 floats.
        scale_each(values, 0.5f);
        untangle_real_spectrum(Toward::Samples, -1, column);
        transform(pairs, -1);
    }
}

void fft_real_pack(std::span<float> values, int length, NyquistMove move, int sign)
{
    const bool usesEnd = move == NyquistMove::ToEnd || move == NyquistMove::FromEnd;
    require(length >= 2 && std::ssize(values) - (usesEnd ? 2 : 0) >= length,
            "the packed spectrum is too short");
    if (sign == 1 || sign == -1) {
        // A Nyquist value still at the end must be scaled before it moves to element 1, hence the
        // two extra values.
        const int count = move == NyquistMove::FromEnd ? length + 2 : length;
        scale_each(values.first(count), (sign == 1 ? 2.0f : 1.0f) / static_cast<float>(length));
    }
    switch (move) {
    case NyquistMove::Drop:
    case NyquistMove::DropInverse: values[1] = 0; break;
    case NyquistMove::ToEnd:
        // With element 1 cleared, zero frequency becomes an ordinary (real, imaginary) pair, as
        // Nyquist does at the end.
        values[length] = std::exchange(values[1], 0.0f);
        values[length + 1] = 0;
        break;
    case NyquistMove::FromEnd: values[1] = values[length]; break;
    }
}

} // namespace numerics
