#include "steps/filter/SbQuadratureFilter.h"

#include "steps/kit/TraceAxis.h"

#include <algorithm>

const StepInfo SbQuadratureFilter::Info{
    .Code = 622,
    .Title = "Quadrature Filter",
    .Help = "FilteringSteps.html#QuadratureFilter",
    .Summary = "Cuts a time window out of every trace and advances its phase by 90 degrees; the window's "
               "first sample keeps its time, which becomes the trace's start time.",
    .MultiThread = true,
};

void SbQuadratureFilter::Describe(ParameterTable& table)
{
    table.Add("ProcessingStartTime", ProcessingStartTime,
              "start of the window and of the output, ms on the trace's axis");
    table.Add("ProcessingEndTime", ProcessingEndTime, "end of the window, ms on the trace's axis")
        .Above("ProcessingStartTime")
        .Needs("at least one sample interval after ProcessingStartTime, and within the trace");
}

bool SbQuadratureFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const TraceAxis axis = TraceAxis::Of(InputData());
    const float start = std::max(ProcessingStartTime, axis.Start);
    const float end = std::min(ProcessingEndTime, axis.Start + InputData().RecordLength());
    m_window = axis.Between(start, end);
    m_startTime = start;
    if (!HoldsSamples(QString("the processing window from %1 to %2 ms").arg(start).arg(end), m_window.Length))
        return false;

    m_samples.resize(m_window.Length);
    m_filter = SpectralFilter(m_window.Length);
    // Zero frequency and Nyquist have no phase to turn.
    m_response.assign(m_filter.BinCount(), {0, -1});
    m_response.front() = m_response.back() = 0;

    SeismicData& output = DescribeOutput();
    output.SetSamplesPerTrace(m_window.Length);
    output.StartValue = axis.TimeOfSample(m_window.Start);
    SetOutputRule(OutputRule::Shaped);
    return true;
}

bool SbQuadratureFilter::ProcessRecord()
{
    // The same times of a trace of another delay; what it does not hold is 0.
    for (const SeismicTrace& trace : Input()) {
        const TraceAxis axis = TraceAxis::Of(trace);
        const int first = axis.SampleAtOrBefore(m_startTime);
        GetWindowSamples(trace, first, std::span(m_samples));
        m_filter.Apply(m_response, m_samples);

        SeismicTrace& quadrature = Output().AddTrace();
        quadrature.CopyHeader(trace);
        quadrature.Header.StartTime = axis.TimeOfSample(first);
        quadrature.SetSamples(m_samples);
    }
    return true;
}
