/*
 * Keeps the values for one location and one start time, and asks the card again in MoveTo when
 * either differs. Initialize must come first: it loads the card and sizes the values to the step's
 * traces. ValuesAt and ValuesFrom work into the caller's span instead.
 */
#include "steps/kit/SampledFunction.h"

#include "steps/kit/PortWarnings.h"

#include <algorithm>

bool SampledFunction::Initialize(SbProcessingStep& step, const AuxiliaryPort& port, float constant,
                                 int dimension, const QString& noFile)
{
    WarnIfUnlinked(step, port);
    if (!m_card.Load(step, port, {.NoFile = noFile}))
        return false;
    WarnIfEmpty(step, port, m_card.Get());

    m_dimension = dimension;
    m_sampling = {VelocityKind::Rms, step.SampleInterval()};
    m_location.reset();
    m_constant = constant;
    m_values.assign(step.SamplesPerTrace(), constant);
    return true;
}

bool SampledFunction::MoveTo(const SeismicTrace& trace)
{
    // Without a card each trace has the same default location, so only the first call after a
    // reset answers true.
    const VelocityLocation location = m_card ? m_card->LocationOf(trace, m_dimension) : VelocityLocation();
    const bool sameStart = !m_card || trace.Header.StartTime == m_sampling.Start;
    if (location == m_location && sameStart)
        return false;
    m_location = location;
    m_sampling.Start = trace.Header.StartTime;
    if (m_card)
        m_card->FunctionAtKeys(location, m_sampling, m_values);
    return true;
}

void SampledFunction::ValuesAt(const SeismicTrace& trace, std::span<float> values) const
{
    ValuesFrom(trace, trace.Header.StartTime, values);
}

void SampledFunction::ValuesFrom(const SeismicTrace& trace, float startMs, std::span<float> values) const
{
    // A copy, so that another start time does not disturb the axis that MoveTo compares against.
    VelocitySampling sampling = m_sampling;
    sampling.Start = startMs;
    if (m_card)
        m_card->FunctionAtKeys(m_card->LocationOf(trace, m_dimension), sampling, values);
    else
        std::ranges::fill(values, m_constant);
}
