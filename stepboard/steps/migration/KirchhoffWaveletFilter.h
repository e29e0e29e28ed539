// The filter that gives back the wavelet which a Kirchhoff summation sums. Summing a trace's samples along
// a traveltime curve over a line of traces weighs each frequency ω by (-iω)^-1/2, so that a zero-phase
// wavelet comes out turned by 45 degrees, early, and poorer in high frequencies; over an area of traces by
// (-iω)^-1, turned by 90 degrees. The filter is their inverse: (-iω)^1/2 along a line and (-iω) over an
// area. The post-stack migration turns its output by the phase alone; the pre-stack one filters its input
// in full.
#pragma once

#include <span>
#include <vector>

class KirchhoffWaveletFilter
{
public:
    /// What the summation runs over.
    enum class Aperture { Line, Area };
    /// Phase alone, or the phase and the amplitude |ω|^1/2 or |ω|, with ω in radians per second.
    enum class Shape { Phase, Full };

    KirchhoffWaveletFilter() = default;
    /// For traces of `samples` samples every `interval` seconds. The transform length is the smallest even
    /// one that the prime-factor transform takes, at least twice `samples`: the tails of either filter, the
    /// phase's too, would otherwise wrap round from one end of the trace onto the other.
    KirchhoffWaveletFilter(Shape shape, int samples, double interval);

    /// False where the traces are too long for the transform.
    bool Fits() const { return m_length >= m_samples && m_samples > 0; }
    int TransformLength() const { return m_length; }

    /// The turn of the phase filter in radians: π/4 along a line, π/2 over an area.
    static float Turn(Aperture aperture);

    /// Filters one trace in place. `trace` holds the transform length, the samples first and then zeros.
    void Apply(Aperture aperture, std::span<float> trace) const;
    /// Filters `samples` into `filtered`, of the same length; the work array holds the transform length.
    void Apply(Aperture aperture, std::span<const double> samples, std::span<double> filtered,
               std::vector<double>& work) const;

private:
    Shape m_shape = Shape::Phase;
    int m_samples = 0;
    int m_length = 0;
    double m_interval = 0;
};
