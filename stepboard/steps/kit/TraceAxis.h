// Where a trace's samples stand in time. A time that a parameter, a card or a header holds is a time on
// the trace's own axis: the first sample stands at the trace's delay, sample i at delay + i x interval.
// Steps turn times into sample positions, and windows into the samples they hold, only here. Times and
// intervals are in milliseconds.
#pragma once

#include "steps/kit/TimeWindow.h"

#include <QString>

#include <cmath>
#include <span>

class SeismicRecord;
class SeismicTrace;
struct DatasetDescription;
struct TraceHeaderValues;

struct TraceAxis
{
    float Start = 0;    ///< The time of the first sample: the trace's delay.
    float Interval = 0; ///< Between samples.
    int Samples = 0;

    /// The trace's own: its delay, interval and sample count.
    static TraceAxis Of(const SeismicTrace& trace);
    /// A trace of the header's delay and interval with `samples` samples.
    static TraceAxis Of(const TraceHeaderValues& header, int samples);
    /// That of the dataset's traces, as its description gives it.
    static TraceAxis Of(const DatasetDescription& data);

    /// The time of sample `index`, which may lie outside the trace.
    double TimeOf(double index) const { return Start + index * Interval; }
    float TimeOfSample(int index) const { return static_cast<float>(TimeOf(index)); }
    /// The time of the last sample; that of the first for a trace without samples.
    float LastTime() const { return TimeOfSample(std::max(Samples - 1, 0)); }

    /// The position of `time` in samples from the first, with its fraction.
    double Position(double time) const { return (time - Start) / Interval; }
    /// The sample at or before `time`, which may lie outside the trace. Divided in single precision, so
    /// that on a trace that starts at 0 it is the count of whole samples in the time.
    int SampleAtOrBefore(float time) const;
    /// The count of whole samples from the first to `time`, cut toward the first sample, so that a time
    /// less than a sample before the first counts as the first; divided in single precision.
    int SampleTowardFirst(float time) const;
    /// The sample at or after `time`, which may lie outside the trace; divided in single precision.
    int SampleAtOrAfter(float time) const;
    /// The sample nearest `time`, halves away from the first sample; divided in single precision.
    int NearestSample(float time) const;
    /// The sample at or before `time`, held to the trace, which must have one.
    int SampleInTrace(float time) const;
    /// Whether `time` lies from the first sample to the last.
    bool Holds(double time) const { return time >= Start && time <= LastTime(); }

    /// From the sample at or before `startTime` up to, not including, that at or before `stopTime`. What
    /// lies outside the trace is cut off, which may leave nothing.
    TimeWindow Between(float startTime, float stopTime) const;
    /// `samples` samples from the sample at or before `startTime`, cut to the trace.
    TimeWindow From(float startTime, int samples) const;

    /// The sample at which a hyperbola arrives at `offset`, at `velocity` offset units a second, whose
    /// zero-offset time is that of sample `zeroOffsetSample`. Its times are counted from 0 ms on the trace's
    /// axis; where the zero-offset time lies before 0 ms the hyperbola has no meaning and the sample stays
    /// where it is. The sample at or before the arrival, which may lie before the first, so that a trace
    /// padded in front finds it at the same time. Counted in single precision, so that on a trace from 0 it
    /// is the sample of HyperbolicMoveoutSample.
    int HyperbolicArrival(int zeroOffsetSample, float offset, float velocity) const;

    /// A span of times held to the trace, from its first sample to its end, and the samples that it holds.
    struct Span
    {
        float Start = 0;
        float Stop = 0;
        TimeWindow Samples;
        /// The times as the step gave them, before they were held to the trace.
        float GivenStart = 0;
        float GivenStop = 0;
    };
    /// The span from `startTime` to `stopTime` as the trace holds it: where a step cuts a processing window
    /// out of the trace.
    Span Hold(float startTime, float stopTime) const;
    /// What a step says of a processing window that holds no samples, with the rows that give it: "the
    /// processing window from ProcessingStartTime 3000 ms to ProcessingEndTime 4000 ms, after the traces' end
    /// at 2000 ms,".
    static QString ProcessingWindowText(const Span& span);
    /// A refusal of a processing window that holds no samples, as ProcessingWindowText names it and "holds
    /// no samples"; empty where it holds some.
    static QString EmptyWindowObjection(const Span& span);
    /// The same of the window from `startTime` to `stopTime` on the traces that `input` describes.
    static QString EmptyWindowObjection(const DatasetDescription& input, float startTime, float stopTime);
    /// Describes `data` as the window from `startTime` to `stopTime` cut out of its traces: its count of
    /// samples and the time of its first. False, with `data` as it was, where the window holds no samples.
    static bool DescribeWindow(DatasetDescription& data, float startTime, float stopTime);

    /// An axis of the same interval whose first sample is this one's `first`, with `samples` samples:
    /// that of a window cut out of the trace.
    TraceAxis Window(int first, int samples) const;

    /// The reach of the trace in words, as refusals give it: "from -100 to 1896 ms, the input's first and
    /// last samples".
    QString ReachText() const;

    bool operator==(const TraceAxis&) const = default;
};

/// Fills `window` with the trace's samples from sample `first` on, which may lie outside the trace, and
/// with zeros where the trace has none: the samples of a window that the same times cut out of a trace of
/// another delay.
void GetWindowSamples(const SeismicTrace& trace, int first, std::span<float> window);
void GetWindowSamples(const SeismicTrace& trace, int first, std::span<double> window);
/// Fills `window` with the trace's samples from the one at or before `startTime` on its own axis, and gives
/// that sample's time: what the trace cut down to the window writes as its start time.
float CutWindow(const SeismicTrace& trace, float startTime, std::span<float> window);
float CutWindow(const SeismicTrace& trace, float startTime, std::span<double> window);
/// The `samples` samples of `trace` from the one at or before `startTime` on its own axis, that start moved
/// by the linear moveout of the trace's offset at `velocity` where `moveout` is set, cut to the first
/// `samplesPerTrace` samples. A window from before the first sample keeps the part that the trace holds, as
/// the trace with zeros in front holds it.
TimeWindow MovedOutWindow(const SeismicTrace& trace, float startTime, bool moveout, float velocity,
                          int samples, int samplesPerTrace);

/// Why the traces of `record` cannot be combined sample by sample: its live traces start at different
/// times, or lie at different sample intervals, which the text names with the record; empty when they
/// share one axis. A step that combines traces and does not align them refuses such a record.
QString RecordAxisObjection(const SeismicRecord& record);
/// Likewise for the traces of record `recordNumber` that a step combines, dead or not.
QString GroupAxisObjection(int recordNumber, std::span<const SeismicTrace* const> traces);
