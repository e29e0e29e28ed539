// How alike two amplitude spectra are, for steps that judge traces by their spectra: the spectrum of a
// window scaled to a peak sample of 1, and the semblance of two such spectra.
#pragma once

#include <complex>
#include <span>
#include <vector>

class PeakNormalizedSpectrum
{
public:
    /// `length` is that of the transform, a valid one.
    explicit PeakNormalizedSpectrum(int length = 0) : m_transform(length) {}

    int Length() const { return static_cast<int>(m_transform.size()); }

    /// The magnitudes of the transform of the window, padded with zeros, after the window is scaled to a
    /// largest magnitude of 1; divided by the length. The window has at most Length() samples; `magnitudes`
    /// receives as many of the lowest bins as it has room for, up to Length().
    void Compute(std::span<const float> window, std::span<float> magnitudes);

private:
    std::vector<std::complex<float>> m_transform;
};

/// Over the bins given, commonly those below the Nyquist, sum (a + b)^2 / (2 sum (a^2 + b^2)): between 0.5
/// and 1 for spectra that are not negative, 1 for equal ones. NaN when both are 0 throughout.
float SpectralSemblance(std::span<const float> first, std::span<const float> second);
