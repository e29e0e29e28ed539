// Fourier transforms of vectors and matrices, in float or double. `sign` is that of the exponent; with +1
// the result is divided by the number of points transformed, so -1 and then +1 give the input back.
//
// Pad every transformed length to numerics::pfa_valid_length_even. Any other length is reported, and if
// it cannot be transformed at all the result is zeros. The spectrum of n reals has n/2 + 1 values.
// `dimension` is BothDimensions, DownColumns or AlongRows.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <complex>

namespace kaj {

template <class Real>
void fft(KAJvec<std::complex<Real>>& values, int sign);

template <class Real>
void fft2(KAJmat<std::complex<Real>>& values, int sign, int dimension);

template <class Real>
KAJvec<std::complex<Real>> rfft(const KAJvec<Real>& samples, int sign);
template <class Real>
void rfft(const KAJvec<Real>& samples, int sign, KAJvec<std::complex<Real>>& spectrum);

template <class Real>
KAJvec<Real> irfft(const KAJvec<std::complex<Real>>& spectrum, int sign);
template <class Real>
void irfft(const KAJvec<std::complex<Real>>& spectrum, int sign, KAJvec<Real>& samples);

/// With BothDimensions, the rows are half spectra and the columns whole ones.
template <class Real>
KAJmat<std::complex<Real>> rfft2(const KAJmat<Real>& samples, int sign, int dimension);
template <class Real>
void rfft2(const KAJmat<Real>& samples, int sign, KAJmat<std::complex<Real>>& spectra, int dimension);

/// With BothDimensions, `spectra` is left transformed down its columns.
template <class Real>
KAJmat<Real> irfft2(KAJmat<std::complex<Real>>& spectra, int sign, int dimension);
template <class Real>
void irfft2(KAJmat<std::complex<Real>>& spectra, int sign, KAJmat<Real>& samples, int dimension);

} // namespace kaj
