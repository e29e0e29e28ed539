// What the wave-equation demultiple leaves of each event of a marine line of flat layers, modelled here by
// rays through the layers: 200 m of water at 1500 m/s over sediments at 1800 m/s with two reflectors. The
// water bottom reflects 0.4 of a wave and the sea surface -1, so that a water-bottom multiple of order m is
// the water-bottom reflection after m more round trips through the water, and a peg-leg of order n of a
// primary comes by n + 1 paths (its n round trips shared between the source's and the receiver's side).
#include "WaveEqSurvey.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"
#include "support/flow/MarineLayers.h"

#include <gmock/gmock.h>

#include <iostream>
#include <map>
#include <string>

namespace {

struct LayeredLine
{
    static constexpr double Water = 1500, Sediment = 1800, WaterDepth = 200, Bottom = 0.4;
    static constexpr double Near = 25, Spacing = 12.5;
    static constexpr int Channels = 48, ShotCount = 20;

    /// A water-bottom multiple (its order: 0 is the water-bottom reflection), or a primary of a
    /// reflector `Thickness` below the water bottom with its peg-legs of an order.
    struct Event
    {
        const char* Name;
        double Thickness; ///< 0 for the water-bottom reflection and its multiples.
        int Order;
        double Amplitude;
        bool Primary;
        /// What the demultiple keeps of its energy now: at most, of a multiple, at least, of a primary; and
        /// at least of a primary's stack.
        double Kept = 0;
        double Stacked = 0;
    };

    static double Reflector(int which) { return which == 0 ? 108 : 414; }

    static std::vector<Event> Events()
    {
        const double a = 0.3, b = 0.25;
        const double r = Bottom;
        return {{"water-bottom reflection", 0, 0, r, true, 0.99},
                {"first multiple", 0, 1, -r * r, false, 0.01},
                {"second multiple", 0, 2, r * r * r, false, 0.03},
                {"third multiple", 0, 3, -r * r * r * r, false, 0.12},
                {"upper primary", Reflector(0), 0, a, true, 0.99, 0.99},
                {"upper peg-leg", Reflector(0), 1, -2 * r * a, false, 0.11},
                {"upper second peg-leg", Reflector(0), 2, 3 * r * r * a, false, 0.02},
                {"lower primary", Reflector(1), 0, b, true, 0.99, 0.99},
                {"lower peg-leg", Reflector(1), 1, -2 * r * b, false, 0.09},
                {"lower second peg-leg", Reflector(1), 2, 3 * r * r * b, false, 0.02}};
    }

    /// Seconds at an offset: a ray of 2 + 2·order legs through the water and two through the sediment,
    /// found by its ray parameter.
    static double Time(const Event& event, double offset)
    {
        const double waterLegs = 2.0 + 2.0 * event.Order;
        if (event.Thickness == 0)
            return std::hypot(offset, waterLegs * WaterDepth) / Water;
        const auto reach = [&](double p, double& time) {
            const double cw = std::sqrt(1 - p * p * Water * Water),
                         cs = std::sqrt(1 - p * p * Sediment * Sediment);
            time = waterLegs * WaterDepth / (Water * cw) + 2 * event.Thickness / (Sediment * cs);
            return waterLegs * WaterDepth * p * Water / cw + 2 * event.Thickness * p * Sediment / cs;
        };
        double low = 0, high = (1 - 1e-12) / Sediment, time = 0;
        for (int step = 0; step < 200; ++step) {
            const double middle = 0.5 * (low + high);
            (reach(middle, time) < offset ? low : high) = middle;
        }
        reach(0.5 * (low + high), time);
        return time;
    }

    static double OffsetOf(const TraceHeaderValues& header) { return Near + Spacing * (header.Channel - 1); }

    /// The shots with the events that `keep` chooses.
    static TestData Shots(const std::function<bool(const Event&)>& keep, int channels = Channels)
    {
        const std::vector<Event> events = Events();
        std::vector<std::vector<double>> times(channels);
        for (int c = 0; c < channels; ++c)
            for (const Event& event : events)
                times[c].push_back(1000 * Time(event, Near + Spacing * c));
        TestData data =
            MakeGathers({.Records = ShotCount, .Traces = channels, .Samples = 500, .SampleInterval = 4},
                        [&](const TraceHeaderValues& header, double time) {
                            double sum = 0;
                            for (std::size_t e = 0; e < events.size(); ++e)
                                if (keep(events[e]))
                                    sum += events[e].Amplitude * Ricker(time - times[header.Channel - 1][e]);
                            return sum;
                        });
        data.Change([](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            PlaceAlongNorthing(header, 1475 + 25.0 * header.FieldFile, OffsetOf(header), Spacing);
        });
        SortByShotAndOffset(data);
        return data;
    }

