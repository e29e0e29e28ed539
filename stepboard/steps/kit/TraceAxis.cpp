/*
 * Converts between times and sample numbers on an axis taken from a trace, a header or a dataset
 * description. The single-precision conversions share one division and differ in their rounding;
 * windows are built from them and clamped to the trace. On top of these stand the copying of
 * samples into buffers, the texts that refuse an empty processing window, and the check that
 * traces to be combined share one delay and one interval.
 */
#include "steps/kit/TraceAxis.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Samples from the first, in single precision as the times are held.
float SamplesFromFirst(const TraceAxis& axis, float time) { return (time - axis.Start) / axis.Interval; }

// Sample numbers are formed in 64 bits, so a far-off first sample cannot overflow. A window of
// five from sample -3 gets three zeros, then samples 0 and 1.
template <class Sample>
void CopyWindow(const SeismicTrace& trace, int first, std::span<Sample> window)
{
    const std::span<const double> samples = trace.Samples();
    const auto count = static_cast<std::int64_t>(window.size());
    for (std::int64_t index = 0; index < count; ++index) {
        const std::int64_t at = first + index;
        window[index] = at >= 0 && at < static_cast<std::int64_t>(samples.size())
                            ? static_cast<Sample>(samples[at])
                            : Sample{0};
    }
}

// Returns the time of the sample found, not the time asked for: on a trace from -100 ms at 4 ms, 1
// ms lies at 25.25, so the copy begins at sample 25 and the result is 0 ms.
template <class Sample>
float Cut(const SeismicTrace& trace, float startTime, std::span<Sample> window)
{
    const TraceAxis axis = TraceAxis::Of(trace);
    const int first = axis.SampleAtOrBefore(startTime);
    CopyWindow(trace, first, window);
    return axis.TimeOfSample(first);
}

// Both ends are held to the trace and the end to no less than the start, so a window outside the
// trace or with its times reversed comes out empty.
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
    // The floor matters before the first sample: on a trace from 100 ms at 4 ms, 98 ms lies at
    // -0.5 and gives -1, where SampleTowardFirst gives 0.
    return numerics::truncate_to(std::floor(SamplesFromFirst(*this, time)));
}

int TraceAxis::SampleTowardFirst(float time) const
{
    return numerics::truncate_to(SamplesFromFirst(*this, time));
}

int TraceAxis::SampleAtOrAfter(float time) const
{
    return numerics::truncate_to(std::ceil(SamplesFromFirst(*this, time)));
}

int TraceAxis::NearestSample(float time) const { return numerics::round_to(SamplesFromFirst(*this, time)); }

// Without samples the upper bound would be -1, below the lower one, which std::clamp does not
// allow.
int TraceAxis::SampleInTrace(float time) const { return std::clamp(SampleAtOrBefore(time), 0, Samples - 1); }

// Works in samples counted from 0 ms and shifts back at the end. On a trace from 400 ms at 4 ms,
// sample 200 has a vertical of 300; a horizontal of 400 gives 500, which is sample 400 of the
// trace.
int TraceAxis::HyperbolicArrival(int zeroOffsetSample, float offset, float velocity) const
{
    const float beforeFirst = Start / Interval; // Samples from 0 ms to the first.
    const float vertical = static_cast<float>(zeroOffsetSample) + beforeFirst;
    // Written as a negation so that a NaN, as 0 / 0 from a zero start and interval gives, also
    // returns here.
    if (!(vertical >= 0))
        return zeroOffsetSample;
    const float horizontal = offset * 1000 / (Interval * velocity);
    // The floor comes after the shift, since a delay that is no multiple of the interval leaves a
    // fraction in it.
    return numerics::truncate_to(
        std::floor(std::sqrt(vertical * vertical + horizontal * horizontal) - beforeFirst));
}

TimeWindow TraceAxis::Between(float startTime, float stopTime) const
{
    return Cut(SampleAtOrBefore(startTime), SampleAtOrBefore(stopTime), Samples);
}

TimeWindow TraceAxis::From(float startTime, int samples) const
{
    // Held in 64 bits so that adding the count cannot overflow.
    const std::int64_t first = SampleAtOrBefore(startTime);
    return Cut(first, first + samples, Samples);
}

TraceAxis::Span TraceAxis::Hold(float startTime, float stopTime) const
{
    const float start = std::max(startTime, Start);
    // The end lies one interval past the last sample because the stop is exclusive. With 500
    // samples at 4 ms from 0 it is 2000 ms; holding the stop to the last sample's 1996 ms would
    // lose that sample. A window wholly outside leaves the start at or after the stop, which
    // Between turns into an empty one.
    const float stop = std::min(stopTime, Start + static_cast<float>(Samples) * Interval);
    return {.Start = start,
            .Stop = stop,
            .Samples = Between(start, stop),
            .GivenStart = startTime,
            .GivenStop = stopTime};
}

