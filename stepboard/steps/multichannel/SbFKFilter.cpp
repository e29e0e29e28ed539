#include "steps/multichannel/SbFKFilter.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/Smoothing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using numerics::Along;
using numerics::complex;

const StepInfo SbFKFilter::Info{
    .Code = 603,
    .Title = "Apply F-K Filter",
    .Help = "FilteringSteps.html#ApplyFKFilter",
    .Summary = "Rejects or passes a zone of the F-K spectrum of a record, or one half of its wavenumbers.",
    .MultiThread = true,
};

SbFKFilter::SbFKFilter() : SbProcessingStep(Info) { FkMutePort.InUse = true; }

void SbFKFilter::Describe(ParameterTable& table)
{
    table.Add("UseFKMute", FkMutePort, "reject or pass the polygon of the linked FK mute card");
    table.Add("UsePositiveK", UsePositiveK, "remove the positive wavenumbers");
    table.Add("UseNegativeK", UseNegativeK, "remove the negative wavenumbers");
    table.Add("TraceSpacing", TraceSpacing, "trace spacing, m or ft");
    table.Add("TaperLength", TaperLength, "length of each ramp of the mask, frequency samples");
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "non-zero: TraceSpacing; 0: the group interval");
    table.Add("FilterType", FilterType, "0 reject the zone, 1 pass it");
    table.Add("TaperType", TaperType,
              "0 Hanning, 1 Blackman, 2 Hamming, 3 none; the ramps are raised cosines");
    table.Add("DoAGC", DoAGC, "apply an AGC before the filter and remove it afterwards");
    table.Add("AgcLength", AgcLength, "AGC operator length, ms");
}

bool SbFKFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const bool polygon = !UsePositiveK && !UseNegativeK;
    if (polygon) {
        static constexpr const char* noCard =
            "FK Filter step requires an FK mute file. Please select the appropriate FK mute file.";
        AuxiliaryPort port = FkMutePort;
        port.InUse = true;
        if (!m_card.Load(*this, port) || (!m_card && !Fail(noCard)))
            return false;
        if (m_card->FunctionCount() < 1)
            return Refuse("the FK mute card holds no function");
    }
    if (!IsAtLeast("TaperLength", TaperLength, 0))
        return false;

    m_traceSpacing = SpecifyTraceSpacing != 0 ? TraceSpacing : InputData().GroupInterval;
    if (m_traceSpacing == 0)
        m_traceSpacing = 1;
    m_timeLength = numerics::pfa_valid_length_even(SamplesPerTrace());
    if (m_timeLength < SamplesPerTrace())
        return Refuse("the traces are too long for the transform");
    m_frequencyStep = 1 / (static_cast<float>(m_timeLength) * SampleInterval() / 1000);
    m_agcSamples = numerics::truncate_to(AgcLength / SampleInterval());
    if (DoAGC && m_agcSamples < 2)
        return Refuse("AgcLength is shorter than two samples");
    return true;
}

bool SbFKFilter::ProcessRecord()
{
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    const int wavenumbers = numerics::pfa_valid_length_even(std::max(traces, TracesPerRecord()));
    if (wavenumbers < traces)
        return Refuse("a record has too many traces for the transform");

    Panel panel(m_timeLength, wavenumbers);
    numerics::WorkArray<float, 2> gains(samples, traces);
    std::vector<float> buffer(samples);
    for (int trace = 0; trace < traces; ++trace) {
        Input()[trace].GetSamples(buffer);
        if (DoAGC) {
            numerics::running_abs_mean(buffer, m_agcSamples, m_agcSamples, gains[trace]);
            std::ranges::transform(buffer, gains[trace], buffer.begin(), std::multiplies());
        }
        std::ranges::transform(buffer, panel[trace].begin(), [](float sample) { return complex(sample); });
    }

    for (const Along direction : {Along::Rows, Along::Columns})
        numerics::pfa_2d_complex(1, direction, panel);
    if (UsePositiveK)
        RejectPositiveWavenumbers(panel);
    else if (UseNegativeK)
        RejectNegativeWavenumbers(panel);
    else
        ApplyFKMuteMask(panel);
    for (const Along direction : {Along::Columns, Along::Rows})
        numerics::pfa_2d_complex(-1, direction, panel);
    numerics::pfa_scale(panel.span());

    for (int trace = 0; trace < traces; ++trace) {
        std::ranges::transform(panel[trace].first(samples), buffer.begin(),
                               [](complex value) { return value.real(); });
        if (DoAGC) {
            for (int sample = 0; sample < samples; ++sample) {
                const float gain = gains[trace][sample];
                buffer[sample] = gain == 0 ? 0 : buffer[sample] / gain;
            }
        }
        Output()[trace].SetSamples(buffer);
    }
    return true;
}