    static TestData Field()
    {
        return FieldAlongNorthing(200, 120,
                                  [](double depth) { return depth < WaterDepth ? Water : Sediment; });
    }
};

/// The energy in 20 ms about the event on every trace.
double WindowEnergy(const std::vector<SeismicRecord>& records, const LayeredLine::Event& event)
{
    double energy = 0;
    for (const SeismicRecord& record : records)
        for (const SeismicTrace& trace : record) {
            const double centre = 1000 * LayeredLine::Time(event, LayeredLine::OffsetOf(trace.Header)) / 4;
            const std::span<const double> samples = trace.Samples();
            for (auto m = static_cast<int>(std::ceil(centre - 2.5)); m <= static_cast<int>(centre + 2.5); ++m)
                if (m >= 0 && m < std::ssize(samples))
                    energy += samples[m] * samples[m];
        }
    return energy;
}

/// The stack along the event's own moveout: every trace's value at its time, by linear interpolation.
double StackAt(const std::vector<SeismicRecord>& records, const LayeredLine::Event& event)
{
    double sum = 0;
    int count = 0;
    for (const SeismicRecord& record : records)
        for (const SeismicTrace& trace : record) {
            const double u = 1000 * LayeredLine::Time(event, LayeredLine::OffsetOf(trace.Header)) / 4;
            const auto m = static_cast<std::size_t>(u);
            const std::span<const double> samples = trace.Samples();
            if (m + 1 >= samples.size())
                continue;
            sum += (1 - (u - m)) * samples[m] + (u - m) * samples[m + 1];
            ++count;
        }
    return sum / count;
}

/// A figure of the help page, which the measured value must give at the page's rounding.
void ExpectOnThePage(double measured, double figure, int decimals, const std::string& what)
{
    EXPECT_LE(std::abs(measured - figure), 0.5 * std::pow(10.0, -decimals) + 1e-12)
        << what << ": measured " << measured << ", the page gives " << figure;
}

/// The line's shots of `channels` receivers, demultiplied with exact picks of the water-bottom reflection's
/// peak at the step's defaults, and the line without multiples.
struct Demultiplied
{
    explicit Demultiplied(int channels, double early = 0)
        : Shots(LayeredLine::Shots([](const LayeredLine::Event&) { return true; }, channels)),
          Primaries(
              LayeredLine::Shots([](const LayeredLine::Event& event) { return event.Primary; }, channels))
    {
        TestJob job;
        job.Input(Shots).Then<SbWaveEqDemultiple>();
        LinkField(job, LayeredLine::Field());
        LinkPicks(job, [early](const TraceHeaderValues& header) {
            return 1000 * LayeredLine::Time(LayeredLine::Events()[0], LayeredLine::OffsetOf(header)) - early;
        });
        Output = RequireCompleted(job.Run());
    }

    double Kept(const LayeredLine::Event& event) const
    {
        return WindowEnergy(Output.Records, event) / WindowEnergy(Shots.Records, event);
    }
    double Stacked(const LayeredLine::Event& event) const
    {
        return StackAt(Output.Records, event) / StackAt(Primaries.Records, event);
    }

    TestData Shots, Primaries;
    JobOutput Output;
};

} // namespace

// What each event keeps of its energy, and each primary of its stack beside the stack of the line without
// multiples, on the line of 48 receivers. The figures are printed, and the help page gives them; the bounds
// hold what the step reaches.
TEST(WaveEqDemultiple, WhatItLeavesOfEachEventOfALayeredMarineLine)
{
    const Demultiplied line(LayeredLine::Channels);
    const std::vector<LayeredLine::Event> events = LayeredLine::Events();
    // "0.006 of the first water-bottom multiple, 0.02 of the second and 0.11 of the third, 0.01 to 0.10 of
    // the peg-legs, and keeps 1.00 and 1.00 of the two primaries (1.00 of their stack without multiples)"
    ExpectOnThePage(line.Kept(events[1]), 0.006, 3, "first multiple");
    ExpectOnThePage(line.Kept(events[2]), 0.02, 2, "second multiple");
    ExpectOnThePage(line.Kept(events[3]), 0.11, 2, "third multiple");
    const std::vector<double> pegLegs = {line.Kept(events[5]), line.Kept(events[6]), line.Kept(events[8]),
                                         line.Kept(events[9])};
    ExpectOnThePage(std::ranges::min(pegLegs), 0.01, 2, "least of a peg-leg");
    ExpectOnThePage(std::ranges::max(pegLegs), 0.10, 2, "most of a peg-leg");
    for (const int primary : {4, 7}) {
        ExpectOnThePage(line.Kept(events[primary]), 1.00, 2, events[primary].Name);
        ExpectOnThePage(line.Stacked(events[primary]), 1.00, 2, events[primary].Name);
    }
    for (const LayeredLine::Event& event : LayeredLine::Events()) {
        const double kept = line.Kept(event);
        std::cout << event.Name << ": energy kept " << kept;
        if (event.Primary)
            EXPECT_GE(kept, event.Kept) << event.Name;
        else
            EXPECT_LE(kept, event.Kept) << event.Name;
        if (event.Stacked > 0) {
            std::cout << ", stack " << line.Stacked(event);
            EXPECT_GE(line.Stacked(event), event.Stacked) << event.Name;
        }
        std::cout << "\n";
    }
}

