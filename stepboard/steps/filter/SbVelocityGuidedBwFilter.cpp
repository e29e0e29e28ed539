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
    table.Add("LinearMoveoutVelocity", LinearMoveoutVelocity,
              "velocity of the cone, offset units per second");
    table.Add("BulkShift", BulkShift, "time of the cone at zero offset, ms");
    SbBwFilter::Describe(table);
    table.Add("FilterType", FilterType, "0 filter inside the cone (from its time on), 1 outside (before it)");
}

bool SbVelocityGuidedBwFilter::InitializeJob(SeismicRecord* input, SeismicRecord* output)
{
    return IsPositive("LinearMoveoutVelocity", LinearMoveoutVelocity) &&
           SbBwFilter::InitializeJob(input, output);
}

bool SbVelocityGuidedBwFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        SplitTrace(samples, trace.Header.Offset);
        ApplyCuts(samples);
        std::ranges::transform(samples, m_kept, samples.begin(), std::plus());
    });
}

void SbVelocityGuidedBwFilter::SplitTrace(std::span<float> samples, float offset)
{
    const float coneTime = std::abs(offset) / LinearMoveoutVelocity * 1000 + BulkShift;
    const int cone = SampleInTrace(coneTime, SampleInterval(), SamplesPerTrace());

    m_kept.assign(samples.begin(), samples.end());
    if (FilterType == Region::InsideCone)
        m_gate.Apply(samples, 0, cone);
    else
        m_gate.Apply(samples, cone, SamplesPerTrace());
    std::ranges::transform(m_kept, samples, m_kept.begin(), std::minus());
}
