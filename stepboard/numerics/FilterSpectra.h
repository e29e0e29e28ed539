// Filters designed bin by bin: trapezoid bands, notches, wavelets. Frequencies are in Hz.
#pragma once

#include "numerics/Complex.h"

#include <span>

namespace numerics {

/// The gain rises as 1 - cos from LowCut to LowPass, and falls as cos from HighPass to HighCut. A corner
/// below the one before it is raised to that.
struct BandCorners
{
    double LowCut = 0;
    double LowPass = 0;
    double HighPass = 0;
    double HighCut = 0;
};

enum class OperatorPhase { Zero = 101, Minimum = 102 };

/// One gain for each of the lengthMs / intervalMs bins of a window. A low cut of 0 means 1 Hz. As in a
/// packed spectrum, element 1 then takes the gain at Nyquist.
void bandpass_spectrum(BandCorners corners, std::span<float> gains, int lengthMs, double intervalMs);

/// The frequencies of the lengthMs / intervalMs bins, and the two-sided spectrum, whose length is the
/// next power of two.
void bandpass_operator(BandCorners corners, std::span<float> frequencies, std::span<complex> spectrum,
                       int lengthMs, OperatorPhase phase, double intervalMs);

/// The minimum-phase spectrum with the real `amplitudes`, to which a little white noise is added. The
/// length is a power of two; the two arrays may be one.
void minimum_phase_spectrum(std::span<const complex> amplitudes, std::span<complex> spectrum);

/// Sets the gains of bins 0 to length/2 of a transform: 0 below 1 Hz, at `frequency` and at each of its
/// harmonics, and 1 from `width` away. A frequency of 0, or next to it, gives 1 throughout; a negative
/// one gives 0.
void notch_filter(std::span<float> gains, int length, float intervalMs, float frequency, float width);

/// The transform of a zero-phase Ricker wavelet, over a valid prime-factor length.
void ricker_spectrum(std::span<complex> spectrum, float peakFrequency, float intervalMs);

/// Bins 0 to length/2: exp(-4 sharpness (f - centre)^2) / length within a band of `width`, else 0.
void gaussian_band_spectrum(float centre, float intervalSeconds, int length, float sharpness, float width,
                            std::span<float> gains);

} // namespace numerics
