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

// Every trace is split first, so that the parts to be filtered go through the cuts side by side.
bool SbVelocityGuidedBwFilter::ProcessRecord()
{
    const auto traces = static_cast<std::size_t>(Output().TraceCount());
    m_filtered.resize(std::max(m_filtered.size(), traces));
    m_kept.resize(m_filtered.size());
    m_traces.clear();
    for (std::size_t index = 0; index < traces; ++index) {
        const SeismicTrace& trace = Output()[static_cast<int>(index)];
        std::vector<float>& samples = m_filtered[index];
        samples.resize(trace.Samples().size());
        trace.GetSamples(samples);
        SplitTrace(samples, TraceAxis::Of(trace), trace.Header.Offset, m_kept[index]);
        m_traces.emplace_back(samples);
    }
    ApplyCuts(m_traces);
    for (std::size_t index = 0; index < traces; ++index) {
        std::ranges::transform(m_traces[index], m_kept[index], m_traces[index].begin(), std::plus());
        Output()[static_cast<int>(index)].SetSamples(m_traces[index]);
    }
    return true;
}

void SbVelocityGuidedBwFilter::SplitTrace(std::span<float> samples, const TraceAxis& axis, float offset,
                                          std::vector<float>& kept) const
{
    const float coneTime = std::abs(offset) / LinearMoveoutVelocity * 1000 + BulkShift;
    const int cone = axis.SampleInTrace(coneTime);

    kept.assign(samples.begin(), samples.end());
    if (FilterType == Region::InsideCone)
        m_gate.Apply(samples, 0, cone);
    else
        m_gate.Apply(samples, cone, SamplesPerTrace());
    std::ranges::transform(kept, samples, kept.begin(), std::minus());
}
