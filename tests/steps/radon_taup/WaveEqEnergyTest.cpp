// What the wave-equation demultiple leaves of each event of marine lines of flat layers, modelled by rays
// through the layers: the line of MarineLayers as it comes, 200 m of water at 1500 m/s over sediments at
// 1800 m/s with two reflectors, whose water bottom reflects 0.4 of a wave; a line under 600 m of water; and
// one under 80 m.
#include "WaveEqSurvey.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/MarineLayers.h"

#include <gmock/gmock.h>

#include <array>
#include <iostream>
#include <map>
#include <string>

namespace {

/// A figure of the help page, which the measured value must give at the page's rounding.
void ExpectOnThePage(double measured, double figure, int decimals, const std::string& what)
{
    EXPECT_LE(std::abs(measured - figure), 0.5 * std::pow(10.0, -decimals) + 1e-12)
        << what << ": measured " << measured << ", the page gives " << figure;
}

/// `shots` of the line of `model` demultiplied over a field of the model's own velocities of `traces` traces
/// 12.5 m apart from northing 0 and `depths` depths of 5 m, with exact picks of the water-bottom
/// reflection's peak (or picks `early` ms before it), at the step's defaults.
/// The shots through the step over a field of the model's velocities, with picks `early` ms before the peak.
JobOutput RunDemultiply(const MarineLayers& model, const TestData& shots, int traces, int depths,
                        double early)
{
    TestJob job;
    job.Input(shots).Then<SbWaveEqDemultiple>();
    TestData field = FieldAlongNorthing(traces, depths, [](double) { return 0.0; });
    field.Change([&model](SeismicTrace& trace) {
        for (int k = 0; double& sample : trace.Samples())
            sample = model.VelocityAt(5.0 * k++);
    });
    LinkField(job, field);
    LinkPicks(job, [&model, early](const TraceHeaderValues& header) {
        return 1000 * model.Time(model.Events()[0], model.OffsetOf(header)) - early;
    });
    return job.Run();
}

JobOutput Demultiply(const MarineLayers& model, const TestData& shots, int traces, int depths,
                     double early = 0)
{
    return RequireCompleted(RunDemultiply(model, shots, traces, depths, early));
}

/// A line of MarineLayers demultiplied with exact picks of the water-bottom reflection's peak (or picks
/// `early` ms before it) at the step's defaults, beside the same line without multiples.
struct Demultiplied
{
    /// Over a field of the model's own velocities that reaches two shots past the last and 200 m below the
    /// water bottom.
    explicit Demultiplied(const MarineLayers& model, double early = 0)
        : Demultiplied(
              model,
              static_cast<int>(std::ceil((model.FirstSource + model.ShotSpacing * (model.Shots + 2)) / 12.5)),
              static_cast<int>((model.WaterDepth + 200) / 5), early)
    {}
    /// Over a field of the model's own velocities of `traces` traces 12.5 m apart from northing 0 and
    /// `depths` depths of 5 m.
    Demultiplied(const MarineLayers& model, int traces, int depths, double early = 0)
        : Model(model), Events(model.Events()),
          Shots(model.ShotGathers([](const MarineLayers::Event&) { return true; })),
          Primaries(model.ShotGathers([](const MarineLayers::Event& event) { return event.Primary; })),
          Output(Demultiply(model, Shots, traces, depths, early))
    {}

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

    /// The energy of the output within 10 ms of the event on the traces that `take` chooses, against that of
    /// the shots there.
    template <class Take>
    double EnergyKept(const MarineLayers::Event& event, const Take& take) const
    {
        const auto energy = [&](const TestData& data) {
            return OverWindows(
                event,
                [&data](int r, int t, int m) {
                    const double value = data.Records[r][t].Samples()[m];
                    return value * value;
                },
                take);
        };
        const double given = energy(Shots);
        return given > 0 ? energy(Output) / given : 0;
    }
    /// The same on every trace.
    double EnergyKept(const MarineLayers::Event& event) const
    {
        return EnergyKept(event, [](const TraceHeaderValues&) { return true; });
    }

