/*
 * Builds synthetic shot gathers with a first arrival, three reflections and a spike, moves them to
 * a later or earlier recording start, and compares two datasets by time rather than by sample
 * index. A delayed set is cut from the undelayed one, so an event keeps its time while its sample
 * index changes. The comparison relies on this: it looks up each time on both traces' own axes and
 * measures amplitudes against the reference's peak. Times are in milliseconds throughout.
 */
#include "support/flow/DelayedShots.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double ReflectionVelocity = 2000;
constexpr double FirstArrivalVelocity = 3000;
constexpr double FirstArrivalIntercept = 560;
constexpr double PeakFrequency = 25;
// Pairs of time at zero offset and amplitude. SampleAt matches them by position with the result of
// ReflectionTimes, so both must keep the same order.
constexpr double Reflections[][2] = {{700, 1}, {1000, -0.7}, {1500, 0.5}};
constexpr double FirstArrivalAmplitude = 1.5;
constexpr double SpikeAmplitude = 2;

double SampleAt(double offset, double time)
{
    double sample =
        FirstArrivalAmplitude * Ricker(time - DelayedShots::FirstArrivalTime(offset), PeakFrequency);
    const std::vector<double> times = DelayedShots::ReflectionTimes(offset);
    for (std::size_t event = 0; event < times.size(); ++event)
        sample += Reflections[event][1] * Ricker(time - times[event], PeakFrequency);
    // Far from its peak a wavelet is left at 0, so that the traces hold nothing but zeros outside the
    // span that all three delays share.
    if (std::abs(sample) < 1e-9)
        sample = 0;
    // Added after the cut to 0, at the same time on every offset. The strict bound of half an
    // interval lets at most one sample of a trace take it.
    if (std::abs(time - DelayedShots::SpikeTime) < DelayedShots::SampleInterval / 2)
        sample += SpikeAmplitude;
    return sample;
}

// The time axis of one trace, which turns a time into an index so that traces with different
// starts can be compared.
struct Axis
{
    double Start;
    double Interval;
    int Samples;

    /// The index of the sample at `time`, or -1 where none stands there.
    int IndexOf(double time) const
    {
        // With a start of 100 and an interval of 4, time 112 gives position 3, while 113 gives
        // 3.25 and so -1. The slack of a thousandth of an interval absorbs rounding in sums of
        // times.
        const double position = (time - Start) / Interval;
        const double index = std::round(position);
        if (std::abs(position - index) > 1e-3 || index < 0 || index >= Samples)
            return -1;
        return static_cast<int>(index);
    }
};

Axis AxisOf(const SeismicTrace& trace)
{
    return {trace.Header.StartTime, trace.Header.SampleInterval, trace.SampleCount()};
}

// The largest magnitude between From and To, both included, over all records. It is 0 when no
// sample lies in the span, and tolerances scaled by it then allow no deviation.
double PeakInSpan(const TestData& data, const AxisJudgement& judgement)
{
    double peak = 0;
    for (const SeismicRecord& record : data.Records) {
        for (const SeismicTrace& trace : record) {
            const Axis axis = AxisOf(trace);
            for (int index = 0; index < axis.Samples; ++index) {
                const double time = axis.Start + index * axis.Interval;
                if (time >= judgement.From - 1e-6 && time <= judgement.To + 1e-6)
                    peak = std::max(peak, std::abs(trace.Samples()[index]));
            }
        }
    }
    return peak;
}

/// The largest magnitude of the record within 20 ms of `time` on the trace and its two neighbours.
double NearestMagnitude(const SeismicRecord& record, int trace, double time)
{
    double largest = 0;
    // At the edges of the record only the neighbour that exists is searched: trace 0 looks at
    // traces 0 and 1.
    for (int near = std::max(0, trace - 1); near <= std::min(record.TraceCount() - 1, trace + 1); ++near) {
        const Axis axis = AxisOf(record[near]);
        const std::span<const double> samples = record[near].Samples();
        for (int index = 0; index < axis.Samples; ++index)
            if (std::abs(axis.Start + index * axis.Interval - time) <= 20 + 1e-6)
                largest = std::max(largest, std::abs(samples[static_cast<std::size_t>(index)]));
    }
    return largest;
}

} // namespace

