/*
 * Adds up the transform magnitudes of a window's traces bin by bin and turns the sums into
 * decibels relative to the largest.
 */
#include "tools/segy/AmplitudeSpectrum.h"

#include "numerics/Pfa.h"

#include <algorithm>
#include <complex>

AmplitudeSpectrum ComputeSpectrum(const TraceSource& traces, const TraceWindow& window)
{
    const int sampleCount = std::min(traces.SampleCountIn(window), numerics::LongestPfaLength);
    if (sampleCount == 0)
        return {};
    const int length = numerics::pfa_valid_length_even(sampleCount);

    // The levels are relative, so the sums need no scaling.
    std::vector<double> sums(length / 2 + 1);
    std::vector<std::complex<double>> values(length);
    traces.ForEachTraceIn(window, [&](std::span<const double> samples) {
        // The transform works in place, so values still holds the last trace's spectrum. Clearing
        // it also pads the trace with zeros from sampleCount up to length.
        std::ranges::fill(values, 0);
        std::ranges::transform(samples.first(sampleCount), values.begin(),
                               [](double sample) { return IsDrawable(sample) ? sample : 0; });
        numerics::pfa_complex_d(1, values);
        for (std::size_t bin = 0; bin < sums.size(); ++bin)
            sums[bin] += std::abs(values[bin]);
    });
    const double peak = std::ranges::max(sums);
    if (peak == 0)
        return {};

    constexpr double millisecondsPerSecond = 1000;
    const double nyquist = static_cast<float>(millisecondsPerSecond / (2.0 * traces.SampleInterval()));
    AmplitudeSpectrum spectrum{nyquist, nyquist / (length / 2)};
    // A length of 8 has 5 bins, of which the first 4 get levels. A sum of 0 has a logarithm of
    // minus infinity, which the maximum lifts to LowestLevel.
    for (int bin = 0; bin < length / 2; ++bin)
        spectrum.Levels.push_back(
            std::max(20 * std::log10(sums[bin] / peak), AmplitudeSpectrum::LowestLevel));
    return spectrum;
}
