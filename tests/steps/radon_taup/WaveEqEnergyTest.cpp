// What the wave-equation demultiple leaves of each event of a marine line of flat layers, modelled here by
// rays through the layers: 200 m of water at 1500 m/s over sediments at 1800 m/s with two reflectors. The
// water bottom reflects 0.4 of a wave and the sea surface -1, so that a water-bottom multiple of order m is
// the water-bottom reflection after m more round trips through the water, and a peg-leg of order n of a
// primary comes by n + 1 paths (its n round trips shared between the source's and the receiver's side).
#include "WaveEqSurvey.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"

#include <gmock/gmock.h>

#include <iostream>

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
                {"first multiple", 0, 1, -r * r, false, 0.05},
                {"second multiple", 0, 2, r * r * r, false, 0.1},
                {"third multiple", 0, 3, -r * r * r * r, false, 0.25},
                {"upper primary", Reflector(0), 0, a, true, 0.8, 0.85},
                {"upper peg-leg", Reflector(0), 1, -2 * r * a, false, 0.05},
                {"upper second peg-leg", Reflector(0), 2, 3 * r * r * a, false, 0.05},
                {"lower primary", Reflector(1), 0, b, true, 0.9, 0.95},
                {"lower peg-leg", Reflector(1), 1, -2 * r * b, false, 0.05},
                {"lower second peg-leg", Reflector(1), 2, 3 * r * r * b, false, 0.1}};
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

/// The line's shots of `channels` receivers, demultiplied with exact picks of the water-bottom reflection's
/// peak at the step's defaults, and the line without multiples.
struct Demultiplied
{
    explicit Demultiplied(int channels)
        : Shots(LayeredLine::Shots([](const LayeredLine::Event&) { return true; }, channels)),
          Primaries(
              LayeredLine::Shots([](const LayeredLine::Event& event) { return event.Primary; }, channels))
    {
        TestJob job;
        job.Input(Shots).Then<SbWaveEqDemultiple>();
        LinkField(job, LayeredLine::Field());
        LinkPicks(job, [](const TraceHeaderValues& header) {
            return 1000 * LayeredLine::Time(LayeredLine::Events()[0], LayeredLine::OffsetOf(header));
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
    for (const LayeredLine::Event& event : LayeredLine::Events()) {
        std::cout << event.Name << ": energy kept " << line.Kept(event);
        if (event.Stacked > 0)
            std::cout << ", stack " << line.Stacked(event);
        std::cout << "\n";
        if (!event.Primary) {
            EXPECT_LE(line.Kept(event), 0.2) << event.Name;
        }
    }
}