double DelayedShots::FirstArrivalTime(double offset)
{
    // The factor 1000 turns seconds into milliseconds: an offset of 300 gives 560 + 100 = 660. The
    // sign of the offset has no effect.
    return FirstArrivalIntercept + 1000 * std::abs(offset) / FirstArrivalVelocity;
}

std::vector<double> DelayedShots::ReflectionTimes(double offset)
{
    std::vector<double> times;
    // Normal moveout, the root of the summed squares of zero-offset time and offset time: offset
    // 1500 takes the event at 1000 to hypot(1000, 750) = 1250.
    for (const auto& [time, amplitude] : Reflections)
        times.push_back(std::hypot(time, 1000 * offset / ReflectionVelocity));
    return times;
}

TestData DelayedShots::At(float delay)
{
    // The call with 0 passes this branch and builds the gathers, so the recursion is one level
    // deep.
    if (delay != 0)
        return RecordedFrom(At(0), delay);
    using enum TraceHeaderKey;
    TestData data =
        MakeGathers({Shots, Channels, Samples, SampleInterval}, [](auto&, double) { return 0.0; });
    data.Description.SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    data.Description.GroupInterval = static_cast<float>(ChannelInterval);
    data.Description.CmpInterval = static_cast<float>(ChannelInterval / 2);
    for (const TraceHeaderKey key : {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation})
        data.Description.HeaderKeys.AddKey(key);

    // The assignments build on each other: locations give eastings, eastings give the midpoint and
    // offset, and SampleAt needs the offset.
    return data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceLocation = static_cast<float>(header.FieldFile * 10);
        header.ReceiverLocation = static_cast<float>(header.SourceLocation + 1 + header.Channel);
        header.SourceEasting = header.SourceLocation * ChannelInterval;
        header.ReceiverEasting = header.SourceEasting + NearOffset + (header.Channel - 1) * ChannelInterval;
        header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
        header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);
        // Counts midpoints in steps of half a channel interval, in line with CmpInterval above.
        header.Cmp = header.CmpLocation = static_cast<float>(2 * header.CmpEasting / ChannelInterval);
        for (int index = 0; double& sample : trace.Samples())
            sample = SampleAt(header.Offset, index++ * double{SampleInterval});
    });
}

// Moves the start of recording while events keep their times. The delay should be a whole number
// of sample intervals, because the samples move by a rounded count but the start by the exact
// delay.
TestData RecordedFrom(TestData data, float delay)
{
    data.Description.StartValue += delay;
    return data.Change([delay](SeismicTrace& trace) {
        // A copy is needed because the samples are overwritten in place, and a negative shift
        // would read ones already replaced.
        const std::vector<double> before(trace.Samples().begin(), trace.Samples().end());
        // At an interval of 4, a delay of 100 shifts by 25: sample 0 takes the old sample 25, and
        // the last 25 become 0. A delay of -100 zeroes the first 25 instead.
        const auto shift = static_cast<std::ptrdiff_t>(std::lround(delay / trace.Header.SampleInterval));
        for (std::ptrdiff_t index = 0; index < std::ssize(before); ++index) {
            const std::ptrdiff_t from = index + shift;
            trace.Samples()[index] = from >= 0 && from < std::ssize(before) ? before[from] : 0;
        }
        trace.Header.StartTime += delay;
    });
}

