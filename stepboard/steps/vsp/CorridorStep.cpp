#include "steps/vsp/CorridorStep.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>

bool CorridorStep::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A corridor of no sample would take nothing from a trace but its full-length ones.
    m_corridorSamples = numerics::truncate_to<int>(CorridorLength / SampleInterval());
    return HoldsSamples("CorridorLength", CorridorLength, m_corridorSamples);
}

CorridorStep::Window CorridorStep::CorridorOf(const SeismicTrace& trace, int index, int traces) const
{
    // A corridor that starts before the trace's first sample is cut there, not moved onto it.
    const qint64 samples = SamplesPerTrace();
    const qint64 first = TraceAxis::Of(trace).SampleAtOrBefore(trace.Header.VspTwoWayTimeDatum);
    const qint64 start = std::clamp<qint64>(first, 0, samples);
    const bool fullLength = qint64{index} > qint64{traces} - NumberOfFullLengthTraces;
    const qint64 end = fullLength ? samples : std::clamp<qint64>(first + m_corridorSamples, start, samples);
    return {static_cast<int>(start), static_cast<int>(end - start)};
}

void CorridorStep::SetCmp(TraceHeaderValues& header) const
{
    header.CmpLine = LineNumber;
    header.SetValue(TraceHeaderKey::CmpLocation, static_cast<float>(LocationNumber));
}
