// A record of known events and the same record padded by hand: zero traces at each side, with the geometry
// continued, and zero samples before and after, the padding's first sample standing as many samples before
// the record's. A step that reads a sample's neighbours gives on the record what it gives on the padded
// record, cut back to the record's own traces and samples. The events lie in the record's first and last
// samples and dip through its first and last traces, where a step that wraps, or that lays its windows from
// the trace's first sample, shows.
#pragma once

#include "support/flow/TestData.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

struct RecordPadding
{
    int Traces = 0; ///< At each side.
    int Before = 0;
    int After = 0;
};

struct PanelRecordShape
{
    int Traces = 96;
    int Samples = 500;
    float Interval = 4; ///< ms
    /// One CMP's traces 50 m and then 25 m apart in offset, in place of a line of traces at offset 0.
    bool Gather = false;
    float Start = 0; ///< ms, the record's first sample on the trace's axis
};

/// Ricker wavelets of 25 Hz: flat at 8, 40 and 1990 ms, one dipping 4 ms a trace down from 200 ms and one
/// rising 4 ms a trace from 1400 ms. `trace` counts from the record's first; `time` from its first sample.
inline double PanelEvent(int trace, double time)
{
    double sum = Ricker(time - 200 - 4.0 * trace) + Ricker(time - 1400 + 4.0 * trace);
    for (const double at : {8.0, 40.0, 1990.0})
        sum += Ricker(time - at);
    return sum;
}

/// The record of `shape`, with `padding` around it. Along a line the CMPs are 25 m apart; in a gather the
/// sources and receivers stand on either side of the one CMP. Its events keep their times from its first
/// sample, wherever that stands.
inline TestData PanelRecord(const PanelRecordShape& shape, const RecordPadding& padding = {})
{
    constexpr double spacing = 25;
    const float delay = shape.Start - shape.Interval * static_cast<float>(padding.Before);
    const double end = shape.Samples * double{shape.Interval} - 0.5 * shape.Interval;
    TestData data = MakeDelayedGathers({.Traces = shape.Traces + 2 * padding.Traces,
                                        .Samples = shape.Samples + padding.Before + padding.After,
                                        .SampleInterval = shape.Interval},
                                       delay, [&](const TraceHeaderValues& header, double onAxis) {
                                           const int trace = header.Channel - 1 - padding.Traces;
                                           const double time = onAxis - shape.Start;
                                           const bool inside = trace >= 0 && trace < shape.Traces &&
                                                               time > -0.5 * shape.Interval && time < end;
                                           return inside ? PanelEvent(trace, time) : 0.0;
                                       });
    using enum TraceHeaderKey;
    if (!shape.Gather)
        data.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    data.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int place = header.Channel - 1 - padding.Traces;
        if (shape.Gather) {
            header.Offset = static_cast<float>(50 + spacing * place);
        } else {
            header.Offset = 0;
            header.Cmp = header.CmpLocation = static_cast<float>(1000 + place);
            header.CmpEasting = spacing * (1000 + place);
        }
        header.SourceEasting = header.CmpEasting - header.Offset / 2;
        header.ReceiverEasting = header.CmpEasting + header.Offset / 2;
    });
    data.UpdateDescription();
    return data;
}

/// The first record of a step's output on the record with `padding`, cut back to the record's own traces
/// and samples.
inline std::vector<std::vector<double>> CutBack(const TestData& output, const PanelRecordShape& shape,
                                                const RecordPadding& padding)
{
    std::vector<std::vector<double>> traces;
    if (output.Records.empty() || output.Records[0].TraceCount() != shape.Traces + 2 * padding.Traces)
        return traces;
    const SeismicRecord& record = output.Records[0];
    for (int trace = 0; trace < shape.Traces; ++trace) {
        const auto samples = record[trace + padding.Traces].Samples();
        if (std::ssize(samples) < padding.Before + shape.Samples)
            return {};
        traces.emplace_back(samples.begin() + padding.Before,
                            samples.begin() + padding.Before + shape.Samples);
    }
    return traces;
}

/// How far one output lies from another, both cut back, in parts of the other's peak; and the largest
/// magnitude of the first where the other holds nothing within 20 ms and a trace.
struct PanelDistance
{
    double Largest = 1e9;
    std::string Where;
    double False = 1e9;
    std::string FalseWhere;
};

