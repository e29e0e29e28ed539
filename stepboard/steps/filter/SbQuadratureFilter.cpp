#include "steps/filter/SbQuadratureFilter.h"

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
    table.Add("ProcessingStartTime", ProcessingStartTime, "start of the window and of the output, ms");
    table.Add("ProcessingEndTime", ProcessingEndTime, "end of the window, ms")
        .Above("ProcessingStartTime")
        .Needs("at least one sample interval after ProcessingStartTime, and within the trace");
}

TimeWindow SbQuadratureFilter::ProcessingWindow(const DatasetDescription& input) const
{
    const float start = std::max(ProcessingStartTime, 0.0F);
    const float end = std::min(ProcessingEndTime, input.RecordLength());
    return TimeWindow::Between(start, end, input.SampleInterval, input.SamplesPerTrace);
}

QString SbQuadratureFilter::InputObjection(const DatasetDescription& input) const
{
    if (!ProcessingWindow(input).IsEmpty())
        return {};
    return QString("the processing window from %1 to %2 ms holds no samples")
        .arg(std::max(ProcessingStartTime, 0.0F))
        .arg(std::min(ProcessingEndTime, input.RecordLength()));
}

// The window, whose first sample keeps its time.
bool SbQuadratureFilter::DescribeGiven(DatasetDescription& data) const
{
    const TimeWindow window = ProcessingWindow(data);
    data.StartValue = window.StartTime(data.StartValue, data.SampleInterval);
    data.SamplesPerTrace = window.Length;
    return true;
}

bool SbQuadratureFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_window = ProcessingWindow(InputData());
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
    for (const SeismicTrace& trace : Input()) {
        trace.GetSampleRange(m_samples, m_window.Start);
        m_filter.Apply(m_response, m_samples);

        SeismicTrace& quadrature = Output().AddTrace();
        quadrature.CopyHeader(trace);
        quadrature.Header.StartTime = m_window.StartTime(trace.Header.StartTime, SampleInterval());
        quadrature.SetSamples(m_samples);
    }
    return true;
}