QString TraceAxis::ProcessingWindowText(const Span& span)
{
    QString text = QString("the processing window from ProcessingStartTime %1 ms to ProcessingEndTime %2 ms")
                       .arg(span.GivenStart)
                       .arg(span.GivenStop);
    // A window given in forward order that is empty once held lies wholly outside. For 3000 to
    // 4000 ms on traces ending at 2000 ms, the held stop is the traces' end; for -500 to -100 ms
    // on traces from 0, the held start is their start. Otherwise the held times are named only if
    // they differ from those given.
    if (span.Start >= span.Stop && span.GivenStart < span.GivenStop)
        text += span.GivenStart >= span.Stop
                    ? QString(", after the traces' end at %1 ms,").arg(span.Stop)
                    : QString(", before the traces' start at %1 ms,").arg(span.Start);
    else if (span.Start != span.GivenStart || span.Stop != span.GivenStop)
        text += QString(", held to the traces from %1 to %2 ms,").arg(span.Start).arg(span.Stop);
    return text;
}

QString TraceAxis::EmptyWindowObjection(const Span& span)
{
    // The count of samples decides, not the times: 101 to 103 ms at 4 ms from 0 both fall on
    // sample 25, so the window is empty although it has a duration.
    return span.Samples.IsEmpty() ? QString("%1 holds no samples").arg(ProcessingWindowText(span))
                                  : QString();
}

QString TraceAxis::EmptyWindowObjection(const DatasetDescription& input, float startTime, float stopTime)
{
    return EmptyWindowObjection(Of(input).Hold(startTime, stopTime));
}

bool TraceAxis::DescribeWindow(DatasetDescription& data, float startTime, float stopTime)
{
    const TraceAxis axis = Of(data);
    const TimeWindow window = axis.Hold(startTime, stopTime).Samples;
    if (window.IsEmpty())
        return false;
    data.SamplesPerTrace = window.Length;
    // The axis is a copy taken before the description changes. The new start is the time of the
    // first sample kept, so a window from 101 ms at 4 ms from 0 is described as starting at 100
    // ms.
    data.StartValue = axis.TimeOfSample(window.Start);
    return true;
}

TraceAxis TraceAxis::Window(int first, int samples) const
{
    return {.Start = TimeOfSample(first), .Interval = Interval, .Samples = samples};
}

QString TraceAxis::ReachText() const
{
    return ParameterTable::Trace{.Interval = Interval, .Samples = Samples, .Start = Start}.ReachText();
}

void GetWindowSamples(const SeismicTrace& trace, int first, std::span<float> window)
{
    CopyWindow(trace, first, window);
}

void GetWindowSamples(const SeismicTrace& trace, int first, std::span<double> window)
{
    CopyWindow(trace, first, window);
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

// Tracks the least and greatest delay and interval, and compares them exactly, without a
// tolerance. Differing delays are reported before differing intervals, and an empty group raises
// no objection.
QString GroupAxisObjection(int recordNumber, std::span<const SeismicTrace* const> traces)
{
    // Seven significant digits, so that values such as 1000.001 and 1000.002 still read
    // differently in the message.
    const auto number = [](float value) { return QString::number(static_cast<double>(value), 'g', 7); };
    const auto spread = [&](const QString& what, float least, float most) {
        return QString("record %1 holds traces %2, from %3 to %4 ms; its traces are combined sample by "
                       "sample and must share one delay and one sample interval")
            .arg(recordNumber)
            .arg(what, number(least), number(most));
    };
    bool first = true;
    float earliest = 0, latest = 0, finest = 0, coarsest = 0;
    for (const SeismicTrace* trace : traces) {
        const float delay = trace->Header.StartTime;
        const float interval = trace->Header.SampleInterval;
        // The first trace seeds all four limits; otherwise the initial zeros would count as
        // values, and traces that all start at 100 ms would seem to differ.
        if (std::exchange(first, false)) {
            earliest = latest = delay;
            finest = coarsest = interval;
        }
        earliest = std::min(earliest, delay);
        latest = std::max(latest, delay);
        finest = std::min(finest, interval);
        coarsest = std::max(coarsest, interval);
    }
    if (earliest != latest)
        return spread("that start at different times", earliest, latest);
    if (finest != coarsest)
        return spread("of different sample intervals", finest, coarsest);
    return {};
}

float CutWindow(const SeismicTrace& trace, float startTime, std::span<float> window)
{
    return Cut(trace, startTime, window);
}

float CutWindow(const SeismicTrace& trace, float startTime, std::span<double> window)
{
    return Cut(trace, startTime, window);
}

// The moveout takes the offset's sign: 1500 at velocity 3000 moves a start of 200 ms to 700 ms,
// and -1500 moves it to -300 ms. The velocity is not used when moveout is off. A start at sample
// -5 with 20 samples keeps samples 0 to 14.
TimeWindow MovedOutWindow(const SeismicTrace& trace, float startTime, bool moveout, float velocity,
                          int samples, int samplesPerTrace)
{
    const float delay = moveout ? LinearMoveoutTime(trace.Header.Offset, velocity) : 0;
    return TimeWindow::CutToTrace(TraceAxis::Of(trace).SampleAtOrBefore(startTime + delay), samples,
                                  samplesPerTrace);
}