// Beyond about 700 m of offset the tables' rays, which leave at up to 60 degrees, do not reach the sea floor
// below the middle of a trace's source and receiver; the sea-floor reflection's time, before which nothing
// is subtracted, is then the straight ray's, and the multiples of the far traces go too.
TEST(WaveEqDemultiple, RemovesTheMultiplesOfFarTracesToo)
{
    const Demultiplied line(96);
    const std::vector<LayeredLine::Event> events = LayeredLine::Events();
    // "0.02, 0.03 and 0.10 of the multiples and 0.01 to 0.20 of the peg-legs, and keeps 1.00 and 0.87 of the
    // primaries (1.00 and 1.01 of their stack)"
    ExpectOnThePage(line.Kept(events[1]), 0.02, 2, "first multiple");
    ExpectOnThePage(line.Kept(events[2]), 0.03, 2, "second multiple");
    ExpectOnThePage(line.Kept(events[3]), 0.10, 2, "third multiple");
    const std::vector<double> pegLegs = {line.Kept(events[5]), line.Kept(events[6]), line.Kept(events[8]),
                                         line.Kept(events[9])};
    ExpectOnThePage(std::ranges::min(pegLegs), 0.01, 2, "least of a peg-leg");
    ExpectOnThePage(std::ranges::max(pegLegs), 0.20, 2, "most of a peg-leg");
    ExpectOnThePage(line.Kept(events[4]), 1.00, 2, "upper primary");
    ExpectOnThePage(line.Kept(events[7]), 0.87, 2, "lower primary");
    ExpectOnThePage(line.Stacked(events[4]), 1.00, 2, "upper primary's stack");
    ExpectOnThePage(line.Stacked(events[7]), 1.01, 2, "lower primary's stack");
    for (const LayeredLine::Event& event : LayeredLine::Events()) {
        std::cout << event.Name << ": energy kept " << line.Kept(event);
        if (event.Stacked > 0)
            std::cout << ", stack " << line.Stacked(event);
        std::cout << "\n";
        if (!event.Primary) {
            EXPECT_LE(line.Kept(event), 0.25) << event.Name;
        }
    }
}

namespace {

/// A line of MarineLayers demultiplied with exact picks of the water-bottom reflection's peak (or picks
/// `early` ms before it) at the step's defaults, beside the same line without multiples.
struct DemultipliedLayers
{
    explicit DemultipliedLayers(const MarineLayers& model, double early = 0)
        : Model(model), Events(model.Events()),
          Shots(model.ShotGathers([](const MarineLayers::Event&) { return true; })),
          Primaries(model.ShotGathers([](const MarineLayers::Event& event) { return event.Primary; }))
    {
        TestJob job;
        job.Input(Shots).Then<SbWaveEqDemultiple>();
        const int laterals =
            static_cast<int>(std::ceil((model.FirstSource + model.ShotSpacing * (model.Shots + 2)) / 12.5));
        const double deepest = model.WaterDepth + 200;
        // The field of the model's own velocities.
        TestData field =
            FieldAlongNorthing(laterals, static_cast<int>(deepest / 5), [](double) { return 0.0; });
        field.Change([&model](SeismicTrace& trace) {
            for (int k = 0; double& sample : trace.Samples())
                sample = model.VelocityAt(5.0 * k++);
        });
        LinkField(job, field);
        LinkPicks(job, [&model, early](const TraceHeaderValues& header) {
            return 1000 * model.Time(model.Events()[0], model.OffsetOf(header)) - early;
        });
        Output = RequireCompleted(job.Run());
    }

