#include "steps/filter/SbVelocityGuidedBwFilter.h"

#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <functional>

const StepInfo SbVelocityGuidedBwFilter::Info{
    .Code = 634,
    .Title = "Velocity-Guided Butterworth Filter",
    .Help = "FilteringSteps.html#VelocityGuidedButterworthFilter",
    .Summary = "Applies Butterworth low-cut and high-cut filters inside or outside a velocity cone.",
    .MultiThread = true,
    .Details =
        "<p>The part of each trace to be filtered is extended with zero samples over which the pass "
        "forward of the filters dies away to a thousandth, and the zero-phase pass back starts from "
        "there, so that an event near the trace's end is filtered as on the trace with zeros appended.</p>",
    .SpansPanel = true,
};

void SbVelocityGuidedBwFilter::Describe(ParameterTable& table)
{
    table.Add("LinearMoveoutVelocity", LinearMoveoutVelocity, "velocity of the cone, offset units per second")
        .Above(0);
    table.Add("BulkShift", BulkShift, "time of the cone at zero offset, ms on the trace's axis");
    SbBwFilter::Describe(table);
    table.Add("FilterType", FilterType, "0 filter inside the cone (from its time on), 1 outside (before it)")
        .OneOf({Region::InsideCone, Region::OutsideCone});
}

bool SbVelocityGuidedBwFilter::InitializeJob(SeismicRecord* input, SeismicRecord* output)
{
    if (!SbBwFilter::InitializeJob(input, output))
        return false;
    // The cone of every offset starts at BulkShift or later; where that is beyond the trace, every cone is
    // held to the trace's last sample.
    const TraceAxis axis = TraceAxis::Of(InputData());
    if (!IsCopy() && BulkShift > axis.LastTime())
        WarnOnce(
            QString("%1: BulkShift %2 ms lies beyond the traces' last sample, at %3 ms, so that the cone "
                    "of every trace is held to its last sample: %4.")
                .arg(Info.Title)
                .arg(BulkShift)
                .arg(axis.LastTime())
                .arg(FilterType == Region::InsideCone
                         ? "the step filters nothing but the traces' last samples"
                         : "the step filters the whole of every trace"));
    return true;
}

// Every trace is split first, so that the parts to be filtered go through the cuts side by side. With zero
// phase each is extended with zeros over which the pass forward dies away, and the pass back starts from
// there, as on a trace with zeros appended: an event near the trace's end keeps what it rings into them.
bool SbVelocityGuidedBwFilter::ProcessRecord()
{
    // A ramp of the cone that runs beyond the trace's end runs on over zeros, as on the trace with zeros
    // appended, and is not squeezed into the samples that the trace has left. The gate ramps only where its
    // zone ends a ramp's length before the samples do, so a cone up to a ramp's length beyond the trace,
    // whose ramp still reaches into it, needs twice that.
    const int tail =
        std::max(PhaseType == Phase::Zero ? DecaySamples(4 * SamplesPerTrace()) : 0, 2 * TaperSamples + 1);
    // With both cuts, zeros before the trace take what the low cut's pass back rings before its start.
    const auto head = static_cast<std::size_t>(HeadSamples(4 * SamplesPerTrace()));
    const auto traces = static_cast<std::size_t>(Output().TraceCount());
    m_filtered.resize(std::max(m_filtered.size(), traces));
    m_kept.resize(m_filtered.size());
    m_traces.clear();
    for (std::size_t index = 0; index < traces; ++index) {
        const SeismicTrace& trace = Output()[static_cast<int>(index)];
        std::vector<float>& samples = m_filtered[index];
        samples.assign(head + trace.Samples().size() + tail, 0.0F);
        const std::span<float> own = std::span(samples).subspan(head);
        trace.GetSamples(own.first(trace.Samples().size()));
        SplitTrace(own, TraceAxis::Of(trace), trace.Header.Offset, m_kept[index]);
        m_traces.emplace_back(samples);
    }
    ApplyCuts(m_traces);
    for (std::size_t index = 0; index < traces; ++index) {
        SeismicTrace& trace = Output()[static_cast<int>(index)];
        const std::span<float> filtered = m_traces[index].subspan(head, trace.Samples().size());
        std::ranges::transform(filtered, m_kept[index], filtered.begin(), std::plus());
        trace.SetSamples(filtered);
    }
    return true;
}

void SbVelocityGuidedBwFilter::SplitTrace(std::span<float> samples, const TraceAxis& axis, float offset,
                                          std::vector<float>& kept) const
{
    const float coneTime = std::abs(offset) / LinearMoveoutVelocity * 1000 + BulkShift;
    // Held to the samples and the zeros after them, so that a cone just beyond the trace's end ramps as on
    // the trace with zeros appended.
    const int cone = std::clamp(axis.SampleAtOrBefore(coneTime), 0, static_cast<int>(samples.size()));

    kept.assign(samples.begin(), samples.end());
    if (FilterType == Region::InsideCone)
        m_gate.Apply(samples, 0, cone);
    else
        m_gate.Apply(samples, cone, static_cast<int>(samples.size()));
    std::ranges::transform(kept, samples, kept.begin(), std::minus());
}
