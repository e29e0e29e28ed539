// The mean amplitude spectrum of a window of traces.
#pragma once

#include "tools/segy/TraceSource.h"

#include <vector>

struct AmplitudeSpectrum
{
    /// The level of a frequency that is absent, and of all that are weaker than rounding noise.
    static constexpr double LowestLevel = -180;

    double Nyquist = 0;       ///< In Hz.
    double FrequencyStep = 0; ///< In Hz.
    /// In dB, 0 at the peak, from 0 Hz to the last step below Nyquist. Empty if the window holds only zeros.
    std::vector<double> Levels;
};

AmplitudeSpectrum ComputeSpectrum(const TraceSource& traces, const TraceWindow& window);
