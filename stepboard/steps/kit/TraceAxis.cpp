#include "steps/kit/TraceAxis.h"

#include "numerics/CheckedConversion.h"
#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Samples from the first, in single precision as the times are held.
float SamplesFromFirst(const TraceAxis& axis, float time) { return (time - axis.Start) / axis.Interval; }

TimeWindow Cut(std::int64_t start, std::int64_t end, int samples)
{
    start = std::clamp<std::int64_t>(start, 0, samples);
    end = std::clamp<std::int64_t>(end, start, samples);
    return {static_cast<int>(start), static_cast<int>(end - start)};
}

} // namespace

TraceAxis TraceAxis::Of(const SeismicTrace& trace) { return Of(trace.Header, trace.SampleCount()); }

TraceAxis TraceAxis::Of(const TraceHeaderValues& header, int samples)
{
    return {.Start = header.StartTime, .Interval = header.SampleInterval, .Samples = samples};
}

TraceAxis TraceAxis::Of(const DatasetDescription& data)
{
    return {.Start = data.StartValue, .Interval = data.SampleInterval, .Samples = data.SamplesPerTrace};
}

int TraceAxis::SampleAtOrBefore(float time) const
{
    return numerics::truncate_to(std::floor(SamplesFromFirst(*this, time)));
}

int TraceAxis::SampleAtOrAfter(float time) const
{
    return numerics::truncate_to(std::ceil(SamplesFromFirst(*this, time)));
}

int TraceAxis::NearestSample(float time) const { return numerics::round_to(SamplesFromFirst(*this, time)); }

int TraceAxis::SampleInTrace(float time) const { return std::clamp(SampleAtOrBefore(time), 0, Samples - 1); }

TimeWindow TraceAxis::Between(float startTime, float stopTime) const
{
    return Cut(SampleAtOrBefore(startTime), SampleAtOrBefore(stopTime), Samples);
}

TimeWindow TraceAxis::From(float startTime, int samples) const
{
    const std::int64_t first = SampleAtOrBefore(startTime);
    return Cut(first, first + samples, Samples);
}

TraceAxis TraceAxis::Window(int first, int samples) const
{
    return {.Start = TimeOfSample(first), .Interval = Interval, .Samples = samples};
}

QString TraceAxis::ReachText() const
{
    return QString("from %1 to %2 ms, the input's first and last samples")
        .arg(static_cast<double>(Start), 0, 'g', 7)
        .arg(static_cast<double>(LastTime()), 0, 'g', 7);
}

QString RecordAxisObjection(const SeismicRecord& record)
{
    std::vector<const SeismicTrace*> live;
    for (const SeismicTrace& trace : record) {
        if (!trace.IsDead())
            live.push_back(&trace);
    }
    return GroupAxisObjection(record.RecordNumber, live);
}

QString GroupAxisObjection(int recordNumber, std::span<const SeismicTrace* const> traces)
{
    if (traces.empty())
        return {};
    const SeismicTrace& first = *traces.front();
    const auto apart = std::ranges::find_if(traces, [&first](const SeismicTrace* trace) {
        return trace->Header.StartTime != first.Header.StartTime ||
               trace->Header.SampleInterval != first.Header.SampleInterval;
    });
    if (apart == traces.end())
        return {};
    const auto axisText = [](const SeismicTrace& trace) {
        return QString("from %1 ms at %2 ms a sample")
            .arg(static_cast<double>(trace.Header.StartTime), 0, 'g', 7)
            .arg(static_cast<double>(trace.Header.SampleInterval), 0, 'g', 7);
    };
    return QString("record %1 holds traces of different delays or intervals, %2 and %3; its traces are "
                   "combined sample by sample, so they must share one delay and one interval")
        .arg(recordNumber)
        .arg(axisText(first), axisText(**apart));
}
