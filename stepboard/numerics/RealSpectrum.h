// A real sequence of even length is transformed as half as many complex values, its even samples being
// the real parts. These passes lead from that transform to the sequence's own spectrum, and back. The
// spectrum is packed: value 0 holds zero frequency as its real and Nyquist as its imaginary part.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Phasor.h"

#include <numbers>

namespace numerics {

enum class Toward { Spectrum, Samples };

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
    Phasor twiddles({0, goal == Toward::Spectrum ? -1.0 : 1.0},
                    (sign < 0 ? -1 : 1) * std::numbers::pi / length);
    twiddles.next();
    for (int bin = 1; bin <= length / 2; ++bin) {
        const dcomplex twiddle = twiddles.next();
        const auto low = values[bin];
        const auto high = values[length - bin];
        for (std::size_t column = 0; column < low.size(); ++column) {
            const Value even = low[column] + std::conj(high[column]);
            const Value odd(product(twiddle, dcomplex(low[column] - std::conj(high[column]))));
            low[column] = gain * (even + odd);
            high[column] = gain * std::conj(even - odd);
        }
    }
}

} // namespace numerics