    /// Of a multiple, the energy left where it lies apart from the other events; of a primary, its energy
    /// in the output along its own moveout on every trace, by its projection on the line without
    /// multiples: (Σ out·primary / Σ primary²)².
    double Kept(const MarineLayers::Event& event) const
    {
        if (!event.Primary)
            return EnergyKept(event, [&](const TraceHeaderValues& header) { return Apart(event, header); });
        const auto sample = [](const TestData& data, int r, int t, int m) {
            return data.Records[r][t].Samples()[m];
        };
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

/// The line of MarineLayers as it comes, of `channels` receivers, over a field of 200 traces and 600 m.
Demultiplied OwnLine(int channels, double early = 0)
{
    return Demultiplied(MarineLayers{.Channels = channels}, 200, 120, early);
}

/// A primary of a layer's base: its peg-legs are the events of that base of a higher order.
bool IsPrimary(const MarineLayers::Event& event) { return event.Base >= 0 && event.Order == 0; }

/// What the page gives of a line of two primaries, each with its peg-legs, and three water-bottom multiples,
/// measured on every trace: the energy that the step leaves of each multiple, at the page's decimals, the
/// least and the most that it leaves of a peg-leg, and the energy that each primary keeps along its moveout
/// against the line without multiples, and its stack.
struct LeftOnThePage
{
    std::array<std::pair<double, int>, 3> Multiples;
    std::pair<double, int> LeastOfAPegLeg, MostOfAPegLeg;
    std::array<std::pair<double, double>, 2> Primaries;
};

/// A page's figure for an event: what the step keeps or leaves of it, to so many decimals, and for a
/// primary what its stack keeps.
struct EventFigure
{
    double Kept;
    int Decimals;
    double Stack = 0;
};

/// What the step keeps of each event of the line but the sea bottom, and of each primary's stack, as the log
/// shows them, each against the page's figure where `page` names the event; the events that it does not
/// name, with what is kept of each.
std::vector<std::pair<std::string, double>>
ExpectEventsAsThePageGives(const Demultiplied& line, const std::map<std::string, EventFigure>& page)
{
    std::vector<std::pair<std::string, double>> unnamed;
    for (const MarineLayers::Event& event : line.Events) {
        if (event.Order == 0 && event.Base < 0)
            continue;
        const double kept = line.Kept(event);
        std::cout << event.Name << ": " << (event.Primary ? "energy kept " : "energy left apart ") << kept;
        const auto figure = page.find(event.Name);
        if (event.Primary) {
            std::cout << ", stack " << line.Stacked(event);
            EXPECT_NE(figure, page.end()) << event.Name;
            if (figure != page.end())
                ExpectOnThePage(line.Stacked(event), figure->second.Stack, 2, event.Name + "'s stack");
        }
        std::cout << "\n";
        if (figure != page.end())
            ExpectOnThePage(kept, figure->second.Kept, figure->second.Decimals, event.Name);
        else
            unnamed.emplace_back(event.Name, kept);
    }
    return unnamed;
}

/// Each primary at 0.9 of its energy or more along its moveout and 0.95 of its stack, and each water-bottom
/// multiple of an order up to `orders` at most 0.1 where the events lie apart.
void ExpectPrimariesKeptAndMultiplesGone(const Demultiplied& line, int orders)
{
    for (const MarineLayers::Event& event : line.Events) {
        if (IsPrimary(event)) {
            EXPECT_GE(line.Kept(event), 0.9) << event.Name;
            EXPECT_GE(line.Stacked(event), 0.95) << event.Name;
        } else if (event.Base < 0 && event.Order > 0 && event.Order <= orders) {
            EXPECT_LE(line.Kept(event), 0.1) << event.Name;
        }
    }
}

/// Prints what the step leaves of every event, and each primary's stack, and expects the page's figures of
/// them.
void ExpectOnThePage(const Demultiplied& line, const LeftOnThePage& page)
{
    std::vector<double> pegLegs;
    int primary = 0;
    for (const MarineLayers::Event& event : line.Events) {
        const double kept = IsPrimary(event) ? line.Kept(event) : line.EnergyKept(event);
        std::cout << event.Name << ": energy kept " << kept;
        if (IsPrimary(event)) {
            const double stacked = line.Stacked(event);
            std::cout << ", stack " << stacked;
            const auto [energy, stack] = page.Primaries.at(static_cast<std::size_t>(primary++));
            ExpectOnThePage(kept, energy, 2, event.Name);
            ExpectOnThePage(stacked, stack, 2, event.Name + "'s stack");
        } else if (event.Base >= 0) {
            pegLegs.push_back(kept);
        } else if (event.Order > 0) {
            const auto [figure, decimals] = page.Multiples.at(static_cast<std::size_t>(event.Order - 1));
            ExpectOnThePage(kept, figure, decimals, event.Name);
        }
        std::cout << "\n";
    }
    EXPECT_EQ(primary, 2);
    ASSERT_EQ(pegLegs.size(), 4U);
    ExpectOnThePage(std::ranges::min(pegLegs), page.LeastOfAPegLeg.first, page.LeastOfAPegLeg.second,
                    "least of a peg-leg");
    ExpectOnThePage(std::ranges::max(pegLegs), page.MostOfAPegLeg.first, page.MostOfAPegLeg.second,
                    "most of a peg-leg");
}

} // namespace

// What each event keeps of its energy, and each primary of its stack beside the stack of the line without
// multiples, on the line of 48 receivers. The figures are printed, and the help page gives them; the bounds
// hold what the step reaches.
TEST(WaveEqDemultiple, WhatItLeavesOfEachEventOfALayeredMarineLine)
{
    const Demultiplied line = OwnLine(48);
    // "0.003 of the first water-bottom multiple, 0.002 of the second and 0.007 of the third, 0.002 to 0.004
    // of the peg-legs, and keeps 1.00 and 0.99 of the two primaries (1.00 of their stack without multiples)"
    ExpectOnThePage(line, {.Multiples = {{{0.003, 3}, {0.002, 3}, {0.007, 3}}},
                           .LeastOfAPegLeg = {0.002, 3},
                           .MostOfAPegLeg = {0.004, 3},
                           .Primaries = {{{1.00, 1.00}, {0.99, 1.00}}}});
    // At most this of a multiple's or a peg-leg's energy, at least this of a primary's and of its stack.
    for (const MarineLayers::Event& event : line.Events) {
        if (event.Primary)
            EXPECT_GE(line.EnergyKept(event), 0.99) << event.Name;
        else
            EXPECT_LE(line.EnergyKept(event), 0.01) << event.Name;
        if (IsPrimary(event)) {
            EXPECT_GE(line.Stacked(event), 0.99) << event.Name;
        }
    }
}

// Beyond about 700 m of offset the tables' rays, which leave at up to 60 degrees, do not reach the sea floor
// below the middle of a trace's source and receiver; the sea-floor reflection's time, before which nothing
// is subtracted, is then the straight ray's, and the multiples of the far traces go too.
TEST(WaveEqDemultiple, RemovesTheMultiplesOfFarTracesToo)
{
    const Demultiplied line = OwnLine(96);
    // "0.01, 0.005 and 0.010 of the multiples and 0.003 to 0.09 of the peg-legs, and keeps 1.00 and 0.98 of
    // the primaries (1.00 and 0.99 of their stack)"
    ExpectOnThePage(line, {.Multiples = {{{0.01, 2}, {0.005, 3}, {0.010, 3}}},
                           .LeastOfAPegLeg = {0.003, 3},
                           .MostOfAPegLeg = {0.09, 2},
                           .Primaries = {{{1.00, 1.00}, {0.98, 0.99}}}});
    for (const MarineLayers::Event& event : line.Events)
        if (!event.Primary) {
            EXPECT_LE(line.EnergyKept(event), 0.1) << event.Name;
        }
    ExpectPrimariesKeptAndMultiplesGone(line, 3);
}

namespace {

/// 600 m of water over 1800, 2200 and 2800 m/s, 120 receivers 12.5 m apart from 100 m, 24 shots 25 m apart,
/// 4 s at 4 ms, a 30 Hz wavelet: the primary at 1.65 s crosses the first water-bottom multiple, at 1.6 s,
/// from about 1 km of offset on.
MarineLayers DeepWater()
{
    return {.WaterDepth = 600,
            .Bottom = 0.3,
            .Layers = {{765, 1800}, {715, 2200}},
            .Near = 100,
            .Channels = 120,
            .Shots = 24,
            .Samples = 1000,
            .Frequency = 30,
            .FirstSource = 1700,
            .PegLegOrders = 1};
}

} // namespace

// Where a primary crosses a multiple, the matched subtraction by the least absolute misfit keeps it: a
// least-squares match would spread the primary into its filter and subtract part of it with the multiple.
TEST(WaveEqDemultiple, KeepsThePrimariesThatCrossTheMultiples)
{
    const Demultiplied line(DeepWater());
    // "the two primaries keep 0.92 and 1.00 of their energy (0.96 and 1.00 of their stack), and where the
    // events lie apart the step leaves 0.002, 0.01 and 0.05 of the multiples and 0.003 and 0.002 of the
    // peg-legs"
    const std::map<std::string, EventFigure> page{
        {"multiple 1", {0.002, 3}},         {"multiple 2", {0.01, 2}},
        {"multiple 3", {0.05, 2}},          {"primary 1", {0.92, 2, 0.96}},
        {"primary 2", {1.00, 2, 1.00}},     {"primary 1 peg-leg 1", {0.003, 3}},
        {"primary 2 peg-leg 1", {0.002, 3}}};
    EXPECT_THAT(ExpectEventsAsThePageGives(line, page), testing::IsEmpty());
    ExpectPrimariesKeptAndMultiplesGone(line, 3);
}

// Picks at the onset of the sea-bottom reflection, 15 ms before its peak, would put the sea bottom 11 m
// shallow and the predicted multiples 15 ms early, where the matched gains take nothing of them: the step
// refuses them, naming the card, the traces and where the peak lies, as it refuses picks as far after it.
// Picks 3 ms off it are taken.
TEST(WaveEqDemultiple, RefusesPicksOffTheReflectionsPeak)
{
    const MarineLayers model{.Channels = 48};
    const TestData shots = model.ShotGathers([](const MarineLayers::Event&) { return true; });
    EXPECT_TRUE(RunDemultiply(model, shots, 200, 120, 3).Completed());
    struct Case
    {
        double Early;
        const char* Said;
    };
    for (const Case& card : {Case{15, "15.0 ms after the time that the sea-bottom picks of "},
                             Case{-15, "15.0 ms before the time"}}) {
        const JobOutput refused = RunDemultiply(model, shots, 200, 120, card.Early);
        EXPECT_TRUE(refused.Failed()) << card.Early;
        EXPECT_THAT(refused.Console,
                    testing::HasSubstr("record 1: the sea-bottom reflection's peak in the data lies "))
            << card.Early;
        EXPECT_THAT(refused.Console, testing::HasSubstr(card.Said)) << card.Early;
        EXPECT_THAT(refused.Console, testing::HasSubstr("seabottom.txt give it on traces 1 to 48"));
        EXPECT_THAT(refused.Console, testing::HasSubstr(card.Early > 0 ? "11.3 m shallow" : "11.2 m deep"));
    }
}

// 80 m of water over 1800 and 2200 m/s: the water-bottom multiples follow each other every 107 ms, and
// each primary has its peg-legs within a few tens of milliseconds of the multiples of the others. The fourth
// multiple, 0.01 of the wavelet, leaves up to a tenth of its energy about it, little of it the multiple: it
// is what the subtraction leaves there of the other events, up to a hundred times as strong. The sum's
// weights taper to 0 at the edge of its angle aperture, which would otherwise make an event of its own on
// the near traces, and its anti-alias filter, to a fraction of a sample, smooths the fan within 45 degrees
// too, whose aliases lay as noise about the multiple beyond 400 m.
TEST(WaveEqDemultiple, KeepsThePrimariesUnderShallowWater)
{
    MarineLayers model = DeepWater();
    model.WaterDepth = 80;
    model.Layers = {{450, 1800}, {660, 2200}};
    model.MultipleOrders = 4;
    model.PegLegOrders = 2;
    model.Samples = 500;
    const Demultiplied line(model);
    // "the primaries keep 1.01 and 1.00 of their energy and 1.00 of their stack; where the events lie apart,
    // the step leaves 0.04, 0.06, 0.06 and 0.10 of the first four water-bottom multiples and 0.005 to 0.015
    // of the peg-legs"
    const std::map<std::string, EventFigure> page{
        {"multiple 1", {0.04, 2}}, {"multiple 2", {0.06, 2}},      {"multiple 3", {0.06, 2}},
        {"multiple 4", {0.10, 2}}, {"primary 1", {1.01, 2, 1.00}}, {"primary 2", {1.00, 2, 1.00}}};
    std::vector<double> pegLegs;
    for (const auto& [name, kept] : ExpectEventsAsThePageGives(line, page))
        pegLegs.push_back(kept);
    ExpectOnThePage(std::ranges::min(pegLegs), 0.005, 3, "least of a peg-leg");
    ExpectOnThePage(std::ranges::max(pegLegs), 0.015, 3, "most of a peg-leg");
    ExpectPrimariesKeptAndMultiplesGone(line, 4);
    // Of the fourth multiple itself, the part of its amplitude that the output holds beyond the primaries
    // where it lies apart: Σ (out - primaries)·multiple / Σ multiple².
    const MarineLayers::Event& fourth = line.Events[4];
    ASSERT_EQ(fourth.Name, "multiple 4");
    const TestData alone =
        model.ShotGathers([&fourth](const MarineLayers::Event& event) { return event.Name == fourth.Name; });
    const auto apart = [&](const TraceHeaderValues& header) { return line.Apart(fourth, header); };
    const auto sample = [](const auto& data, int r, int t, int m) { return data.Records[r][t].Samples()[m]; };
    const double along = line.OverWindows(
        fourth,
        [&](int r, int t, int m) {
            return (sample(line.Output, r, t, m) - sample(line.Primaries, r, t, m)) * sample(alone, r, t, m);
        },
        apart);
    const double own = line.OverWindows(
        fourth, [&](int r, int t, int m) { return std::pow(sample(alone, r, t, m), 2); }, apart);
    std::cout << "multiple 4: " << along / own << " of its amplitude left\n";
    // "0.03 of its amplitude"
    ExpectOnThePage(along / own, 0.03, 2, "the fourth multiple's amplitude left");
    EXPECT_LE(std::pow(along / own, 2), 0.1);
}

// The line of 48 receivers recorded from 500 ms, 2 s long, lacks the water-bottom reflection, whose round
// trip predicts the first multiple: after 500 ms it comes out near what the same line recorded from 0 ms
// gives with its samples before 500 ms set to 0, whose cut the band limit rings into the prediction, and
// apart from what the whole line gives by the multiples that the events before 500 ms predict.
TEST(WaveEqDemultiple, ShotsRecordedFromALaterTimeComeOutAsWithTheEarlierSamplesSetTo0)
{
    const auto every = [](const MarineLayers::Event&) { return true; };
    const MarineLayers model{.Channels = 48, .Samples = 625};
    const MarineLayers later{.Channels = 48, .Start = 500};
    const TestData shots = model.ShotGathers(every);
    TestData cut = shots;
    cut.Change([&model](SeismicTrace& trace) {
        for (int m = 0; m < 500 / model.Interval; ++m)
            trace.Samples()[m] = 0;
    });
    const JobOutput whole = Demultiply(model, shots, 200, 120);
    const JobOutput zeroed = Demultiply(model, cut, 200, 120);
    const JobOutput late = Demultiply(later, later.ShotGathers(every), 200, 120);
    double peak = 0;
    for (const SeismicRecord& record : shots.Records)
        for (const SeismicTrace& trace : record)
            for (const double sample : trace.Samples())
                peak = std::max(peak, std::abs(sample));
    const auto apart = [&](const JobOutput& reference) {
        double most = 0;
        const auto shift = static_cast<std::size_t>(500 / model.Interval);
        for (std::size_t r = 0; r < reference.Records.size(); ++r)
            for (int t = 0; t < reference.Records[r].TraceCount(); ++t) {
                const std::span<const double> expected = reference.Records[r][t].Samples();
                const std::span<const double> given = late.Records[r][t].Samples();
                for (std::size_t m = 0; m < given.size(); ++m)
                    most = std::max(most, std::abs(given[m] - expected[m + shift]));
            }
        return most / peak;
    };
    std::cout << "from 500 ms: " << apart(zeroed) << " of the input's peak from the line with its samples "
              << "before 500 ms set to 0, " << apart(whole) << " from the whole line\n";
    // "within 0.08 of the input's peak ... and up to 0.59 of it apart from the line recorded from 0 ms"
    ExpectOnThePage(apart(zeroed), 0.08, 2, "apart from the line with its earlier samples set to 0");
    ExpectOnThePage(apart(whole), 0.59, 2, "apart from the whole line");
}

// 200 m of water over 400 m at 1900 m/s and 2500 m/s below, 96 receivers from 150 m: each primary lies below
// a water-bottom multiple at the near offsets and crosses it at the far ones, the one at 0.69 s the first
// multiple and the one at 1.17 s the third.
TEST(WaveEqDemultiple, KeepsThePrimariesUnderTwoHundredMetresOfWater)
{
    MarineLayers model = DeepWater();
    model.WaterDepth = 200;
    model.Layers = {{400, 1900}, {600, 2500}};
    model.Near = 150;
    model.Channels = 96;
    const Demultiplied line(model);
    // "the primaries keep 0.96 and 0.99 of their energy (0.98 and 0.99 of their stack), and where the events
    // lie apart the step leaves 0.017 and 0.016 of the first two multiples, under 0.03 of the third and 0.01
    // of each peg-leg"
    const std::map<std::string, EventFigure> page{
        {"multiple 1", {0.017, 3}},         {"multiple 2", {0.016, 3}},
        {"primary 1", {0.96, 2, 0.98}},     {"primary 2", {0.99, 2, 0.99}},
        {"primary 1 peg-leg 1", {0.01, 2}}, {"primary 2 peg-leg 1", {0.01, 2}}};
    // "under 0.03 of the third"
    const auto unnamed = ExpectEventsAsThePageGives(line, page);
    ASSERT_EQ(unnamed.size(), 1U);
    EXPECT_EQ(unnamed[0].first, "multiple 3");
    EXPECT_LT(unnamed[0].second, 0.03);
    ExpectPrimariesKeptAndMultiplesGone(line, 3);
}
