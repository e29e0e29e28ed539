#include "steps/velocity/WaveletMoveout.h"

#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"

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
    const std::size_t count = moved.size();
    m_traceLength = static_cast<int>(count);
    m_reversed.fill({});
    std::ranges::reverse_copy(samples.first(count), m_reversed.end() - static_cast<std::ptrdiff_t>(count));
    kaj::waveletTransform(m_reversed, m_coefficients, m_scales);

    PadTimes(times);
    for (int scale = 0; scale < ScaleCount; ++scale)
        MoveScale(m_coefficients[scale]);

    kaj::waveletInverse(std::as_const(m_coefficients), m_rebuilt, m_scales);
    for (int sample = 0; sample < std::ssize(moved); ++sample)
        moved[sample] = m_rebuilt[m_length - 1 - sample] * m_gain;
}

// A time past the trace's last sample reads the coefficients that the zeros after it hold, where the
// wavelets of the trace's last events reach, as on a trace recorded for longer. The first half of the zeros
// after the trace moves as the trace continued would, by the times given there: the inverse brings to them
// the trace's own last coefficients. The second half, which the circular transform brings round before the
// trace's first sample, and what lies past the times given, run on a sample a sample.
void WaveletMoveout::PadTimes(std::span<const float> times)
{
    const int count = std::min(static_cast<int>(times.size()), (m_length + m_traceLength) / 2);
    for (int sample = 0; sample < m_length; ++sample)
        m_times[sample] =
            sample < count ? times[sample] : times[count - 1] + static_cast<float>(sample - count + 1);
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
