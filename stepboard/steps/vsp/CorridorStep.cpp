#include "steps/vsp/CorridorStep.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

bool CorridorStep::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A corridor of no sample would take nothing from a trace but its full-length ones.
    m_corridorSamples = numerics::truncate_to<int>(CorridorLength / SampleInterval());
    return HoldsSamples("CorridorLength", CorridorLength, m_corridorSamples);
}

CorridorStep::Window CorridorStep::CorridorOf(const SeismicTrace& trace, int index, int traces) const
{
    const int samples = SamplesPerTrace();
    const int start =
        std::clamp(TraceAxis::Of(trace).SampleAtOrBefore(trace.Header.VspTwoWayTimeDatum), 0, samples);
    const bool fullLength = qint64{index} > qint64{traces} - NumberOfFullLengthTraces;
    return {start, fullLength ? samples - start : std::min(samples - start, m_corridorSamples)};
}

void CorridorStep::SetCmp(TraceHeaderValues& header) const
{
    header.CmpLine = LineNumber;
    header.SetValue(TraceHeaderKey::CmpLocation, static_cast<float>(LocationNumber));
}
