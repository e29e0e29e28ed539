#include "steps/velocity/WaveletMoveout.h"

#include "numerics/PfaLengths.h"

#include <algorithm>

namespace {

// Nine octaves.
constexpr int ScaleCount = 163;
constexpr int VoicesPerOctave = 18;
constexpr float TopFrequency = 150;
constexpr float BandwidthFactor = 1;

enum Part { Real, Imaginary, PartCount };

} // namespace

WaveletMoveout::WaveletMoveout(int sampleCount, float sampleInterval,
                               numerics::MoveoutInterpolation interpolation)
    : m_scales{VoicesPerOctave, TopFrequency, BandwidthFactor, sampleInterval},
      m_interpolation(interpolation), m_length(numerics::pfa_valid_length_even(sampleCount)),
      m_gain(1 / kaj::waveletScaleFactor(TopFrequency, BandwidthFactor, m_length, sampleInterval)),
      m_reversed(m_length), m_coefficients(m_length, ScaleCount), m_times(m_length), m_rebuilt(m_length),
      m_parts(m_length, int{PartCount}), m_movedParts(m_length, int{PartCount})
{}

// The transform's rows run backwards in time, so the trace goes in reversed and comes out reversed.
void WaveletMoveout::Apply(std::span<const float> samples, std::span<const float> times,
                           std::span<float> moved)
{
    m_reversed.fill({});
    std::ranges::reverse_copy(samples.first(times.size()), m_reversed.end() - times.size());
    kaj::waveletTransform(m_reversed, m_coefficients, m_scales);

    PadTimes(times);
    for (int scale = 0; scale < ScaleCount; ++scale)
        MoveScale(m_coefficients[scale]);

    kaj::waveletInverse(std::as_const(m_coefficients), m_rebuilt, m_scales);
    for (int sample = 0; sample < std::ssize(moved); ++sample)
        moved[sample] = m_rebuilt[m_length - 1 - sample] * m_gain;
}

// Nothing is taken from beyond the trace. The last time goes on for two samples, and the rest stay 0.
void WaveletMoveout::PadTimes(std::span<const float> times)
{
    constexpr int repeats = 2;
    const int count = static_cast<int>(times.size());
    for (int sample = 0; sample < std::min(count + repeats, m_length); ++sample) {
        const float time = times[std::min(sample, count - 1)];
        m_times[sample] = time < static_cast<float>(count) ? time : 0;
    }
}

void WaveletMoveout::MoveScale(std::span<numerics::complex> coefficients)
{
    for (int sample = 0; sample < m_length; ++sample) {
        m_parts[Real][sample] = coefficients[sample].real();
        m_parts[Imaginary][sample] = coefficients[sample].imag();
    }
    m_movedParts.fill(0);
    for (const Part part : {Real, Imaginary})
        numerics::nmo_interpolate(m_interpolation, m_times, m_parts[part], m_movedParts[part]);
    for (int sample = 0; sample < m_length; ++sample)
        coefficients[sample] = {m_movedParts[Real][sample], m_movedParts[Imaginary][sample]};
}
