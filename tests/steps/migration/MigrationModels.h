// Stacked lines and gathers of analytic events for the migration tests, and the measures that judge a
// migrated image.
#pragma once

#include "numerics/Pfa.h"
#include "numerics/Phase.h"
#include "steps/kit/TraveltimeTables.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

/// One record of `traces` stacked traces `spacing` apart along CMP easting, on line 1 with CMP numbers and
/// locations from 1. `signal` gives a sample from the trace's index and the time in milliseconds.
inline TestData StackedLine(int traces, double spacing, int samples, float interval,
                            const std::function<double(int trace, double time)>& signal)
{
    TestData line = MakeGathers(
        {.Traces = traces, .Samples = samples, .SampleInterval = interval},
        [&](const TraceHeaderValues& header, double time) { return signal(header.Channel - 1, time); });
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

/// Where a trace's envelope peaks, in samples between the two around it, and the phase of its analytic
/// signal there in degrees: 0 for a zero-phase wavelet.
struct PeakPhase
{
    double Sample = 0;
    double Phase = 0;
};

inline PeakPhase PhaseAtPeak(const std::vector<double>& samples)
{
    std::vector<numerics::complex> analytic(
        static_cast<std::size_t>(numerics::pfa_valid_length_even(2 * static_cast<int>(samples.size()))));
    for (std::size_t i = 0; i < samples.size(); ++i)
        analytic[i] = static_cast<float>(samples[i]);
    numerics::analytic_signal(analytic);
    std::size_t peak = 1;
    for (std::size_t i = 1; i + 1 < samples.size(); ++i)
        if (std::abs(analytic[i]) > std::abs(analytic[peak]))
            peak = i;
    const double before = std::abs(analytic[peak - 1]), at = std::abs(analytic[peak]),
                 after = std::abs(analytic[peak + 1]);
    const double curve = before - 2 * at + after;
    return {.Sample = static_cast<double>(peak) + (curve < 0 ? 0.5 * (before - after) / curve : 0),
            .Phase = std::arg(analytic[peak]) * 180 / std::numbers::pi};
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
        for (int j = std::max(0, peak.Sample - 2); j <= std::min<int>(envelope.size() - 1, peak.Sample + 2);
             ++j)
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
                                    const double t =
                                        (std::hypot(source - x, z) + std::hypot(receiver - x, z)) / velocity;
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

/// Tables of one-way times in milliseconds on `grid`, in the layout that the ray tracing steps write: a
/// record for each position (location `location(place)`, the positions `grid` gives), a trace for each
/// lateral node (CMP location node + 1), a sample for each depth. `oneWay` gives the time in seconds to a
/// node `x` away from the position, at depth `z`.
inline TestData TablesOn(TableKind kind, const TableGrid& grid, const std::function<int(double)>& location,
                         const std::function<double(double x, double z)>& oneWay)
{
    TestData tables = MakeGathers({.Records = grid.PositionCount,
                                   .Traces = grid.LateralCount,
                                   .Samples = grid.DepthCount,
                                   .SampleInterval = grid.DepthInterval},
                                  [](const TraceHeaderValues&, double) { return 0.0; });
    for (int position = 0; position < grid.PositionCount; ++position) {
        const double place = grid.FirstPositionOffset + position * double{grid.PositionSpacing};
        for (int node = 0; node < grid.LateralCount; ++node) {
            SeismicTrace& trace = tables.Trace(position, node);
            TraceHeaderValues& header = trace.Header;
            header.CmpLine = header.SourceLine = header.ReceiverLine = 1;
            header.CmpLocation = static_cast<float>(node + 1);
            header.CmpEasting = grid.LateralAt(node);
            header.Offset = grid.LateralAt(node);
            header.ReceiverLocation = header.SourceLocation = static_cast<float>(location(place));
            header.ReceiverEasting = header.SourceEasting = place;
            std::vector<double> times(static_cast<std::size_t>(grid.DepthCount));
            for (int z = 0; z < grid.DepthCount; ++z)
                times[static_cast<std::size_t>(z)] =
                    1000 *
                    oneWay(grid.LateralAt(node) - place, grid.FirstDepth + z * double{grid.DepthInterval});
            trace.SetSamplesDouble(times);
        }
    }
    tables.Description = DescribeTables(kind, grid);
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {CmpLine, CmpLocation, CmpEasting, Offset, SourceLine, SourceLocation,
                                     SourceEasting, ReceiverLine, ReceiverLocation, ReceiverEasting})
        tables.Description.HeaderKeys.AddKey(key);
    return tables;
}

/// Straight-ray tables at `velocity` in the layout of TablesOn, positions at `places` (evenly spaced): a
/// trace for each lateral node every 5 m from 0 to 800, depths every 10 from `firstDepth` to `firstDepth` +
/// 1000.
inline TestData StraightTables(TableKind kind, const std::vector<double>& places,
                               const std::function<int(double)>& location, double velocity = 2000,
                               float firstDepth = 0)
{
    const TableGrid grid{.LateralCount = 161,
                         .FirstLateral = 0,
                         .LateralInterval = 5,
                         .DepthCount = 101,
                         .FirstDepth = firstDepth,
                         .DepthInterval = 10,
                         .PositionCount = static_cast<int>(places.size()),
                         .FirstPositionOffset = static_cast<float>(places.front()),
                         .PositionSpacing =
                             places.size() > 1 ? static_cast<float>(places[1] - places[0]) : 0};
    return TablesOn(kind, grid, location,
                    [velocity](double x, double z) { return std::hypot(x, z) / velocity; });
}

/// Station numbers as the tables of StraightTables have them: CMP locations every 5 m and source and
/// receiver locations every 10 m, from 1 at 0 m.
inline void NumberStations(TestData& data)
{
    data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLocation = static_cast<float>(header.CmpEasting / 5 + 1);
        header.SourceLocation = static_cast<float>(header.SourceEasting / 10 + 1);
        header.ReceiverLocation = static_cast<float>(header.ReceiverEasting / 10 + 1);
    });
}

