/*
 * Tapers a trace's ends and delays it with an FFT shift. Prepare must run first, since both forms
 * of Shift work in the weights and buffers that it sizes. The trace form copies the samples out,
 * passes them to the span form and writes them back whatever the verdict.
 */
#include "steps/kit/TraceShifter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Of a Hann taper that is 0 at the trace's end sample and 1 from TaperSamples samples inside it on.
double EndWeight(int fromEnd)
{
    if (fromEnd <= 0)
        return 0;
    if (fromEnd >= TraceShifter::TaperSamples)
        return 1;
    // Five samples in, the weight is 0.5 - 0.5 * cos(pi / 2) = 0.5.
    return 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / TraceShifter::TaperSamples);
}

} // namespace

void TraceShifter::Prepare(int samples, numerics::ShiftMode mode, Ends ends)
{
    m_mode = mode;
    m_ends = ends;
    const auto count = static_cast<std::size_t>(std::max(samples, 0));
    m_weights.resize(count);
    for (int k = 0; k < samples; ++k)
        m_weights[k] = EndWeight(k) * EndWeight(samples - 1 - k);
    m_samples.resize(count);
    m_shifted.resize(count);
}

bool TraceShifter::Shift(SeismicTrace& trace, double shift)
{
    trace.GetSamples(m_samples);
    const bool isLegal = Shift(m_samples, shift);
    trace.SetSamples(m_samples);
    return isLegal;
}

bool TraceShifter::Shift(std::span<float> samples, double shift)
{
    // No more samples may come in than Prepare was told, or first() would run past the buffer.
    const std::span<float> shifted = std::span(m_shifted).first(samples.size());
    if (m_ends == Ends::Tapered) {
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = static_cast<float>(samples[k] * m_weights[k]);
    }
    std::ranges::fill(shifted, 0.0F);
    const bool isLegal = numerics::fft_shift(samples, shift, shifted, m_mode) == 0;
    std::ranges::copy(shifted, samples.begin());
    return isLegal;
}
