/*
 * Cuts one time window out of the traces and turns its phase in the frequency domain. The window
 * is worked out in ProcessingSpan alone, so the objection, the description of the output and the
 * job's buffers all follow the same rule. InitializeJob fixes the window's length, start time and
 * response; ProcessRecord then finds that start time again on each trace and writes a new, shorter
 * or equal trace to the output.
 */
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
    .Details = "<p>The window is held to the trace, and its quadrature is taken over the window alone: a "
               "window that the trace's end cuts short holds, and is transformed over, only the samples that "
               "the trace holds in it.</p>\n"
               "<p>A 25 Hz Ricker wavelet at 400 ms on a trace of 1 s at 2 ms comes out at the defaults with "
               "its phase at 90 degrees where its envelope peaks, the same within 0.5 degrees at 1 ms, for "
               "wavelets of 20 and 30 Hz and with the wavelet at 440 ms.</p>",
    .SpansPanel = true,
};

void SbQuadratureFilter::Describe(ParameterTable& table)
{
    table
        .Add("ProcessingStartTime", ProcessingStartTime,
             "start of the window and of the output, ms on the trace's axis; any time, the window being "
             "held to the trace and refused where it holds no sample of it")
        .InTrace();
    table
        .Add(
            "ProcessingEndTime", ProcessingEndTime,
            "end of the window, ms on the trace's axis; the window ends before the sample at or before it: 2000 holds traces of 2 ms from 0 to 1998 ms whole, 1998 leaves out their last sample")
        .Above("ProcessingStartTime")
        .Needs("at least one sample interval after ProcessingStartTime, and within the trace");
}

TraceAxis::Span SbQuadratureFilter::ProcessingSpan(const DatasetDescription& input) const
{
    return TraceAxis::Of(input).Hold(ProcessingStartTime, ProcessingEndTime);
}

TimeWindow SbQuadratureFilter::ProcessingWindow(const DatasetDescription& input) const
{
    return ProcessingSpan(input).Samples;
}

// An empty text means no objection. Refusing an empty window here keeps InitializeJob from being
// asked for a transform of no samples.
QString SbQuadratureFilter::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis::Span span = ProcessingSpan(input);
    return span.Samples.IsEmpty() ? TraceAxis::ProcessingWindowText(span) + " holds no samples" : QString();
}

// The window, whose first sample keeps its time.
bool SbQuadratureFilter::DescribeGiven(DatasetDescription& data) const
{
    // Taken before data is changed: the window depends on the start and length that the next lines
    // overwrite. With 2 ms samples from 0, a window from 100 ms begins at sample 50.
    const TimeWindow window = ProcessingWindow(data);
    data.StartValue = TraceAxis::Of(data).TimeOfSample(window.Start);
    data.SamplesPerTrace = window.Length;
    return true;
}

bool SbQuadratureFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_window = ProcessingWindow(InputData());
    // Kept as a time, not a sample number, because the same time falls on another sample in a
    // trace with another delay.
    m_startTime = ProcessingSpan(InputData()).Start;
    m_samples.resize(m_window.Length);
    // The quadrature of an event reaches far beyond it, falling as the inverse of the time: over twice the
    // window, what reaches past one end is a window's length from the other when it comes round.
    m_filter = SpectralFilter(2 * std::ptrdiff_t{m_window.Length});
    // Zero frequency and Nyquist have no phase to turn.
    m_response.assign(m_filter.BinCount(), {0, -1});
    // The other bins keep their amplitude, since their factor has magnitude 1. A real trace's
    // values at these two bins are real, and a quarter turn would make them imaginary.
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
        // For a start of 100 ms at 2 ms sampling, a trace that begins at 0 gives sample 50 and one
        // that begins at 40 ms gives sample 30.
        const int first = axis.SampleAtOrBefore(m_startTime);
        GetWindowSamples(trace, first, std::span(m_samples));
        m_filter.Apply(m_response, m_samples);

        SeismicTrace& quadrature = Output().AddTrace();
        quadrature.CopyHeader(trace);
        // Set after CopyHeader, which would otherwise put the input's start time back. It is the
        // sample's own time: a trace that begins at 1 ms has no sample at 100 ms, so its output
        // starts at 99 ms.
        quadrature.Header.StartTime = axis.TimeOfSample(first);
        quadrature.SetSamples(m_samples);
    }
    return true;
}
