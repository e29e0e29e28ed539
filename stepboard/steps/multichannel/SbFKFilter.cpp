#include "steps/multichannel/SbFKFilter.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"

#include <algorithm>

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
    const int wavenumbers = numerics::pfa_valid_length_even(std::max(traces, TracesPerRecord()));
    if (wavenumbers < traces)
        return Refuse("a record has too many traces for the transform");

    FkPanel panel(Input(), m_timeLength, wavenumbers, DoAGC ? m_agcSamples : 0);
    if (UsePositiveK)
        RejectPositiveWavenumbers(panel);
    else if (UseNegativeK)
        RejectNegativeWavenumbers(panel);
    else
        ApplyFKMuteMask(panel);
    panel.Store(Output());
    return true;
}

void SbFKFilter::RejectPositiveWavenumbers(FkPanel& panel) const
{
    const std::vector<float> zeros(panel.MaskLength(), 0.0F);
    for (int column = 0; column <= panel.Wavenumbers() / 2; ++column)
        panel.ApplyMask(column, zeros);
}

void SbFKFilter::RejectNegativeWavenumbers(FkPanel& panel) const
{
    const std::vector<float> zeros(panel.MaskLength(), 0.0F);
    for (int column = panel.Wavenumbers() / 2; column < panel.Wavenumbers(); ++column)
        panel.ApplyMask(column, zeros);
}

void SbFKFilter::ApplyFKMuteMask(FkPanel& panel) const
{
    const int wavenumbers = panel.Wavenumbers();
    const float wavenumberStep = 1 / (static_cast<float>(wavenumbers) * m_traceSpacing);
    std::vector<float> mask(panel.MaskLength());
    for (int column = 0; column < wavenumbers; ++column) {
        const int index = column <= wavenumbers / 2 ? column : column - wavenumbers;
        const OutlineWindow window =
            m_card->FkMuteAtTrace(Input(), column, static_cast<float>(index) * wavenumberStep);
        const int last =
            std::min(numerics::truncate_to(window.Bottom / m_frequencyStep), panel.MaskLength() - 1);
        const int first = std::min(numerics::truncate_to(window.Top / m_frequencyStep), last);
        BuildFrequencyMask(first, last, TaperLength, FilterType == Zone::Pass, mask);
        panel.ApplyMask(column, mask);
    }
}
