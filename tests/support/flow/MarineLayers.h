// A 2-D marine line over flat layers, made by rays: the water over layers of their own velocities, each
// interface a primary. The water bottom reflects `Bottom` and the sea surface -1, so that a water-bottom
// multiple of order m is the water-bottom reflection after m more round trips through the water, and a
// peg-leg of order n of a primary comes by n + 1 paths (its n round trips shared between the source's and the
// receiver's side). Every event is a Ricker wavelet at its time; the shots, along northing, have their
// receivers behind them. Unless changed: 200 m of water at 1500 m/s over sediments at 1800 m/s, with
// primaries of 0.3 and 0.25 from 108 and 414 m below the water bottom; 20 shots 25 m apart, each of 48
// receivers 12.5 m apart from 25 m, 2 s at 4 ms, a 25 Hz wavelet; the water-bottom multiples up to the third
// and the peg-legs up to the second.
#pragma once

#include "support/flow/TestData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

/// Seconds at an offset in metres of the ray through flat layers below flat water that reflects at the base
/// of layer `base`: `waterLegs` legs through the water and two through each layer down to the base, found
/// by its ray parameter. `layers` hold their Thickness (m) and Velocity (m/s) from the top.
template <class Layers>
double LayeredTime(double water, double waterDepth, double waterLegs, const Layers& layers, int base,
                   double offset)
{
    double fastest = water;
    for (int k = 0; k <= base; ++k)
        fastest = std::max(fastest, layers[static_cast<std::size_t>(k)].Velocity);
    const auto reach = [&](double p, double& time) {
        const auto leg = [&](double thickness, double velocity, double legs, double& x) {
            const double c = std::sqrt(1 - p * p * velocity * velocity);
            x += legs * thickness * p * velocity / c;
            return legs * thickness / (velocity * c);
        };
        double x = 0;
        time = leg(waterDepth, water, waterLegs, x);
        for (int k = 0; k <= base; ++k)
            time += leg(layers[static_cast<std::size_t>(k)].Thickness,
                        layers[static_cast<std::size_t>(k)].Velocity, 2, x);
        return x;
    };
    // Halving the ray parameter's range this often leaves it at the last bit of a double.
    double low = 0, high = (1 - 1e-12) / fastest, time = 0;
    for (int step = 0; step < 64; ++step) {
        const double middle = 0.5 * (low + high);
        (reach(middle, time) < offset ? low : high) = middle;
    }
    reach(0.5 * (low + high), time);
    return time;
}

struct MarineLayers
{
    struct Layer
    {
        double Thickness; ///< m
        double Velocity;  ///< m/s
    };
    /// A water-bottom multiple of an order (0: the water-bottom reflection), or the primary of the base of
    /// layer `Base` with its peg-leg of an order.
    struct Event
    {
        std::string Name;
        int Base; ///< -1 for the water bottom and its multiples.
        int Order;
        double Amplitude;
        bool Primary;
    };

    double Water = 1500, WaterDepth = 200, Bottom = 0.4;
    std::vector<Layer> Layers{{108, 1800}, {306, 1800}}; ///< Below the water bottom, from the top.
    std::vector<double> PrimaryAmplitudes{0.3, 0.25};    ///< One for the base of each layer.
    double Near = 25, Spacing = 12.5;                    ///< m
    int Channels = 48, Shots = 20;
    int Samples = 500;
    float Interval = 4;                          ///< ms
    float Start = 0;                             ///< ms, of each trace's first sample
    double Frequency = 25;                       ///< Hz, of the wavelet's peak
    double FirstSource = 1475, ShotSpacing = 25; ///< Northing of the first shot, and the step, m
    int MultipleOrders = 3, PegLegOrders = 2;

    std::vector<Event> Events() const
    {
        std::vector<Event> events;
        const double r = Bottom;
        double multiple = r;
        for (int order = 0; order <= MultipleOrders; ++order, multiple *= -r)
            events.push_back({order == 0 ? "water-bottom reflection" : "multiple " + std::to_string(order),
                              -1, order, multiple, order == 0});
        for (int base = 0; base < static_cast<int>(Layers.size()); ++base) {
            double pegLeg = PrimaryAmplitudes[static_cast<std::size_t>(base)];
            for (int order = 0; order <= PegLegOrders; ++order, pegLeg *= -r)
                events.push_back({"primary " + std::to_string(base + 1) +
                                      (order == 0 ? std::string() : " peg-leg " + std::to_string(order)),
                                  base, order, (order + 1) * pegLeg, order == 0});
        }
        return events;
    }

    /// Seconds at an offset: a ray of 2 + 2·order legs through the water and two through each layer down to
    /// the event's base.
    double Time(const Event& event, double offset) const
    {
        const double waterLegs = 2.0 + 2.0 * event.Order;
        if (event.Base < 0)
            return std::hypot(offset, waterLegs * WaterDepth) / Water;
        return LayeredTime(Water, WaterDepth, waterLegs, Layers, event.Base, offset);
    }

    double OffsetOf(const TraceHeaderValues& header) const { return Near + Spacing * (header.Channel - 1); }
    double SourceOf(const TraceHeaderValues& header) const
    {
        return FirstSource + ShotSpacing * header.FieldFile;
    }

    /// The shots with the events that `keep` chooses, sorted by source and offset, a record a shot.
    TestData ShotGathers(const std::function<bool(const Event&)>& keep) const
    {
        const std::vector<Event> events = Events();
        std::vector<std::vector<double>> times(static_cast<std::size_t>(Channels));
        for (int c = 0; c < Channels; ++c)
            for (const Event& event : events)
                times[static_cast<std::size_t>(c)].push_back(1000 * Time(event, Near + Spacing * c));
        TestData data = MakeDelayedGathers(
            {.Records = Shots, .Traces = Channels, .Samples = Samples, .SampleInterval = Interval}, Start,
            [&](const TraceHeaderValues& header, double time) {
                double sum = 0;
                for (std::size_t e = 0; e < events.size(); ++e)
                    if (keep(events[e]))
                        sum +=
                            events[e].Amplitude *
                            Ricker(time - times[static_cast<std::size_t>(header.Channel - 1)][e], Frequency);
                return sum;
            });
        data.Change([this](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            const double source = SourceOf(header), offset = OffsetOf(header);
            header.SourceLine = header.ReceiverLine = header.CmpLine = 1;
            header.SourceLocation = static_cast<float>(header.FieldFile);
            header.SourceNorthing = source;
            header.ReceiverNorthing = source - offset;
            header.ReceiverLocation = static_cast<float>(header.ReceiverNorthing / Spacing);
            header.CmpNorthing = source - offset / 2;
            header.Cmp = header.CmpLocation =
                static_cast<float>(std::lround(header.CmpNorthing / (Spacing / 2)));
            header.Offset = static_cast<float>(offset);
            header.SourceElevation = -5;
        });
        using enum TraceHeaderKey;
        data.Description.SortKeys = {SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary};
        data.Description.CmpInterval = static_cast<float>(Spacing / 2);
        data.UpdateDescription();
        return data;
    }

    /// The interval velocity at a depth below the sea surface.
    double VelocityAt(double depth) const
    {
        if (depth < WaterDepth)
            return Water;
        double top = WaterDepth;
        for (const Layer& layer : Layers) {
            if (depth < top + layer.Thickness)
                return layer.Velocity;
            top += layer.Thickness;
        }
        return Layers.empty() ? Water : Layers.back().Velocity;
    }
};