    /// The event's time on a trace, in samples.
    double SampleOf(const MarineLayers::Event& event, const TraceHeaderValues& header) const
    {
        return 1000 * Model.Time(event, Model.OffsetOf(header)) / Model.Interval;
    }
    /// Whether the event lies 40 ms or more from every other event on the trace.
    bool Apart(const MarineLayers::Event& event, const TraceHeaderValues& header) const
    {
        for (const MarineLayers::Event& other : Events)
            if (other.Name != event.Name &&
                std::abs(SampleOf(other, header) - SampleOf(event, header)) * Model.Interval < 40)
                return false;
        return true;
    }
    /// Sums `term` over the samples within 10 ms of the event on every trace that `take` chooses.
    template <class Term, class Take>
    double OverWindows(const MarineLayers::Event& event, const Term& term, const Take& take) const
    {
        double sum = 0;
        for (std::size_t r = 0; r < Shots.Records.size(); ++r)
            for (int t = 0; t < Shots.Records[r].TraceCount(); ++t) {
                const TraceHeaderValues& header = Shots.Records[r][t].Header;
                if (!take(header))
                    continue;
                const double centre = SampleOf(event, header);
                const double reach = 10 / Model.Interval;
                for (auto m = static_cast<int>(std::ceil(centre - reach));
                     m <= static_cast<int>(centre + reach); ++m)
                    if (m >= 0 && m < Model.Samples)
                        sum += term(static_cast<int>(r), t, m);
            }
        return sum;
    }

    /// Of a multiple, the energy left where it lies apart from the other events; of a primary, its energy
    /// in the output along its own moveout on every trace, by its projection on the line without
    /// multiples: (Σ out·primary / Σ primary²)².
    double Kept(const MarineLayers::Event& event) const
    {
        const auto sample = [](const TestData& data, int r, int t, int m) {
            return data.Records[r][t].Samples()[m];
        };
        if (!event.Primary) {
            const auto apart = [&](const TraceHeaderValues& header) { return Apart(event, header); };
            const double left = OverWindows(
                event,
                [&](int r, int t, int m) {
                    const double value = Output.Records[r][t].Samples()[m];
                    return value * value;
                },
                apart);
            const double given = OverWindows(
                event, [&](int r, int t, int m) { return sample(Shots, r, t, m) * sample(Shots, r, t, m); },
                apart);
            return given > 0 ? left / given : 0;
        }
        const auto every = [](const TraceHeaderValues&) { return true; };
        const double projected = OverWindows(
            event,
            [&](int r, int t, int m) {
                return Output.Records[r][t].Samples()[m] * sample(Primaries, r, t, m);
            },
            every);
        const double own = OverWindows(
            event,
            [&](int r, int t, int m) { return sample(Primaries, r, t, m) * sample(Primaries, r, t, m); },
            every);
        return std::pow(projected / own, 2);
    }
    /// The stack of a primary along its own moveout, against that of the line without multiples.
    double Stacked(const MarineLayers::Event& event) const
    {
        const auto stack = [&](const std::vector<SeismicRecord>& records) {
            double sum = 0;
            for (const SeismicRecord& record : records)
                for (const SeismicTrace& trace : record) {
                    const double u = SampleOf(event, trace.Header);
                    const auto m = static_cast<std::size_t>(u);
                    const std::span<const double> samples = trace.Samples();
                    if (m + 1 < samples.size())
                        sum += (1 - (u - m)) * samples[m] + (u - m) * samples[m + 1];
                }
            return sum;
        };
        return stack(Output.Records) / stack(Primaries.Records);
    }

    MarineLayers Model;
    std::vector<MarineLayers::Event> Events;
    TestData Shots, Primaries;
    JobOutput Output;
};

/// 600 m of water over 1800, 2200 and 2800 m/s, 120 receivers 12.5 m apart from 100 m, 24 shots 25 m apart,
/// 4 s at 4 ms, a 30 Hz wavelet: the primary at 1.65 s crosses the first water-bottom multiple, at 1.6 s,
/// from about 1 km of offset on.
MarineLayers DeepWater()
{
    MarineLayers model;
    model.WaterDepth = 600;
    model.Bottom = 0.3;
    model.Layers = {{765, 1800}, {715, 2200}};
    model.PrimaryAmplitudes = {0.3, 0.25};
    model.Near = 100;
    model.Channels = 120;
    model.Shots = 24;
    model.Samples = 1000;
    model.Frequency = 30;
    model.FirstSource = 1700;
    model.MultipleOrders = 3;
    model.PegLegOrders = 1;
    return model;
}

} // namespace

