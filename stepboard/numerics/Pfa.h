// Prime-factor Fourier transforms: X[k] = sum of x[j] exp(sign 2 pi i j k / n), with sign +1 or -1.
// None is scaled, so a transform and its inverse multiply the data by n.
//
// The length of a complex transform, and half the length of a real one, comes from PfaLengths.h; any
// other throws std::invalid_argument. The spectrum of n reals has n/2 + 1 values, from zero frequency to
// Nyquist, and may lie in the same memory as the reals.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Complex.h"
#include "numerics/PfaLengths.h"

#include <span>

namespace numerics {

/// The direction of a transform in a two-dimensional array.
enum class Along { Rows = 1, Columns = 2 };

/// Every transform in one precision, float or double. Code that is not generic uses the names below.
template <class Real>
struct Pfa
{
    using Value = std::complex<Real>;

    static void transform(int sign, std::span<Value> values);
    /// Element e of sequence s is values[s * sequenceStride + e * elementStride].
    static void transform_many(int sign, int length, int sequences, int elementStride, int sequenceStride,
                               Value* values);
    static void transform_2d(int sign, Along direction, MatrixView<Value> values);

    static void to_spectrum(int sign, std::span<const Real> samples, std::span<Value> spectrum);
    /// The length is that of `samples`; `normalize` divides by it.
    static void to_samples(int sign, std::span<const Value> spectrum, std::span<Real> samples,
                           bool normalize);

    /// Along rows, the spectra are as many rows of columns/2 + 1 values; along columns, they are
    /// rows/2 + 1 rows of as many columns.
    static void to_spectra(int sign, Along direction, MatrixView<const Real> samples,
                           std::span<Value> spectra);
    static void to_samples_2d(int sign, Along direction, std::span<const Value> spectra,
                              MatrixView<Real> samples);

    /// Divide by the number of values.
    static void scale(std::span<Value> values);
    static void scale_real(std::span<Real> values);
};

inline constexpr auto& pfa_complex = Pfa<float>::transform;
inline constexpr auto& pfa_multiple_complex = Pfa<float>::transform_many;
inline constexpr auto& pfa_2d_complex = Pfa<float>::transform_2d;
inline constexpr auto& pfa_r2c = Pfa<float>::to_spectrum;
inline constexpr auto& pfa_c2r = Pfa<float>::to_samples;
inline constexpr auto& pfa_2d_r2c = Pfa<float>::to_spectra;
inline constexpr auto& pfa_2d_c2r = Pfa<float>::to_samples_2d;
inline constexpr auto& pfa_scale = Pfa<float>::scale;
inline constexpr auto& pfa_scale_real = Pfa<float>::scale_real;

inline constexpr auto& pfa_complex_d = Pfa<double>::transform;
inline constexpr auto& pfa_multiple_complex_d = Pfa<double>::transform_many;
inline constexpr auto& pfa_2d_complex_d = Pfa<double>::transform_2d;
inline constexpr auto& pfa_r2c_d = Pfa<double>::to_spectrum;
inline constexpr auto& pfa_c2r_d = Pfa<double>::to_samples;
inline constexpr auto& pfa_2d_r2c_d = Pfa<double>::to_spectra;
inline constexpr auto& pfa_2d_c2r_d = Pfa<double>::to_samples_2d;
inline constexpr auto& pfa_scale_d = Pfa<double>::scale;

} // namespace numerics
