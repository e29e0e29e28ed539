// Fourier transforms, in place, of lengths that are powers of two; another length throws
// std::invalid_argument. As in Pfa.h, `sign` is that of the exponent and nothing is scaled.
#pragma once

#include "numerics/Complex.h"

#include <span>

namespace numerics {

/// `value` itself if it is 0 or a power of two. Above 2^30, where there is none, 2^30.
int next_power_of_two(int value);

void fft_radix2(std::span<complex> values, int sign);
void fft_radix2_d(std::span<dcomplex> values, int sign);
/// With `normalize`, divides by the length as well.
void fft_radix2_norm(std::span<complex> values, int sign, bool normalize);

/// Sign +1 turns n samples into their packed spectrum: the values at zero frequency and at Nyquist, then
/// the (real, imaginary) pairs of the bins between. Any other sign turns that into n/2 times the samples.
void fft_real_radix2(std::span<float> values, int sign);

/// What `fft_real_pack` does with the Nyquist value, whose packed place is element 1.
enum class NyquistMove { Drop = 2, DropInverse = -2, ToEnd = 3, FromEnd = -3 };

/// Scales a packed spectrum of `length` values (by 2/length for sign +1, by 1/length for -1) and moves
/// its Nyquist value. A move to or from the end needs length + 2 values.
void fft_real_pack(std::span<float> values, int length, NyquistMove move, int sign);

} // namespace numerics
