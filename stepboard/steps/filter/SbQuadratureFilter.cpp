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

std::pair<float, float> SbQuadratureFilter::WindowTimes(const DatasetDescription& input) const
{
    return {std::max(ProcessingStartTime, input.StartValue),
            std::min(ProcessingEndTime, input.StartValue + input.RecordLength())};
}

TimeWindow SbQuadratureFilter::ProcessingWindow(const DatasetDescription& input) const
{
    const auto [start, end] = WindowTimes(input);
    return TraceAxis::Of(input).Between(start, end);
}

QString SbQuadratureFilter::InputObjection(const DatasetDescription& input) const
{
    if (!ProcessingWindow(input).IsEmpty())
        return {};
    const auto [start, end] = WindowTimes(input);
    return QString("the processing window from %1 to %2 ms holds no samples").arg(start).arg(end);
}

// The window, whose first sample keeps its time.
bool SbQuadratureFilter::DescribeGiven(DatasetDescription& data) const
{
    const TimeWindow window = ProcessingWindow(data);
    data.StartValue = TraceAxis::Of(data).TimeOfSample(window.Start);
    data.SamplesPerTrace = window.Length;
    return true;
}

bool SbQuadratureFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_window = ProcessingWindow(InputData());
    m_startTime = WindowTimes(InputData()).first;
    m_samples.resize(m_window.Length);
    m_filter = SpectralFilter(m_window.Length);
    // Zero frequency and Nyquist have no phase to turn.
    m_response.assign(m_filter.BinCount(), {0, -1});
    m_response.front() = m_response.back() = 0;

    DescribeOutput();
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