// Gives an empty string when the datasets agree. Otherwise it describes the first difference and
// counts the rest.
std::string DifferencesAtTraceTimes(const TestData& reference, const TestData& other,
                                    const AxisJudgement& judgement)
{
    std::ostringstream differences;
    if (reference.Records.size() != other.Records.size()) {
        differences << other.Records.size() << " records, not " << reference.Records.size();
        return differences.str();
    }
    const double peak = PeakInSpan(reference, judgement);
    const double allowed = judgement.Tolerance * peak;
    int count = 0;
    const auto differ = [&](int record, int trace, const std::string& what) {
        if (count++ == 0)
            differences << "record " << record + 1 << ", trace " << trace + 1 << ": " << what;
    };
    for (int record = 0; record < static_cast<int>(reference.Records.size()); ++record) {
        const SeismicRecord& first = reference.Records[record];
        const SeismicRecord& second = other.Records[record];
        // Counts as one difference, and the record's traces are not compared, since they could not
        // be paired.
        if (first.TraceCount() != second.TraceCount()) {
            differ(record, 0,
                   std::to_string(second.TraceCount()) + " traces, not " +
                       std::to_string(first.TraceCount()));
            continue;
        }
        for (int trace = 0; trace < first.TraceCount(); ++trace) {
            const Axis axis = AxisOf(first[trace]);
            const Axis otherAxis = AxisOf(second[trace]);
            if (axis.Interval != otherAxis.Interval) {
                differ(record, trace,
                       "an interval of " + std::to_string(otherAxis.Interval) + ", not " +
                           std::to_string(axis.Interval));
                continue;
            }
            for (const TraceHeaderKey key : judgement.Keys) {
                const double expected = first[trace].Header.Field(key);
                const double value = second[trace].Header.Field(key);
                // Written as a negated <= so that a NaN, for which each comparison is false,
                // counts as a difference. The sample test below does the same.
                if (!(std::abs(value - expected) <= judgement.KeyTolerance)) {
                    std::ostringstream what;
                    what << TraceHeaderKeyName(key).toStdString() << " " << value << ", not " << expected;
                    differ(record, trace, what.str());
                }
            }
            // The first sample time of the reference's grid at or after From: start 100, interval
            // 4 and From 202 give ceil(25.5) = 26, so 204. The slack keeps rounding from skipping
            // a sample. If From lies before the start, the time does too, and the missing sample
            // is reported.
            const double firstTime =
                axis.Start + std::ceil((judgement.From - axis.Start) / axis.Interval - 1e-6) * axis.Interval;
            for (double time = firstTime; time <= judgement.To + 1e-6; time += axis.Interval) {
                const int index = axis.IndexOf(time);
                const int otherIndex = otherAxis.IndexOf(time);
                std::ostringstream what;
                if (index < 0 || otherIndex < 0) {
                    what << "no sample at " << time << " ms; the traces start at " << axis.Start << " and "
                         << otherAxis.Start << " ms with " << axis.Samples << " and " << otherAxis.Samples
                         << " samples";
                    differ(record, trace, what.str());
                    // One gap is enough for a trace; going on would count each further missing
                    // time as well.
                    break;
                }
                const double expected = first[trace].Samples()[index];
                const double value = second[trace].Samples()[otherIndex];
                // The second test catches values that pass the tolerance but stand where the
                // reference is quiet. With a Tolerance of 0.05 and FalseAbove of 0.01, a value of
                // 0.03 peaks against 0 passes the first and fails the second, unless the reference
                // reaches a thousandth of the peak nearby. A FalseAbove of 0 turns it off.
                if (!(std::abs(value - expected) <= allowed)) {
                    what << value << " at " << time << " ms, not " << expected;
                    differ(record, trace, what.str());
                } else if (judgement.FalseAbove > 0 && std::abs(value) > judgement.FalseAbove * peak &&
                           NearestMagnitude(first, trace, time) < 1e-3 * peak) {
                    what << value << " at " << time << " ms, where the reference holds nothing";
                    differ(record, trace, what.str());
                }
            }
        }
    }
    if (count > 1)
        differences << ", and " << count - 1 << " more differences";
    return differences.str();
}
