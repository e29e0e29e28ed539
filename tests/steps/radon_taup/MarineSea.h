// A 2-D marine line drawn from a seed for the wave-equation demultiple: water over a sea floor, flat or
// dipping, and layers below it, each interface a primary. Shots along northing have their receivers behind
// them. The sea surface reflects -1 and the floor `Floor`.
//
// Times come from rays. The water-bottom reflection and its multiples are exact for a plane floor, by the
// images of the source in the floor and the surface. A primary below the floor is traced through flat
// layers under the water depth at its midpoint, the layers parallel to the floor. A peg-leg of order n comes
// by n + 1 paths, k of its round trips through the water on the source's side and n - k on the receiver's,
// each found by Fermat's principle from the primary and the water's exact legs, so that it is the primary
// and the water-bottom reflection joined at the surface: what the demultiple predicts. Every event is a
// Ricker wavelet at its time, scaled by 1 / t with spherical spreading.
#pragma once

#include "WaveEqSurvey.h"
#include "support/flow/MarineLayers.h"
#include "support/flow/TestData.h"

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct MarineSea
{
    struct Layer
    {
        double Thickness;  ///< m, below the floor, parallel to it.
        double Velocity;   ///< m/s
        double Reflection; ///< Of its base.
    };
    /// An event with the times and amplitudes of its paths on every trace, trace by trace of the shots in
    /// their order.
    struct Event
    {
        std::string Name;
        int Base = -1; ///< -1 for the water bottom and its multiples.
        int Order = 0;
        bool Primary = false;
        double Strength = 0;                    ///< The reflections' product along one path, times the paths.
        std::vector<std::vector<double>> Times; ///< s, of each path.
        std::vector<std::vector<double>> Amplitudes; ///< Of each path.

        double Centre(std::size_t trace) const
        {
            double sum = 0;
            for (const double time : Times[trace])
                sum += time;
            return sum / static_cast<double>(Times[trace].size());
        }
    };

    double Water = 1500;
    double Depth = 200;    ///< m, below the first source.
    double DipDegrees = 0; ///< Positive: the floor deepens northward, as the shots go.
    double Floor = 0.4;    ///< Reflection coefficient of the floor.
    std::vector<Layer> Layers{{300, 1800, 0.3}, {400, 2200, 0.25}};
    double Near = 100, Spacing = 12.5; ///< m
    int Channels = 48, Shots = 3;
    double ShotSpacing = 25;
    float Interval = 4;    ///< ms
    double Frequency = 25; ///< Hz
    bool Spreading = false;
    double Length = 2;            ///< s
    bool NegativeOffsets = false; ///< Offsets written negative, the traces sorted by them, far ones first.
    bool OnePickARecord = false;  ///< One pick a record, the floor's two-way time below the source.
    bool CardDistances = true;    ///< The card's offsets are the source-receiver distances.
    int MultipleOrders = 3, PegLegOrders = 2;

    /// A line drawn from `seed`: 40 to 800 m of water, a floor dipping up to 3 degrees either way or flat, 2
    /// or 4 ms, a wavelet of 20 to 35 Hz, spherical spreading or none, two layers of drawn thicknesses,
    /// velocities and reflection coefficients, one pick a record or one a trace, offsets of either sign.
    static MarineSea Drawn(unsigned seed)
    {
        std::mt19937 random(seed);
        const auto uniform = [&random](double least, double most) {
            return std::uniform_real_distribution<double>(least, most)(random);
        };
        const auto coin = [&random] { return std::bernoulli_distribution(0.5)(random); };
        MarineSea sea;
        sea.Depth = std::exp(uniform(std::log(40.0), std::log(800.0)));
        sea.DipDegrees = coin() ? 0.0 : uniform(-3, 3);
        sea.Floor = uniform(0.2, 0.5);
        const double first = uniform(150, 500), second = uniform(200, 600);
        const double upper = uniform(1650, 2000), lower = upper + uniform(200, 600);
        const double sign = coin() ? 1 : -1;
        sea.Layers = {{first, upper, sign * uniform(0.1, 0.3)}, {second, lower, -sign * uniform(0.1, 0.3)}};
        sea.Near = uniform(25, 150);
        sea.Interval = coin() ? 2.0F : 4.0F;
        sea.Frequency = uniform(20, 35);
        sea.Spreading = coin();
        sea.NegativeOffsets = coin();
        sea.OnePickARecord = coin();
        sea.CardDistances = coin();
        // Two water-bottom multiples at least, and both primaries, within the record.
        const double floorTime = 2 * sea.Depth / sea.Water;
        sea.Length = std::clamp(std::max(3.2 * floorTime, sea.LowerTime() + 0.25), 1.0, 3.6);
        sea.MultipleOrders = std::clamp(static_cast<int>(sea.Length / floorTime), 2, 8);
        // Over a dipping floor each path of a peg-leg is traced on its own: to the second order, for time.
        sea.PegLegOrders = std::clamp(static_cast<int>((sea.Length - sea.UpperTime()) / floorTime), 1,
                                      sea.DipDegrees == 0 ? 3 : 2);
        return sea;
    }

    std::string Described() const
    {
        std::ostringstream text;
        text << Depth << " m of water, floor dipping " << DipDegrees << " degrees reflecting " << Floor
             << ", layers";
        for (const Layer& layer : Layers)
            text << " " << layer.Thickness << " m at " << layer.Velocity << " m/s (" << layer.Reflection
                 << ")";
        text << ", " << Channels << " receivers from " << Near << " m, " << Shots << " shots, " << Length
             << " s at " << Interval << " ms, " << Frequency << " Hz, " << (Spreading ? "1/t" : "no")
             << " spreading, offsets " << (NegativeOffsets ? "negative" : "positive") << ", "
             << (OnePickARecord ? "one pick a record" : "a pick a trace") << ", card offsets "
             << (CardDistances ? "distances" : "as the data's");
        return text.str();
    }

    double FirstSource() const { return Near + Spacing * Channels + 300; }
    double SourceOf(int shot) const { return FirstSource() + ShotSpacing * shot; }
    double OffsetOf(int channel) const { return Near + Spacing * (channel - 1); }
    double Slope() const { return std::tan(DipDegrees * std::numbers::pi / 180); }
    /// The floor's depth below a northing.
    double DepthAt(double northing) const { return Depth + (northing - FirstSource()) * Slope(); }
    int Samples() const { return static_cast<int>(std::lround(1000 * Length / Interval)); }
    double UpperTime() const { return 2 * Depth / Water + 2 * Layers[0].Thickness / Layers[0].Velocity; }
    double LowerTime() const { return UpperTime() + 2 * Layers[1].Thickness / Layers[1].Velocity; }

    /// The velocity at a depth below a northing.
    double VelocityAt(double northing, double depth) const
    {
        double top = DepthAt(northing);
        if (depth < top)
            return Water;
        for (const Layer& layer : Layers) {
            if (depth < top + layer.Thickness)
                return layer.Velocity;
            top += layer.Thickness;
        }
        return Layers.back().Velocity + 300;
    }

    /// The water-bottom reflection of `order` more round trips from one point of the surface to another,
    /// by the source's images in the floor and the surface.
    double WaterTime(int order, double from, double to) const
    {
        const double slope = Slope();
        double x = from, z = 0;
        const auto inFloor = [&] {
            const double misfit = z - DepthAt(x);
            const double scale = 2 * misfit / (1 + slope * slope);
            x += -slope * -scale;
            z -= scale;
        };
        inFloor();
        for (int k = 0; k < order; ++k) {
            z = -z;
            inFloor();
        }
        return std::hypot(to - x, z) / Water;
    }

    /// The primary of a layer's base from one point of the surface to another: through flat layers under the
    /// water depth at its midpoint.
    double PrimaryTime(int base, double from, double to) const
    {
        return LayeredTime(Water, DepthAt(0.5 * (from + to)), 2, Layers, base, std::abs(to - from));
    }

    /// The least of `time` over the points of the surface about two others, by golden sections.
    template <class Time>
    static double Least(double a, double b, const Time& time)
    {
        double low = std::min(a, b) - 400, high = std::max(a, b) + 400;
        const double ratio = 0.5 * (std::sqrt(5.0) - 1);
        double left = high - ratio * (high - low), right = low + ratio * (high - low);
        double atLeft = time(left), atRight = time(right);
        for (int step = 0; step < 40; ++step) {
            if (atLeft < atRight) {
                high = right;
                right = left;
                atRight = atLeft;
                left = high - ratio * (high - low);
                atLeft = time(left);
            } else {
                low = left;
                left = right;
                atLeft = atRight;
                right = low + ratio * (high - low);
                atRight = time(right);
            }
        }
        return std::min(atLeft, atRight);
    }

    /// The peg-leg of a base with `before` round trips through the water on the source's side and `after` on
    /// the receiver's.
    double PegLegTime(int base, int before, int after, double source, double receiver) const
    {
        const auto towards = [&](double from) {
            if (after == 0)
                return PrimaryTime(base, from, receiver);
            return Least(from, receiver, [&](double y) {
                return PrimaryTime(base, from, y) + WaterTime(after - 1, y, receiver);
            });
        };
        if (before == 0)
            return towards(source);
        return Least(source, receiver,
                     [&](double y) { return WaterTime(before - 1, source, y) + towards(y); });
    }

    /// Every event, its times on every trace of the shots in the order in which they are recorded.
    std::vector<Event> Events() const
    {
        std::vector<Event> events;
        const auto add = [&](Event event, const auto& paths) {
            for (int shot = 0; shot < Shots; ++shot)
                for (int channel = 1; channel <= Channels; ++channel) {
                    const double source = SourceOf(shot), receiver = source - OffsetOf(channel);
                    std::vector<double> times, amplitudes;
                    paths(source, receiver, times, amplitudes);
                    for (std::size_t k = 0; k < times.size(); ++k)
                        if (Spreading)
                            amplitudes[k] /= times[k];
                    event.Times.push_back(times);
                    event.Amplitudes.push_back(amplitudes);
                }
            events.push_back(std::move(event));
        };
        for (int order = 0; order <= MultipleOrders; ++order)
            add({.Name = order == 0 ? "water-bottom reflection" : "multiple " + std::to_string(order),
                 .Order = order,
                 .Primary = order == 0,
                 .Strength = Floor * std::pow(Floor, order)},
                [&](double s, double r, std::vector<double>& times, std::vector<double>& amplitudes) {
                    times = {WaterTime(order, s, r)};
                    amplitudes = {Floor * std::pow(-Floor, order)};
                });
        for (int base = 0; base < static_cast<int>(Layers.size()); ++base)
            for (int order = 0; order <= PegLegOrders; ++order)
                add({.Name = "primary " + std::to_string(base + 1) +
                             (order == 0 ? std::string() : " peg-leg " + std::to_string(order)),
                     .Base = base,
                     .Order = order,
                     .Primary = order == 0,
                     .Strength = std::abs(Layers[static_cast<std::size_t>(base)].Reflection) *
                                 std::pow(Floor, order) * (order + 1)},
                    [&](double s, double r, std::vector<double>& times, std::vector<double>& amplitudes) {
                        // Over a flat floor every path takes the same time.
                        const double flat = DipDegrees == 0 ? PegLegTime(base, 0, order, s, r) : 0;
                        for (int before = 0; before <= order; ++before) {
                            times.push_back(DipDegrees == 0 ? flat
                                                            : PegLegTime(base, before, order - before, s, r));
                            amplitudes.push_back(Layers[static_cast<std::size_t>(base)].Reflection *
                                                 std::pow(-Floor, order));
                        }
                    });
        return events;
    }

    /// Below this strength a peg-leg that the line leaves out is too weak to tell from what a subtraction
    /// leaves, as the events that the tests do not measure.
    static constexpr double LeftOutStrength = 0.01;

    /// The peg-legs of orders beyond PegLegOrders, of strength LeftOutStrength or more, that would still
    /// arrive within the record, which the line leaves out, by the times of their two outer paths on every
    /// trace (every round trip through the water on the source's side, and every one on the receiver's),
    /// between which the other paths lie. The step predicts them from the peg-legs that the line holds and
    /// subtracts them from a line without them, so that nothing near them is measured.
    std::vector<std::vector<std::pair<double, double>>> LeftOutPegLegs() const
    {
        std::vector<std::vector<std::pair<double, double>>> left;
        for (int base = 0; base < static_cast<int>(Layers.size()); ++base)
            for (int order = PegLegOrders + 1; std::abs(Layers[static_cast<std::size_t>(base)].Reflection) *
                                                   std::pow(Floor, order) * (order + 1) >=
                                               LeftOutStrength;
                 ++order) {
                std::vector<std::pair<double, double>> spans;
                bool within = false;
                for (int shot = 0; shot < Shots; ++shot)
                    for (int channel = 1; channel <= Channels; ++channel) {
                        const double source = SourceOf(shot), receiver = source - OffsetOf(channel);
                        const double receiverSide = PegLegTime(base, 0, order, source, receiver);
                        const double sourceSide = PegLegTime(base, order, 0, source, receiver);
                        spans.emplace_back(std::min(receiverSide, sourceSide),
                                           std::max(receiverSide, sourceSide));
                        within = within || spans.back().first < Length;
                    }
                if (!within)
                    break;
                left.push_back(std::move(spans));
            }
        return left;
    }

    /// The shots with the events that `keep` chooses, sorted by source and offset, a record a shot.
    template <class Keep>
    TestData ShotGathers(const std::vector<Event>& events, const Keep& keep) const
    {
        const double reach = 2.5 / Frequency; // s, beyond which a Ricker wavelet is nothing
        TestData data = MakeGathers(
            {.Records = Shots, .Traces = Channels, .Samples = Samples(), .SampleInterval = Interval},
            [](const TraceHeaderValues&, double) { return 0.0; });
        for (int shot = 0; shot < Shots; ++shot)
            for (int channel = 1; channel <= Channels; ++channel) {
                SeismicTrace& trace = data.Records[static_cast<std::size_t>(shot)][channel - 1];
                const std::size_t at = static_cast<std::size_t>(shot * Channels + channel - 1);
                std::span<double> samples = trace.Samples();
                for (const Event& event : events) {
                    if (!keep(event))
                        continue;
                    for (std::size_t k = 0; k < event.Times[at].size(); ++k) {
                        const double time = event.Times[at][k];
                        const auto first =
                            std::max(0L, std::lround(std::ceil(1000 * (time - reach) / Interval)));
                        const auto last = std::min(static_cast<long>(samples.size()) - 1,
                                                   std::lround(std::floor(1000 * (time + reach) / Interval)));
                        for (long m = first; m <= last; ++m)
                            samples[static_cast<std::size_t>(m)] +=
                                event.Amplitudes[at][k] * Ricker(m * Interval - 1000 * time, Frequency);
                    }
                }
                TraceHeaderValues& header = trace.Header;
                header.Channel = channel;
                header.FieldFile = shot + 1;
                PlaceAlongNorthing(header, SourceOf(shot), OffsetOf(channel), Spacing);
                header.CmpLine = 1;
                header.CmpNorthing = SourceOf(shot) - 0.5 * OffsetOf(channel);
                header.Cmp = header.CmpLocation =
                    static_cast<float>(std::lround(header.CmpNorthing / (Spacing / 2)));
                if (NegativeOffsets)
                    header.Offset = -header.Offset;
            }
        if (NegativeOffsets)
            for (SeismicRecord& record : data.Records) {
                SeismicRecord reversed = record;
                for (int t = 0; t < record.TraceCount(); ++t)
                    reversed[t] = record[record.TraceCount() - 1 - t];
                record = reversed;
            }
        SortByShotAndOffset(data);
        data.Description.CmpInterval = static_cast<float>(Spacing / 2);
        data.UpdateDescription();
        return data;
    }

    /// The trace of the shots at a place of `ShotGathers`' output: its index among the events' traces.
    std::size_t EventTrace(int shot, int trace) const
    {
        const int channel = NegativeOffsets ? Channels - trace : trace + 1;
        return static_cast<std::size_t>(shot * Channels + channel - 1);
    }

    /// A velocity field of the model: traces 12.5 m apart from northing 0 past every mirrored receiver,
    /// depths of 5 m (2.5 m in shallow water) to 200 m below the floor or deeper, so that the tables' times
    /// reach the floor and back.
    TestData Field() const
    {
        const double last = SourceOf(Shots - 1) + OffsetOf(Channels) + 100;
        const int traces = static_cast<int>(std::ceil(last / 12.5));
        const double step = Depth < 150 ? 2.5 : 5;
        const double deepest = std::max(DepthAt(0), DepthAt(last)) + 200;
        // The tables hold as many times, a sample interval apart, as the field depths.
        const int depths = std::max(static_cast<int>(deepest / step),
                                    static_cast<int>(1.2 * 1000 * deepest / Water / Interval));
        TestData field = FieldAlongNorthing(traces, depths, [](double) { return 0.0; });
        field.Description.SampleInterval = static_cast<float>(step);
        field.Change([&](SeismicTrace& trace) {
            trace.Header.SampleInterval = static_cast<float>(step);
            for (int k = 0; double& sample : trace.Samples())
                sample = VelocityAt(trace.Header.CmpNorthing, step * k++);
        });
        field.UpdateDescription();
        return field;
    }

    /// The sea-bottom picks at the reflection's peak: on every trace, or one a record with the floor's
    /// two-way time below the source; the card's offsets the data's or the source-receiver distances.
    /// Each pick as `change` leaves it.
    void LinkPicks(TestJob& job, const std::vector<Event>& events,
                   const std::function<void(SeismicPick&)>& change = {}) const
    {
        const QString path = job.Project.Path("Auxiliary/seabottom.txt");
        FirstBreakTimes card(&job.Console, path);
        card.ChangeSortKeys(job.InputData.Description.SortKeys);
        std::vector<SeismicPick> picks;
        for (int shot = 0; shot < Shots; ++shot) {
            const SeismicRecord& record = job.InputData.Records[static_cast<std::size_t>(shot)];
            for (int t = 0; t < (OnePickARecord ? 1 : record.TraceCount()); ++t) {
                SeismicPick& pick = picks.emplace_back(record[t], card.SortKeys(), card.CardType());
                pick.Time = 1000 * (OnePickARecord ? 2 * DepthAt(SourceOf(shot)) / Water
                                                   : events[0].Times[EventTrace(shot, t)][0]);
                if (CardDistances)
                    pick.Offset = std::abs(pick.Offset);
                if (change)
                    change(pick);
            }
        }
        card.AddPicks(picks);
        card.Write();
        job.Flow.Link<SbFirstBreakTimes>({{"FileName", path}}).Named("Seabottom Picking");
    }
};
