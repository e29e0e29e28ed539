#include "steps/velocity/WaveletMoveout.h"

#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "numerics/Require.h"

#include <algorithm>

namespace {

// Nine octaves.
constexpr int ScaleCount = 163;
constexpr int VoicesPerOctave = 18;
constexpr float TopFrequency = 150;
constexpr float BandwidthFactor = 1;

enum Part { Real, Imaginary, PartCount };

// The transform is circular: it runs over the trace and as many zeros again, where the longest transform
// leaves room for them, so that nothing of the trace's end comes round to its start.
int TransformLength(int sampleCount)
{
    return numerics::pfa_valid_length_even(std::min(2 * sampleCount, numerics::LongestPfaLength));
}

// The way back gives the trace at a level of its own, whatever the transform's length, while the mother
// wavelet's sum over its bins grows as the root of that length: the sum is that of a transform of 4 s, so
// that a longer trace, or one with zeros after it, comes out at the same level.
float Gain(float sampleInterval)
{
    constexpr float referenceMilliseconds = 4000;
    const int reference = std::max(numerics::round_to<int>(referenceMilliseconds / sampleInterval), 2);
    return 1 / kaj::waveletScaleFactor(TopFrequency, BandwidthFactor, reference, sampleInterval);
}

} // namespace

WaveletMoveout::WaveletMoveout(int sampleCount, float sampleInterval,
                               numerics::MoveoutInterpolation interpolation)
    : m_scales{VoicesPerOctave, TopFrequency, BandwidthFactor, sampleInterval},
      m_interpolation(interpolation), m_length(TransformLength(sampleCount)), m_gain(Gain(sampleInterval)),
      m_reversed(m_length), m_coefficients(m_length, ScaleCount), m_times(m_length), m_rebuilt(m_length),
      m_parts(m_length, int{PartCount}), m_movedParts(m_length, int{PartCount})
{}

// The transform's rows run backwards in time, so the trace goes in reversed and comes out reversed.
void WaveletMoveout::Apply(std::span<const float> samples, std::span<const float> times,
                           std::span<float> moved)
{
    numerics::require(std::ssize(samples) >= m_length && std::ssize(times) >= m_length &&
                          std::ssize(moved) >= m_length,
                      "the wavelet moveout's arrays are shorter than its transform");
    std::ranges::reverse_copy(samples.first(static_cast<std::size_t>(m_length)), m_reversed.begin());
    kaj::waveletTransform(m_reversed, m_coefficients, m_scales);

    std::ranges::copy(times.first(static_cast<std::size_t>(m_length)), m_times.begin());
    for (int scale = 0; scale < ScaleCount; ++scale)
        MoveScale(m_coefficients[scale]);

    kaj::waveletInverse(std::as_const(m_coefficients), m_rebuilt, m_scales);
    for (int sample = 0; sample < m_length; ++sample)
        moved[sample] = m_rebuilt[m_length - 1 - sample] * m_gain;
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
