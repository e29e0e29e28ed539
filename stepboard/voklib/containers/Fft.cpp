/*
 * Runs the forward and inverse transforms of vectors and matrices on top of numerics::Pfa. Each
 * one sizes its output where that is separate, then checks the lengths, and either fills the
 * result with zeros or transforms and normalises it. The real vector overloads share toSpectrum
 * and toSamples, and the real matrix overloads that return a matrix call those that write into
 * one. Over both dimensions, real data go along the rows first and then down the columns, and the
 * inverse undoes this in the opposite order.
 */
#include "voklib/containers/Fft.h"

#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "voklib/containers/Arithmetic.h"
#include "voklib/containers/Checks.h"

namespace kaj {
namespace {

using numerics::Along;
using numerics::Pfa;

// Selects which unpadded lengths still pass, as real and complex transforms have separate tests
// for a valid length.
enum class Data { Complex, Real };

// These two undo each other for even lengths only: 8 samples give 5 frequencies and those give 8
// again, but 9 samples also give 5 and would come back as 8.
int spectrumLength(int sampleCount) { return sampleCount / 2 + 1; }
int sampleCount(int spectrumLength) { return 2 * spectrumLength - 2; }

/// Reports a length that is not a padded one; some of those can be transformed all the same.
bool canTransform(int length, Data data, const Check& check)
{
    // An even padded length passes both kinds of transform, so the kind matters only after this
    // has failed.
    if (verify(length == numerics::pfa_valid_length_even(length), check))
        return true;
    return length == (data == Data::Real ? numerics::pfa_valid_length_real(length)
                                         : numerics::pfa_valid_length(length));
}

/// Checks the transformed dimensions of a matrix of samples. Of two, the slow one is always complex.
template <class T>
bool canTransform(const KAJmat<T>& samples, int dimension, Data data, const checks::TransformChecks& check)
{
    if (dimension == DownColumns)
        return canTransform(samples.rows, data, check.SlowAlone);
    // Both lengths are checked before the results are joined; a short-circuiting && of the two
    // calls would leave a bad slow length unreported whenever the fast one had failed.
    const bool fast = canTransform(samples.cols, data, check.Fast);
    const bool slow =
        dimension != BothDimensions || canTransform(samples.rows, Data::Complex, check.SlowOfBoth);
    return fast && slow;
}

/// The only direction, or of two the one between samples and half spectra.
Along mainDirection(int dimension) { return dimension == DownColumns ? Along::Columns : Along::Rows; }

// Takes the matrix of samples, never the half spectra, because the divisor is the sample count.
// For 8 x 16 samples it is 128 over both dimensions, 8 down the columns and 16 along the rows,
// whereas the 8 x 9 half spectra would give 72.
template <class T>
int pointsTransformed(const KAJmat<T>& samples, int dimension)
{
    return dimension == BothDimensions ? samples.size()
           : dimension == DownColumns  ? samples.rows
                                       : samples.cols;
}

// Only sign +1 is scaled, so a forward and inverse pair is divided once, whichever sign comes
// first.
template <class C>
void normalise(C& result, int sign, int points)
{
    if (sign == 1)
        result /= points;
}

template <class Real>
void toSpectrum(const KAJvec<Real>& samples, int sign, KAJvec<std::complex<Real>>& spectrum,
                const Check& check)
{
    // Sized before the check, so that a refused length still leaves a spectrum of the expected
    // size, filled with zeros.
    spectrum.resize(spectrumLength(samples.n));
    if (!canTransform(samples.n, Data::Real, check))
        return spectrum.fill(0);
    Pfa<Real>::to_spectrum(sign, samples, spectrum);
    normalise(spectrum, sign, samples.n);
}

template <class Real>
void toSamples(const KAJvec<std::complex<Real>>& spectrum, int sign, KAJvec<Real>& samples,
               const Check& check)
{
    // The length comes from the spectrum alone and is therefore even; the size that `samples` had
    // before plays no part.
    samples.resize(sampleCount(spectrum.size()));
    if (!canTransform(samples.n, Data::Real, check))
        return samples.fill(0);
    Pfa<Real>::to_samples(sign, spectrum, samples, false);
    normalise(samples, sign, samples.n);
}

} // namespace

template <class Real>
void fft(KAJvec<std::complex<Real>>& values, int sign)
{
    if (!canTransform(values.n, Data::Complex, checks::Fft<Real>))
        return values.fill(0);
    Pfa<Real>::transform(sign, values);
    normalise(values, sign, values.n);
}

template <class Real>
void fft2(KAJmat<std::complex<Real>>& values, int sign, int dimension)
{
    // The lengths are checked first, so a bad one is reported even for an empty matrix.
    if (!canTransform(values, dimension, Data::Complex, checks::Fft2<Real>) || values.empty())
        return values.fill(0);
    // With BothDimensions this pass runs along the rows and the next one down the columns. With
    // DownColumns it is already the column pass, and no second one follows.
    Pfa<Real>::transform_2d(sign, mainDirection(dimension), values.view());
    if (dimension == BothDimensions)
        Pfa<Real>::transform_2d(sign, Along::Columns, values.view());
    normalise(values, sign, pointsTransformed(values, dimension));
}

template <class Real>
KAJvec<std::complex<Real>> rfft(const KAJvec<Real>& samples, int sign)
{
    KAJvec<std::complex<Real>> spectrum;
    toSpectrum(samples, sign, spectrum, checks::Rfft<Real>);
    return spectrum;
}

template <class Real>
void rfft(const KAJvec<Real>& samples, int sign, KAJvec<std::complex<Real>>& spectrum)
{
    toSpectrum(samples, sign, spectrum, checks::RfftInto<Real>);
}

template <class Real>
KAJvec<Real> irfft(const KAJvec<std::complex<Real>>& spectrum, int sign)
{
    KAJvec<Real> samples;
    toSamples(spectrum, sign, samples, checks::Irfft<Real>);
    return samples;
}

template <class Real>
void irfft(const KAJvec<std::complex<Real>>& spectrum, int sign, KAJvec<Real>& samples)
{
    toSamples(spectrum, sign, samples, checks::IrfftInto<Real>);
}

template <class Real>
KAJmat<std::complex<Real>> rfft2(const KAJmat<Real>& samples, int sign, int dimension)
{
    KAJmat<std::complex<Real>> spectra;
    rfft2(samples, sign, spectra, dimension);
    return spectra;
}

template <class Real>
void rfft2(const KAJmat<Real>& samples, int sign, KAJmat<std::complex<Real>>& spectra, int dimension)
{
    // Only the dimension that goes from real to complex is halved: 8 x 16 samples become 5 x 16
    // down the columns, but 8 x 9 along the rows or over both.
    if (dimension == DownColumns)
        spectra.resize(spectrumLength(samples.rows), samples.cols);
    else
        spectra.resize(samples.rows, spectrumLength(samples.cols));
    if (!canTransform(samples, dimension, Data::Real, checks::Rfft2<Real>) || samples.empty())
        return spectra.fill(0);

    // The real pass has to come first, since it fills `spectra`; the column pass then works in
    // place on those complex values, which is why the slow length is checked as a complex one.
    Pfa<Real>::to_spectra(sign, mainDirection(dimension), samples.view(), spectra);
    if (dimension == BothDimensions)
        Pfa<Real>::transform_2d(sign, Along::Columns, spectra.view());
    normalise(spectra, sign, pointsTransformed(samples, dimension));
}

template <class Real>
KAJmat<Real> irfft2(KAJmat<std::complex<Real>>& spectra, int sign, int dimension)
{
    KAJmat<Real> samples;
    irfft2(spectra, sign, samples, dimension);
    return samples;
}

template <class Real>
void irfft2(KAJmat<std::complex<Real>>& spectra, int sign, KAJmat<Real>& samples, int dimension)
{
    // The shape has to be set before the check, which reads the lengths from `samples`. On a
    // refusal `spectra` is still untouched.
    if (dimension == DownColumns)
        samples.resize(sampleCount(spectra.rows), spectra.cols);
    else
        samples.resize(spectra.rows, sampleCount(spectra.cols));
    if (!canTransform(samples, dimension, Data::Real, checks::Irfft2<Real>) || samples.empty())
        return samples.fill(0);

    // The columns are undone while the data are still complex. After the next step only real
    // samples remain, so the two passes cannot be swapped. This pass overwrites the caller's
    // `spectra`, so a second call with the same matrix would not start from the same spectrum.
    if (dimension == BothDimensions)
        Pfa<Real>::transform_2d(sign, Along::Columns, spectra.view());
    Pfa<Real>::to_samples_2d(sign, mainDirection(dimension), spectra, samples.view());
    normalise(samples, sign, pointsTransformed(samples, dimension));
}

// The template bodies are visible in this source file alone, so callers can link only against the
// element types instantiated here. A new transform needs a line in this list as well as its
// declaration.
#define INSTANTIATE_TRANSFORMS(Real)                                                                         \
    template void fft(KAJvec<std::complex<Real>>&, int);                                                     \
    template void fft2(KAJmat<std::complex<Real>>&, int, int);                                               \
    template KAJvec<std::complex<Real>> rfft(const KAJvec<Real>&, int);                                      \
    template void rfft(const KAJvec<Real>&, int, KAJvec<std::complex<Real>>&);                               \
    template KAJvec<Real> irfft(const KAJvec<std::complex<Real>>&, int);                                     \
    template void irfft(const KAJvec<std::complex<Real>>&, int, KAJvec<Real>&);                              \
    template KAJmat<std::complex<Real>> rfft2(const KAJmat<Real>&, int, int);                                \
    template void rfft2(const KAJmat<Real>&, int, KAJmat<std::complex<Real>>&, int);                         \
    template KAJmat<Real> irfft2(KAJmat<std::complex<Real>>&, int, int);                                     \
    template void irfft2(KAJmat<std::complex<Real>>&, int, KAJmat<Real>&, int);

INSTANTIATE_TRANSFORMS(float)
INSTANTIATE_TRANSFORMS(double)

} // namespace kaj