inline PanelDistance Distance(const std::vector<std::vector<double>>& own,
                              const std::vector<std::vector<double>>& reference, float interval)
{
    PanelDistance distance;
    if (own.empty() || own.size() != reference.size())
        return distance;
    double peak = 0;
    for (std::size_t trace = 0; trace < own.size(); ++trace) {
        if (own[trace].size() != reference[trace].size())
            return distance;
        for (const double sample : reference[trace])
            peak = std::max(peak, std::abs(sample));
    }
    if (!(peak > 0))
        return distance;
    const auto at = [interval](std::size_t trace, std::size_t sample) {
        std::ostringstream text;
        text << "trace " << trace << ", " << static_cast<double>(sample) * interval << " ms";
        return text.str();
    };
    const auto reach = static_cast<std::size_t>(std::lround(20 / interval));
    distance.Largest = distance.False = 0;
    for (std::size_t trace = 0; trace < own.size(); ++trace) {
        for (std::size_t sample = 0; sample < own[trace].size(); ++sample) {
            const double off = std::abs(own[trace][sample] - reference[trace][sample]) / peak;
            if (!(off <= distance.Largest)) {
                distance.Largest = std::isnan(off) ? 1e9 : off;
                distance.Where = at(trace, sample);
            }
            double near = 0;
            for (std::size_t other = trace == 0 ? 0 : trace - 1; other <= trace + 1 && other < own.size();
                 ++other)
                for (std::size_t i = sample < reach ? 0 : sample - reach;
                     i <= sample + reach && i < own[trace].size(); ++i)
                    near = std::max(near, std::abs(reference[other][i]));
            const double magnitude = std::abs(own[trace][sample]) / peak;
            if (near < 0.001 * peak && magnitude > distance.False) {
                distance.False = magnitude;
                distance.FalseWhere = at(trace, sample);
            }
        }
    }
    return distance;
}

/// How far the output on the record lies from that on the record with `padding`, cut back.
inline PanelDistance PaddedDistance(const TestData& own, const TestData& padded,
                                    const PanelRecordShape& shape, const RecordPadding& padding)
{
    return Distance(CutBack(own, shape, {}), CutBack(padded, shape, padding), shape.Interval);
}

/// Expects the output on the record and that on the record with `padding`, both cut back, to lie within 3% of
/// the padded output's peak of each other, and the first to hold no more than 1% of it where the padded
/// output holds nothing near.
inline void ExpectAsPadded(const TestData& own, const TestData& padded, const PanelRecordShape& shape,
                           const RecordPadding& padding)
{
    const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
    EXPECT_LT(distance.Largest, 0.03) << distance.Where;
    EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
}

/// The same, of `Step` run with `settings` on the record of `shape` and on it with `padding`.
template <class Step>
void ExpectAsPadded(const PanelRecordShape& shape, const RecordPadding& padding,
                    const Settings& settings = {})
{
    ExpectAsPadded(RunStep<Step>(PanelRecord(shape), settings),
                   RunStep<Step>(PanelRecord(shape, padding), settings), shape, padding);
}

/// Parameters that a step runs with on each of the shapes, named for a failure's message.
struct PaddedRow
{
    const char* Name;
    Settings Parameters;
};

/// Records of 2 s of `traces` traces whose first samples stand at each of `starts`, sampled every one of
/// `intervals`: the shapes that a step is crossed with.
inline std::vector<PanelRecordShape> CrossedShapes(std::initializer_list<int> traces,
                                                   std::initializer_list<float> intervals = {1, 2, 4, 8},
                                                   std::initializer_list<float> starts = {-100, 0, 1500})
{
    std::vector<PanelRecordShape> shapes;
    for (const int count : traces)
        for (const float interval : intervals)
            for (const float start : starts)
                shapes.push_back({.Traces = count,
                                  .Samples = static_cast<int>(std::lround(2000 / interval)),
                                  .Interval = interval,
                                  .Start = start});
    return shapes;
}

/// Padding of `traces` traces at each side and of `before` and `after` ms in time, in samples of `shape`.
inline RecordPadding PaddingOf(const PanelRecordShape& shape, int traces, float before, float after)
{
    return {traces, static_cast<int>(std::lround(before / shape.Interval)),
            static_cast<int>(std::lround(after / shape.Interval))};
}

/// The shape in words, for a failure's message.
inline std::string ShapeText(const PanelRecordShape& shape)
{
    std::ostringstream text;
    text << shape.Traces << " traces of " << shape.Interval << " ms from " << shape.Start << " ms";
    return text.str();
}
