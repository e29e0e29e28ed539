// The amplitude median of the f-x median filters: every spectral value takes the median amplitude of a
// window of its neighbours and keeps its own phase.
#pragma once

#include "voklib/containers/KAJmat.h"

#include <complex>

/// Over `rows` x `columns` of the spectra, with the window shrunk to the matrix; the two work matrices
/// keep their storage from call to call. A value of amplitude 0 stays 0.
void ReplaceAmplitudesByMedians(kaj::KAJmat<std::complex<float>>& spectra, int rows, int columns,
                                kaj::KAJmat<float>& amplitudes, kaj::KAJmat<float>& medians);
