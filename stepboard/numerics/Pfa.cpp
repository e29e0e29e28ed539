/*
 * Carries complex and real Fourier transforms down to run_pfa_passes, which works in place. A real
 * transform of n samples runs as a complex one of n/2: samples 2j and 2j + 1 become the real and
 * imaginary part of value j, and an untangling step links that packed form to the n/2 + 1 spectrum
 * values. It follows the complex transform on the way to a spectrum and precedes it on the way
 * back. Real data along columns goes through as one batch, along rows one row at a time.
 */
#include "numerics/Pfa.h"

#include "numerics/Elementwise.h"
#include "numerics/PfaKernel.h"
#include "numerics/RealSpectrum.h"
#include "numerics/Require.h"

#include <cstdlib>

namespace numerics {
namespace {

/// The number of values in the spectra of `sequences` real sequences, once it is known that they fit.
std::size_t checked_spectra_size(int length, int sequences, std::size_t room)
{
    // Two samples share one complex value, so an odd length would leave one without a partner.
    require(length % 2 == 0, "the length of a real transform is odd");
    // Both factors are widened before the product, so it cannot overflow int. Three sequences of 8
    // samples need 5 * 3 = 15 values.
    const auto size = static_cast<std::size_t>(length / 2 + 1) * static_cast<std::size_t>(sequences);
    require(size <= room, "the spectrum of a real transform is too short");
    return size;
}

/// Each pair of rows becomes one row of complex values, in the same memory.
template <class Real>
void interleave_rows(MatrixView<std::complex<Real>> pairs)
{
    const int columns = pairs.columns();
    WorkArray<Real> rows(2 * columns);
    for (int pair = 0; pair < pairs.rows(); ++pair) {
        // The copy is needed because the writes below land on reals still to be read. With 3
        // columns, a0 a1 a2 b0 b1 b2 becomes a0 b0 a1 b1 a2 b2.
        std::ranges::copy(as_parts(pairs[pair]), rows.begin());
        for (int column = 0; column < columns; ++column)
            pairs[pair][column] = {rows[column], rows[columns + column]};
    }
}

// Undoes interleave_rows: the real parts of a row become the first of two real rows, the imaginary
// parts the second.
template <class Real>
void separate_rows(MatrixView<std::complex<Real>> pairs)
{
    const int columns = pairs.columns();
    WorkArray<Real> rows(2 * columns);
    for (int pair = 0; pair < pairs.rows(); ++pair) {
        for (int column = 0; column < columns; ++column) {
            rows[column] = pairs[pair][column].real();
            rows[columns + column] = pairs[pair][column].imag();
        }
        std::ranges::copy(rows, as_parts(pairs[pair]).begin());
    }
}

/// Transforms each column of `samples`; a single sequence is one column.
template <class Real>
void columns_to_spectra(int sign, MatrixView<const Real> samples, std::span<std::complex<Real>> spectra)
{
    if (samples.flat().empty())
        return;
    const int columns = samples.columns();
    // Trimmed to the exact size, so that last(columns) below is row n/2 even when the caller's
    // buffer is longer.
    spectra = spectra.first(checked_spectra_size(samples.rows(), columns, spectra.size()));
    move_values(samples.flat(), as_parts(spectra).data());
    const auto packed = matrix_view(spectra.data(), samples.rows() / 2, columns);
    // A single column already has samples 2j and 2j + 1 side by side.
    if (columns > 1)
        interleave_rows(packed);

    Pfa<Real>::transform_2d(sign, Along::Columns, packed);
    untangle_real_spectrum(Toward::Spectrum, sign, packed);
    // The untangled row 0 holds two real values per column, zero frequency in the real part and
    // Nyquist in the imaginary part. Nyquist must be copied out before that part is cleared. For 8
    // samples in 3 columns, packed fills values 0 to 11 and Nyquist goes to 12 to 14.
    const auto nyquist = spectra.last(columns);
    for (int column = 0; column < columns; ++column) {
        nyquist[column] = spectra[column].imag();
        spectra[column].imag(0);
    }
}

template <class Real>
void spectra_to_columns(int sign, std::span<const std::complex<Real>> spectra, MatrixView<Real> samples)
{
    if (samples.flat().empty())
        return;
    const int columns = samples.columns();
    spectra = spectra.first(checked_spectra_size(samples.rows(), columns, spectra.size()));
    // The output doubles as the workspace. It has room for n/2 rows of complex values, so the
    // Nyquist row stays behind in `spectra` and is folded into row 0 below.
    const auto packed = matrix_view(as_complex(samples.flat()).data(), samples.rows() / 2, columns);
    move_values(spectra.first(packed.flat().size()), packed.flat().data());
    const auto nyquist = spectra.last(columns);
    for (int column = 0; column < columns; ++column)
        packed[0][column].imag(nyquist[column].real());

    untangle_real_spectrum(Toward::Samples, sign, packed);
    Pfa<Real>::transform_2d(sign, Along::Columns, packed);
    if (columns > 1)
        separate_rows(packed);
}

} // namespace

template <class Real>
void Pfa<Real>::transform(int sign, std::span<Value> values)
{
    run_pfa_passes<Real>(sign, {values.data(), static_cast<int>(values.size())});
}

template <class Real>
void Pfa<Real>::transform_many(int sign, int length, int sequences, int elementStride, int sequenceStride,
                               Value* values)
{
    // Neighbours in memory are taken together: columns side by side, rows one after the other.
    if (std::abs(sequenceStride) <= std::abs(elementStride)) {
        // One batch lets the kernel fill its vectors with the same group of several sequences.
        run_pfa_passes<Real>(sign, {values, length, sequences, elementStride, sequenceStride});
        return;
    }
    // The index is a ptrdiff_t so that its product with the stride is not computed in int.
    for (std::ptrdiff_t sequence = 0; sequence < sequences; ++sequence)
        run_pfa_passes<Real>(sign, {values + sequence * sequenceStride, length, 1, elementStride});
}

template <class Real>
void Pfa<Real>::transform_2d(int sign, Along direction, MatrixView<Value> values)
{
    if (direction == Along::Rows)
        transform_many(sign, values.columns(), values.rows(), 1, values.columns(), values.flat().data());
    else
        transform_many(sign, values.rows(), values.columns(), values.columns(), 1, values.flat().data());
}

template <class Real>
void Pfa<Real>::to_spectrum(int sign, std::span<const Real> samples, std::span<Value> spectrum)
{
    // One column of n rows, so the samples count as consecutive along the transform.
    columns_to_spectra(sign, matrix_view(samples.data(), std::ssize(samples), 1), spectrum);
}

template <class Real>
void Pfa<Real>::to_samples(int sign, std::span<const Value> spectrum, std::span<Real> samples, bool normalize)
{
    spectra_to_columns(sign, spectrum, matrix_view(samples.data(), std::ssize(samples), 1));
    if (normalize)
        scale_real(samples);
}

template <class Real>
void Pfa<Real>::to_spectra(int sign, Along direction, MatrixView<const Real> samples,
                           std::span<Value> spectra)
{
    if (direction != Along::Rows)
        return columns_to_spectra(sign, samples, spectra);

    // Last row first: in one array, a spectrum reaches into the rows after its own.
    checked_spectra_size(samples.columns(), samples.rows(), spectra.size());
    const auto rows = matrix_view(spectra.data(), samples.rows(), samples.columns() / 2 + 1);
    // With rows of 4 samples, spectrum 0 covers reals 0 to 5 and sample row 1 covers 4 to 7, so
    // row 1 must be read first.
    for (int row = samples.rows() - 1; row >= 0; --row)
        to_spectrum(sign, samples[row], rows[row]);
}

template <class Real>
void Pfa<Real>::to_samples_2d(int sign, Along direction, std::span<const Value> spectra,
                              MatrixView<Real> samples)
{
    if (direction != Along::Rows)
        return spectra_to_columns(sign, spectra, samples);

    // Called for its checks alone, before the view below is laid over the spectra.
    checked_spectra_size(samples.columns(), samples.rows(), spectra.size());
    const auto rows = matrix_view(spectra.data(), samples.rows(), samples.columns() / 2 + 1);
    // First row first, the reverse of to_spectra: with 4 samples a row, row 0 writes reals 0 to 3,
    // while spectrum 1 starts at real 6.
    for (int row = 0; row < samples.rows(); ++row)
        to_samples(sign, rows[row], samples[row], false);
}

template <class Real>
void Pfa<Real>::scale(std::span<Value> values)
{
    // The divisor counts complex values, not their parts, and covers the whole span even if it
    // holds several sequences.
    scale_each(as_parts(values), 1 / static_cast<Real>(values.size()));
}

template <class Real>
void Pfa<Real>::scale_real(std::span<Real> values)
{
    scale_each(values, 1 / static_cast<Real>(values.size()));
}

// The member definitions are in this source file, so these instantiations supply the code that the
// names in the header refer to.
template struct Pfa<float>;
template struct Pfa<double>;

} // namespace numerics