inline int LocationEvery10(double place) { return static_cast<int>(std::lround(place / 10)) + 1; }

inline std::vector<double> PlacesEvery10(double first, double last)
{
    std::vector<double> places;
    for (double place = first; place <= last + 1e-9; place += 10)
        places.push_back(place);
    return places;
}

/// One trace at each of `places`, both its source and its receiver, numbered every 10 m.
inline TestData StationsAt(const std::vector<double>& places)
{
    using enum TraceHeaderKey;
    TestData stations = MakeGathers({.Traces = static_cast<int>(places.size()), .Samples = 10},
                                    [](const TraceHeaderValues&, double) { return 1.0; });
    stations.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const double place = places[static_cast<std::size_t>(header.Channel - 1)];
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceLocation = header.ReceiverLocation = static_cast<float>(LocationEvery10(place));
        header.SourceEasting = header.ReceiverEasting = place;
    });
    DeclareStations(stations, 10);
    return stations;
}

/// Links the source table and then the receiver table, which the file step serves by CMP.
inline void LinkDepthTables(TestJob& job, const TestData& sources, const TestData& receivers)
{
    using enum TraceHeaderKey;
    const auto readAs = [](const char* file, TraceHeaderKey primary, TraceHeaderKey secondary,
                           TraceHeaderKey tertiary) {
        return Settings{{"FileName", file},
                        {"PrimarySortKey", primary},
                        {"SecondarySortKey", secondary},
                        {"TertiarySortKey", tertiary},
                        {"RecordKey", 1},
                        {"OverrideSort", true}};
    };
    SaveDataset(job.Project, "sources.sgy", sources);
    SaveDataset(job.Project, "receivers.sgy", receivers);
    job.Flow.Link<SbSeismicFile>(readAs("sources.sgy", SourceLine, SourceLocation, Offset));
    job.Flow.Link<SbSeismicFile>(readAs("receivers.sgy", CmpLine, CmpLocation, ReceiverLocation));
}

struct Event
{
    double Time = 0;  ///< ms, of the envelope's peak
    double Phase = 0; ///< degrees, of the analytic signal there; 0 for a zero-phase wavelet
    double Height = 0;
};

/// The model's wavelet and its quadrature (its Hilbert transform) on a trace of `count` samples every
/// `interval` ms, its peak at `time` ms.
inline std::pair<std::vector<double>, std::vector<double>> Wavelets(int count, double time, double interval)
{
    std::vector<numerics::complex> analytic(
        static_cast<std::size_t>(numerics::pfa_valid_length_even(2 * count)));
    for (std::size_t i = 0; i < analytic.size(); ++i)
        analytic[i] = static_cast<float>(Ricker(interval * static_cast<double>(i) - time));
    numerics::analytic_signal(analytic);
    std::pair<std::vector<double>, std::vector<double>> wavelets;
    for (int i = 0; i < count; ++i) {
        wavelets.first.push_back(analytic[static_cast<std::size_t>(i)].real());
        wavelets.second.push_back(analytic[static_cast<std::size_t>(i)].imag());
    }
    return wavelets;
}

/// The model's wavelet, turned in phase and shifted, that fits the trace best within 40 ms of it, its time
/// sought within 10 ms of `near`: a least-squares fit of a·cos(θ)·wavelet + a·sin(θ)·quadrature.
inline Event EventNear(const std::vector<double>& samples, double near, double interval)
{
    const int count = static_cast<int>(samples.size());
    Event best;
    for (double time = near - 10; time <= near + 10; time += 0.1) {
        const auto [wavelet, quadrature] = Wavelets(count, time, interval);
        double inPhase = 0, across = 0, energy = 0;
        for (int i = 0; i < count; ++i) {
            if (std::abs(interval * i - time) > 40)
                continue;
            const auto k = static_cast<std::size_t>(i);
            inPhase += samples[k] * wavelet[k];
            across += samples[k] * quadrature[k];
            energy += wavelet[k] * wavelet[k];
        }
        const double height = std::hypot(inPhase, across) / energy;
        if (height > best.Height)
            best = {.Time = time,
                    .Phase = std::atan2(across, inPhase) * 180 / std::numbers::pi,
                    .Height = height};
    }
    return best;
}
