#include "steps/multichannel/SbFKFilter.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "steps/kit/TraceAxis.h"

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
    table.Add("TaperLength", TaperLength, "length of each ramp of the mask, frequency samples")
        .AtLeast(0)
        .Count();
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "non-zero: TraceSpacing; 0: the group interval");
    table.Add("FilterType", FilterType, "0 reject the zone, 1 pass it").OneOf({Zone::Reject, Zone::Pass});
    DescribeTaperAndAgc(table, TaperType, DoAGC, AgcLength);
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

    m_traceSpacing = SpecifyTraceSpacing != 0 ? TraceSpacing : InputData().GroupInterval;
    if (m_traceSpacing == 0)
        m_traceSpacing = 1;
    const QString problem = FkTimeAxis::Shape(SamplesPerTrace(), SampleInterval(), DoAGC, AgcLength, m_axis);
    return problem.isEmpty() || Refuse(problem);
}

bool SbFKFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const int traces = Input().TraceCount();
    const int wavenumbers = numerics::pfa_valid_length_even(std::max(traces, TracesPerRecord()));
    if (wavenumbers < traces)
        return Refuse("a record has too many traces for the transform");

    FkPanel panel(Input(), m_axis.Length, wavenumbers, m_axis.AgcSamples);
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
            std::min(numerics::truncate_to(window.Bottom / m_axis.FrequencyStep), panel.MaskLength() - 1);
        const int first = std::min(numerics::truncate_to(window.Top / m_axis.FrequencyStep), last);
        BuildFrequencyMask(first, last, TaperLength, FilterType == Zone::Pass, mask);
        panel.ApplyMask(column, mask);
    }
}
