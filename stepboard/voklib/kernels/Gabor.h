// The Gabor transform, which gives the spectra of a trace's overlapping time slices, and its inverse.
#pragma once

#include "numerics/Complex.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

namespace kaj {

/// A two-sided exponential that falls from its peak, at length / 2, to `edge` times the peak at sample 0.
/// It is scaled to a sum of 1, and then raised to `power` if that is below 1. With a power of 0.5 and a
/// slice at every sample, the inverse restores the trace wherever the whole window fits.
void gaborWindow(int length, float power, KAJvec<float>& window, float edge);

/// Row r of `spectra` belongs to the slice around sample r * sliceInterval, and runs from zero frequency
/// to Nyquist. An `fftLength` below 1 stands for the shortest that holds the window. `work` is scratch
/// space, which the caller keeps so that it is not allocated for each trace.
void gaborTransform(const KAJvec<float>& trace, const KAJvec<float>& window, int fftLength,
                    KAJmat<float>& work, KAJmat<numerics::complex>& spectra, int sliceInterval);

/// `trace` ends at the last slice's centre; with an interval above 1, a longer one keeps its length.
/// `spectra` is not changed.
void gaborInverse(KAJmat<numerics::complex>& spectra, const KAJvec<float>& window, KAJmat<float>& work,
                  KAJvec<float>& trace, int sliceInterval);

/// A zero-phase Ricker wavelet of that peak frequency, in Hz. Its peak of 1 is at (length - 1) / 2.
KAJvec<float> frequencySliceWindow(float frequency, int length, float intervalMs);

} // namespace kaj