// Where a primary crosses a multiple, the matched subtraction by the least absolute misfit keeps it: a
// least-squares match would spread the primary into its filter and subtract part of it with the multiple.
TEST(WaveEqDemultiple, KeepsThePrimariesThatCrossTheMultiples)
{
    const DemultipliedLayers line(DeepWater());
    // "the two primaries keep 0.85 and 0.99 of their energy (0.92 and 0.99 of their stack), and where the
    // events lie apart the step leaves 0.05, 0.03 and 0.14 of the multiples and 0.13 and 0.09 of the
    // peg-legs"
    const std::map<std::string, std::pair<double, double>> page{
        {"multiple 1", {0.05, 0}},         {"multiple 2", {0.03, 0}},   {"multiple 3", {0.14, 0}},
        {"primary 1", {0.85, 0.92}},       {"primary 2", {0.99, 0.99}}, {"primary 1 peg-leg 1", {0.13, 0}},
        {"primary 2 peg-leg 1", {0.09, 0}}};
    for (const MarineLayers::Event& event : line.Events) {
        if (event.Order == 0 && event.Base < 0)
            continue;
        const double kept = line.Kept(event);
        std::cout << event.Name << ": " << (event.Primary ? "energy kept " : "energy left apart ") << kept;
        const auto [figure, stacked] = page.at(event.Name);
        ExpectOnThePage(kept, figure, 2, event.Name);
        if (event.Primary) {
            std::cout << ", stack " << line.Stacked(event);
            ExpectOnThePage(line.Stacked(event), stacked, 2, event.Name + "'s stack");
        }
        std::cout << "\n";
    }
}

// Picks at the onset of the sea-bottom reflection, 15 ms before its peak, put the sea bottom 11 m shallow and
// the predicted multiples early: on the line of 48 receivers the step leaves more of every multiple and
// peg-leg than with picks at the peak.
TEST(WaveEqDemultiple, WhatPicksAtTheOnsetLeave)
{
    const Demultiplied line(LayeredLine::Channels, 15);
    double least = 1, most = 0;
    for (const LayeredLine::Event& event : LayeredLine::Events()) {
        if (event.Primary)
            continue;
        const double kept = line.Kept(event);
        std::cout << event.Name << ": energy kept " << kept << "\n";
        least = std::min(least, kept);
        most = std::max(most, kept);
    }
    // "it leaves 0.38 to 0.60 of every multiple and peg-leg"
    ExpectOnThePage(least, 0.38, 2, "least left");
    ExpectOnThePage(most, 0.60, 2, "most left");
}

// 80 m of water over 1800 and 2200 m/s: the water-bottom multiples follow each other every 107 ms, and
// each primary has its peg-legs within a few tens of milliseconds of the multiples of the others.
TEST(WaveEqDemultiple, KeepsThePrimariesUnderShallowWater)
{
    MarineLayers model = DeepWater();
    model.WaterDepth = 80;
    model.Layers = {{450, 1800}, {660, 2200}};
    model.MultipleOrders = 4;
    model.PegLegOrders = 2;
    model.Samples = 500;
    const DemultipliedLayers line(model);
    // "the primaries keep 1.00 and 1.00 of their energy and of their stack; where the events lie apart, the
    // step leaves 0.13, 0.13, 0.20 and 0.57 of the first four water-bottom multiples and 0.005 to 0.03 of the
    // peg-legs"
    const std::map<std::string, double> page{{"multiple 1", 0.13}, {"multiple 2", 0.13}, {"multiple 3", 0.20},
                                             {"multiple 4", 0.57}, {"primary 1", 1.00},  {"primary 2", 1.00}};
    std::vector<double> pegLegs;
    for (const MarineLayers::Event& event : line.Events) {
        if (event.Order == 0 && event.Base < 0)
            continue;
        const double kept = line.Kept(event);
        std::cout << event.Name << ": " << (event.Primary ? "energy kept " : "energy left apart ") << kept;
        if (event.Primary) {
            std::cout << ", stack " << line.Stacked(event);
            ExpectOnThePage(line.Stacked(event), 1.00, 2, event.Name + "'s stack");
        }
        std::cout << "\n";
        if (const auto figure = page.find(event.Name); figure != page.end())
            ExpectOnThePage(kept, figure->second, 2, event.Name);
        else
            pegLegs.push_back(kept);
    }
    ExpectOnThePage(std::ranges::min(pegLegs), 0.005, 3, "least of a peg-leg");
    ExpectOnThePage(std::ranges::max(pegLegs), 0.03, 2, "most of a peg-leg");
}
