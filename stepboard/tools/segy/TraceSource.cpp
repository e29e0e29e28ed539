#include "tools/segy/TraceSource.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>

TraceSource::TraceSource(const SeismicRecord& record)
    : m_record(&record), m_traceCount(record.TraceCount()), m_samplesPerTrace(record.SamplesPerTrace()),
      m_sampleInterval(record.SampleInterval())
{}

TraceSource::TraceSource(SeismicData& dataset)
    : m_dataset(&dataset), m_traceCount(dataset.TracesPerRecord), m_samplesPerTrace(dataset.SamplesPerTrace),
      m_sampleInterval(dataset.SampleInterval)
{}

bool TraceSource::HasSamples() const
{
    return m_traceCount > 0 && m_samplesPerTrace > 0 && m_sampleInterval > 0 &&
           std::isfinite(m_sampleInterval);
}

void TraceSource::ForEachTrace(int first, int last,
                               const std::function<void(const SeismicTrace&)>& visit) const
{
    if (!HasSamples())
        return;
    SeismicTrace trace(m_samplesPerTrace, m_sampleInterval);
    for (int index = std::max(first, 1) - 1; index < std::min(last, m_traceCount); ++index) {
        if (m_record)
            trace = (*m_record)[index];
        else if (!m_dataset->ReadTraceAt(trace, 1, index + 1))
            return;
        trace.SetSampleCount(m_samplesPerTrace);
        visit(trace);
    }
}

int TraceSource::SampleAt(float time) const
{
    return HasSamples() ? std::clamp(numerics::truncate_to(time / m_sampleInterval), 0, m_samplesPerTrace)
                        : 0;
}

int TraceSource::SampleCountIn(const TraceWindow& window) const
{
    return std::max(SampleAt(window.EndTime) - SampleAt(window.StartTime), 0);
}

void TraceSource::ForEachTraceIn(const TraceWindow& window,
                                 const std::function<void(std::span<const double>)>& visit) const
{
    ForEachTrace(window.FirstTrace, window.LastTrace, [&](const SeismicTrace& trace) {
        visit(trace.Samples().subspan(SampleAt(window.StartTime), SampleCountIn(window)));
    });
}

double PeakMagnitude(std::span<const double> samples)
{
    double peak = 0;
    for (const double sample : samples) {
        if (IsDrawable(sample))
            peak = std::max(peak, std::abs(sample));
    }
    return peak;
}
