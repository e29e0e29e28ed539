// Stacked lines and gathers of analytic events for the migration tests, and the measures that judge a
// migrated image.
#pragma once

#include "numerics/Pfa.h"
#include "numerics/Phase.h"
#include "support/flow/TestJob.h"

#include <cmath>
#include <functional>

/// One record of `traces` stacked traces `spacing` apart along CMP easting, on line 1 with CMP numbers and
/// locations from 1. `signal` gives a sample from the trace's index and the time in milliseconds.
inline TestData StackedLine(int traces, double spacing, int samples, float interval,
                            const std::function<double(int trace, double time)>& signal)
{
    TestData line = MakeGathers({.Traces = traces, .Samples = samples, .SampleInterval = interval},
                                [&](const TraceHeaderValues& header, double time) {
                                    return signal(header.Channel - 1, time);
                                });
    line.Change([spacing](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int index = header.Channel - 1;
        header.Cmp = header.CmpLocation = static_cast<float>(index + 1);
        header.CmpEasting = spacing * index;
        header.Offset = 0;
        header.SourceEasting = header.ReceiverEasting = header.CmpEasting;
    });
    line.Description.CmpInterval = static_cast<float>(spacing);
    return line;
}

/// The envelope of a trace: the magnitude of its analytic signal.
inline std::vector<double> Envelope(const std::vector<double>& samples)
{
    std::vector<numerics::complex> analytic(
        static_cast<std::size_t>(numerics::pfa_valid_length_even(static_cast<int>(samples.size()))));
    for (std::size_t i = 0; i < samples.size(); ++i)
        analytic[i] = static_cast<float>(samples[i]);
    numerics::analytic_signal(analytic);
    std::vector<double> envelope(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        envelope[i] = std::abs(analytic[i]);
    return envelope;
}

struct ImagePeak
{
    int Trace = -1;
    int Sample = -1;
    double Value = 0;
};

/// The largest envelope sample of a record.
inline ImagePeak EnvelopePeak(const TestData& image, int record = 0)
{
    ImagePeak peak;
    const int traces = image.Records.at(record).TraceCount();
    for (int trace = 0; trace < traces; ++trace) {
        const std::vector<double> envelope = Envelope(image.Samples(record, trace));
        const int sample = PeakIndex(envelope);
        if (envelope[static_cast<std::size_t>(sample)] > peak.Value)
            peak = {trace, sample, envelope[static_cast<std::size_t>(sample)]};
    }
    return peak;
}

/// How many traces, around the peak's, reach half its envelope within two samples of its time.
inline int HalfMaximumWidth(const TestData& image, const ImagePeak& peak, int record = 0)
{
    const auto near = [&](int trace) {
        const std::vector<double> envelope = Envelope(image.Samples(record, trace));
        double largest = 0;
        for (int j = std::max(0, peak.Sample - 2); j <= std::min<int>(envelope.size() - 1, peak.Sample + 2); ++j)
            largest = std::max(largest, envelope[static_cast<std::size_t>(j)]);
        return largest >= peak.Value / 2;
    };
    int width = 1;
    const int traces = image.Records.at(record).TraceCount();
    for (int trace = peak.Trace - 1; trace >= 0 && near(trace); --trace)
        ++width;
    for (int trace = peak.Trace + 1; trace < traces && near(trace); ++trace)
        ++width;
    return width;
}

/// One shot at `source` into `receivers` receivers from 0 every `spacing`, CMPs half-way, over a point
/// diffractor at (x, z) in `velocity`: 25 Hz Ricker wavelets along its double-square-root time.
inline TestData ShotOverDiffractor(double source, int receivers, double spacing, double x, double z,
                                   double velocity, int samples = 250, float interval = 4)
{
    TestData shot = MakeGathers({.Traces = receivers, .Samples = samples, .SampleInterval = interval},
                                [=](const TraceHeaderValues& header, double time) {
                                    const double receiver = spacing * (header.Channel - 1);
                                    const double t = (std::hypot(source - x, z) + std::hypot(receiver - x, z)) /
                                                     velocity;
                                    return Ricker(time - 1000 * t);
                                });
    shot.Change([=](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceEasting = source;
        header.ReceiverEasting = spacing * (header.Channel - 1);
        header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
        header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
    });
    shot.Description.GroupInterval = static_cast<float>(spacing);
    return shot;
}