// Scales the positive frequencies of a wavenumber by the mask, and the negative frequencies of the
// opposite wavenumber, which mirror them in the spectrum of real traces, alike. Nyquist is left alone.
void SbFKFilter::ApplyMask(Panel& panel, int column, std::span<const float> mask) const
{
    const int wavenumbers = panel.rows();
    const int mirror = (wavenumbers - column) % wavenumbers;
    for (int row = 0; row < m_timeLength / 2; ++row) {
        panel[column][row] *= mask[row];
        panel[mirror][(m_timeLength - row) % m_timeLength] *= mask[row];
    }
}

void SbFKFilter::RejectPositiveWavenumbers(Panel& panel) const
{
    const std::vector<float> zeros(m_timeLength / 2, 0.0F);
    for (int column = 0; column <= panel.rows() / 2; ++column)
        ApplyMask(panel, column, zeros);
}

void SbFKFilter::RejectNegativeWavenumbers(Panel& panel) const
{
    const std::vector<float> zeros(m_timeLength / 2, 0.0F);
    for (int column = panel.rows() / 2; column < panel.rows(); ++column)
        ApplyMask(panel, column, zeros);
}

void SbFKFilter::ApplyFKMuteMask(Panel& panel) const
{
    const int wavenumbers = panel.rows();
    const float wavenumberStep = 1 / (static_cast<float>(wavenumbers) * m_traceSpacing);
    std::vector<float> mask(m_timeLength / 2);
    for (int column = 0; column < wavenumbers; ++column) {
        const int index = column <= wavenumbers / 2 ? column : column - wavenumbers;
        const OutlineWindow window =
            m_card->FkMuteAtTrace(Input(), column, static_cast<float>(index) * wavenumberStep);
        const int last =
            std::min(numerics::truncate_to(window.Bottom / m_frequencyStep), m_timeLength / 2 - 1);
        const int first = std::min(numerics::truncate_to(window.Top / m_frequencyStep), last);
        BuildFrequencyMask(first, last, mask);
        ApplyMask(panel, column, mask);
    }
}

// 1 outside first .. last and 0 inside, with raised-cosine ramps of TaperLength samples centred on the
// two ends; the pass filter takes 1 minus that.
void SbFKFilter::BuildFrequencyMask(int first, int last, std::span<float> mask) const
{
    const int count = static_cast<int>(mask.size());
    std::ranges::fill(mask, 1.0F);
    const int half = TaperLength / 2;
    const int fallStart = std::max(first - half, 0);
    const int riseCandidate = last - half + TaperLength > count ? count - TaperLength - 1 : last - half;
    const int riseStart = std::max(fallStart, riseCandidate);
    const int width = std::max(1, std::min(riseStart - fallStart, TaperLength));
    const auto put = [&](int index, float value) {
        if (index >= 0 && index < count)
            mask[index] = value;
    };
    for (int i = 0; i <= width; ++i) {
        const auto rise = static_cast<float>((1 - std::cos(std::numbers::pi * i / width)) / 2);
        put(fallStart + i, 1 - rise);
        put(riseStart + i, rise);
    }
    for (int index = fallStart + width; index <= riseStart; ++index)
        put(index, 0);
    if (FilterType == Zone::Pass)
        std::ranges::transform(mask, mask.begin(), [](float value) { return 1 - value; });
}
