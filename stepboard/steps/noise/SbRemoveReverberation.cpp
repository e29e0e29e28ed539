#include "steps/noise/SbRemoveReverberation.h"

#include "numerics/Correlation.h"
#include "numerics/Reductions.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbRemoveReverberation::Info{
    .Code = 524,
    .Title = "Remove Reverberation",
    .Help = "EditingSteps.html#RemoveReverberation",
    .Summary =
        "Subtracts from every trace a scaled copy of itself delayed by the record's reverberation period.",
    .MultiThread = true,
};

namespace {

/// The largest period correction, in samples, that a trace may make.
constexpr int MostCorrection = 10;

} // namespace

void SbRemoveReverberation::Describe(ParameterTable& table)
{
    table.Add("MinDelayTime", MinDelayTime, "shortest reverberation period searched, ms")
        .Above(0)
        .Needs("below the length of the input's traces");
    table.Add("MinOffset", MinOffset, "smallest signed offset of the traces that estimate the period");
    table.Add("MaxOffset", MaxOffset, "largest signed offset of the traces that estimate the period")
        .AtLeast("MinOffset");
}

// A period as long as the trace leaves nothing to subtract.
QString SbRemoveReverberation::InputObjection(const DatasetDescription& input) const
{
    const float traceLength = std::trunc(static_cast<float>(input.SamplesPerTrace) * input.SampleInterval);
    if (MinDelayTime < traceLength)
        return {};
    return QString("MinDelayTime must be below %1 ms, the length of the input's traces, not %2")
        .arg(traceLength)
        .arg(MinDelayTime);
}

bool SbRemoveReverberation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float traceLength = std::trunc(SamplesPerTrace() * SampleInterval());
    const float shortest = std::clamp(MinDelayTime, 0.0F, traceLength);
    m_firstLag = std::clamp(SamplesIn(shortest, SampleInterval()), 0, SamplesPerTrace());
    m_lagCount =
        std::clamp(SamplesIn(traceLength - shortest, SampleInterval()), 0, SamplesPerTrace() - m_firstLag);
    m_trace.assign(2 * SamplesPerTrace(), 0);
    m_lags.assign(2 * SamplesPerTrace(), 0);
    m_stack.assign(2 * SamplesPerTrace(), 0);
    return true;
}

bool SbRemoveReverberation::ProcessRecord()
{
    const int period = EstimatePeriod();
    Console()->Message(QString("    Field file %1, Reverberation time : %2")
                           .arg(Output()[0].Header.FieldFile)
                           .arg(static_cast<double>(period * SampleInterval()), 0, 'g', 6));
    return MapTraces<float>(DeadTraces::Process, [&](std::span<float> samples, const SeismicTrace& trace) {
        RemoveReverberation(samples, TraceAxis::Of(trace).NearestSample(0), period);
    });
}

// The lag of the largest stacked autocorrelation from the shortest period on; that shortest period when
// no trace lies in the offset range.
int SbRemoveReverberation::EstimatePeriod()
{
    const int samples = SamplesPerTrace();
    const auto share = static_cast<float>(1.0 / Input().TraceCount());
    std::ranges::fill(m_stack, 0.0F);
    bool estimated = false;
    for (const SeismicTrace& trace : Input()) {
        if (trace.Header.Offset < MinOffset || trace.Header.Offset > MaxOffset)
            continue;
        estimated = true;
        std::ranges::fill(m_trace, 0.0F);
        const std::span<float> signal = std::span(m_trace).first(samples);
        trace.GetSamples(signal);
        const float rms = std::sqrt(numerics::vec_sum_squares(signal) / static_cast<float>(samples));
        const float toUnitRms = rms > 0 ? 1 / rms : 0;
        for (float& sample : signal)
            sample *= toUnitRms;
        numerics::fft_autocorrelation(m_trace, m_lags, false);
        for (int lag = 0; lag < 2 * samples; ++lag)
            m_stack[lag] += m_lags[lag] * share;
    }
    if (!estimated)
        WarnOnce(
            "no trace in the offset range",
            QString("no trace of field file %1 has an offset from MinOffset, at %2, to MaxOffset, at %3: its "
                    "period is taken as MinDelayTime, %4 ms, and so is that of every such record")
                .arg(Input()[0].Header.FieldFile)
                .arg(MinOffset)
                .arg(MaxOffset)
                .arg(MinDelayTime));
    if (m_lagCount == 0 || !estimated)
        return m_firstLag;
    const auto searched = std::span(m_stack).subspan(samples + m_firstLag, m_lagCount);
    return m_firstLag + numerics::vec_argmax(searched);
}

// y(t) = x(t) - a x(t - T - s). The trace's first two periods are those from 0 ms on its axis, sample
// `zero`; the trace holds zeros where it has no samples. A trace without energy in its first period, or a
// delay of no sample, stays as it was.
void SbRemoveReverberation::RemoveReverberation(std::span<float> samples, int zero, int period)
{
    const int sampleCount = static_cast<int>(samples.size());
    if (period < 1)
        return;
    std::ranges::fill(m_trace, 0.0F);
    std::ranges::copy(samples, m_trace.begin());
    m_periods.assign(2 * static_cast<std::size_t>(period), 0.0F);
    for (int sample = std::max(zero, 0); sample < std::min(zero + 2 * period, sampleCount); ++sample)
        m_periods[static_cast<std::size_t>(sample - zero)] = samples[static_cast<std::size_t>(sample)];
    const auto first = std::span(m_periods).first(period);
    const auto second = std::span(m_periods).subspan(period, period);

    // Lag l of the correlation matches the second period at t + l with the first at t: the trace's own
    // period is T + l. At an odd period the last lag is not written: it holds 0, not what the buffer held
    // from the trace before.
    const auto lags = std::span(m_lags).first(period);
    std::ranges::fill(lags, 0.0F);
    numerics::fft_crosscorrelation(second, first, lags);
    int correction = numerics::vec_argmax(lags) - period / 2;
    if (std::abs(correction) > MostCorrection)
        correction = 0;
    const int delay = period + correction;

    const double firstEnergy = numerics::vec_sum_squares(first) / static_cast<float>(period);
    const double secondEnergy = numerics::vec_sum_squares(second) / static_cast<float>(period);
    if (delay < 1 || delay >= sampleCount || firstEnergy <= 0)
        return;
    const auto scale = static_cast<float>(std::sqrt(secondEnergy) / std::sqrt(firstEnergy));
    for (int sample = sampleCount - 1; sample >= delay; --sample)
        samples[sample] -= scale * m_trace[sample - delay];
}
