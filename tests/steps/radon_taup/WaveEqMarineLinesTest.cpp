// The wave-equation demultiple on marine lines drawn afresh on each run from a printed seed, each run through
// a flow as its page says, and measured against the same line without multiples: what each primary keeps of
// its energy in the gathers and in its stack, and what is left of each multiple where the events lie apart.
#include "MarineSea.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"

#include <gmock/gmock.h>

#include <iostream>

using testing::HasSubstr;

namespace {

/// A line demultiplied at the step's defaults, over a field of its own velocities, with its picks at the
/// sea-bottom reflection's peak, beside the same line without multiples.
struct DemultipliedSea
{
    explicit DemultipliedSea(const MarineSea& sea)
        : Sea(sea), Events(sea.Events()),
          Shots(sea.ShotGathers(Events, [](const MarineSea::Event&) { return true; })),
          Primaries(sea.ShotGathers(Events, [](const MarineSea::Event& event) { return event.Primary; }))
    {
        TestJob job;
        job.Input(Shots).Then<SbWaveEqDemultiple>();
        LinkField(job, sea.Field());
        sea.LinkPicks(job, Events);
        Output = job.Run();
    }

    /// The samples within 10 ms of the event's paths on a trace.
    std::vector<int> Window(const MarineSea::Event& event, std::size_t at) const
    {
        const auto& times = event.Times[at];
        const auto [least, most] = std::ranges::minmax(times);
        std::vector<int> samples;
        for (auto m = static_cast<int>(std::ceil((1000 * least - 10) / Sea.Interval));
             m <= static_cast<int>((1000 * most + 10) / Sea.Interval); ++m)
            if (m >= 0 && m < Sea.Samples())
                samples.push_back(m);
        return samples;
    }
    /// Whether every path of the event lies 40 ms or more from every path of every other event.
    bool Apart(const MarineSea::Event& event, std::size_t at) const
    {
        for (const MarineSea::Event& other : Events)
            if (other.Name != event.Name)
                for (const double a : event.Times[at])
                    for (const double b : other.Times[at])
                        if (std::abs(a - b) < 0.040)
                            return false;
        return true;
    }
    template <class Term>
    double Sum(const MarineSea::Event& event, bool apartOnly, const Term& term) const
    {
        double sum = 0;
        for (int shot = 0; shot < Sea.Shots; ++shot)
            for (int t = 0; t < Sea.Channels; ++t) {
                const std::size_t at = Sea.EventTrace(shot, t);
                if (apartOnly && !Apart(event, at))
                    continue;
                for (const int m : Window(event, at))
                    sum += term(static_cast<std::size_t>(shot), t, static_cast<std::size_t>(m));
            }
        return sum;
    }
    double Sample(const TestData& data, std::size_t shot, int t, std::size_t m) const
    {
        return data.Records[shot][t].Samples()[m];
    }

    /// Of a multiple, the energy left where it lies apart from the other events (none where it never does);
    /// of a primary, the energy of its projection on the line without multiples, along its paths.
    std::optional<double> Kept(const MarineSea::Event& event) const
    {
        if (!event.Primary) {
            const double given = Sum(event, true, [&](std::size_t r, int t, std::size_t m) {
                return std::pow(Sample(Shots, r, t, m), 2);
            });
            if (!(given > 0))
                return std::nullopt;
            return Sum(event, true,
                       [&](std::size_t r, int t, std::size_t m) {
                           return std::pow(Sample(Output, r, t, m), 2);
                       }) /
                   given;
        }
        const double projected = Sum(event, false, [&](std::size_t r, int t, std::size_t m) {
            return Sample(Output, r, t, m) * Sample(Primaries, r, t, m);
        });
        const double own = Sum(event, false, [&](std::size_t r, int t, std::size_t m) {
            return std::pow(Sample(Primaries, r, t, m), 2);
        });
        return std::pow(projected / own, 2);
    }
    /// The stack of a primary along its moveout, against that of the line without multiples.
    double Stacked(const MarineSea::Event& event) const
    {
        const auto stack = [&](const TestData& data) {
            double sum = 0;
            for (int shot = 0; shot < Sea.Shots; ++shot)
                for (int t = 0; t < Sea.Channels; ++t) {
                    const double u = 1000 * event.Centre(Sea.EventTrace(shot, t)) / Sea.Interval;
                    const auto m = static_cast<std::size_t>(u);
                    const std::span<const double> samples =
                        data.Records[static_cast<std::size_t>(shot)][t].Samples();
                    if (m + 1 < samples.size())
                        sum += (1 - (u - m)) * samples[m] + (u - m) * samples[m + 1];
                }
            return sum;
        };
        return stack(Output) / stack(Primaries);
    }

    MarineSea Sea;
    std::vector<MarineSea::Event> Events;
    TestData Shots, Primaries;
    JobOutput Output;
};

bool IsPrimary(const MarineSea::Event& event) { return event.Primary && event.Base >= 0; }

/// What the step keeps and leaves on a line, as the log shows it; the worst of each kind.
struct Measured
{
    double LeastKept = 2, LeastStacked = 2, MostLeft = 0;
    std::string Worst;
};

Measured Measure(const DemultipliedSea& line)
{
    Measured measured;
    for (const MarineSea::Event& event : line.Events) {
        if (event.Primary && event.Base < 0)
            continue;
        const std::optional<double> kept = line.Kept(event);
        std::cout << "  " << event.Name << ": ";
        if (!kept) {
            std::cout << "never apart\n";
            continue;
        }
        std::cout << (event.Primary ? "energy kept " : "energy left apart ") << *kept;
        if (IsPrimary(event)) {
            const double stacked = line.Stacked(event);
            std::cout << ", stack " << stacked;
            measured.LeastKept = std::min(measured.LeastKept, *kept);
            measured.LeastStacked = std::min(measured.LeastStacked, stacked);
        } else if (*kept > measured.MostLeft) {
            measured.MostLeft = *kept;
            measured.Worst = event.Name;
        }
        std::cout << "\n";
    }
    return measured;
}

} // namespace

// A line of picks on every trace whose card gives the offsets with the other sign than the data, as the
// source-receiver distance beside offsets written negative, or by their channels alone: each trace finds its
// own pick, and the multiples go as with the data's own offsets. A card that names no trace of a record is
// refused, naming the card, the trace and what it sought.
TEST(WaveEqDemultipleLines, FindsEachTracesPickAsTheCardGivesIt)
{
    MarineSea sea;
    sea.Depth = 200;
    sea.Shots = 2;
    sea.Interval = 4;
    sea.Length = 1.6;
    sea.PegLegOrders = 1;
    sea.MultipleOrders = 2;
    struct Case
    {
        const char* Name;
        bool Negative, Distances;
    };
    for (const Case& card :
         {Case{"the data's offsets", false, false}, Case{"the data's negative offsets", true, false},
          Case{"distances beside negative offsets", true, true}}) {
        sea.NegativeOffsets = card.Negative;
        sea.CardDistances = card.Distances;
        const DemultipliedSea line(sea);
        ASSERT_TRUE(line.Output.Completed()) << card.Name << "\n" << line.Output.Console;
        std::cout << card.Name << ":\n";
        const Measured measured = Measure(line);
        EXPECT_LE(measured.MostLeft, 0.1) << card.Name << ": " << measured.Worst;
        EXPECT_GE(measured.LeastKept, 0.9) << card.Name;
    }

    // Picks by channel alone, and picks that name no trace.
    const auto run = [&sea](const std::function<void(SeismicPick&)>& change) {
        sea.NegativeOffsets = true;
        const std::vector<MarineSea::Event> events = sea.Events();
        TestJob job;
        job.Input(sea.ShotGathers(events, [](const MarineSea::Event&) { return true; }))
            .Then<SbWaveEqDemultiple>();
        LinkField(job, sea.Field());
        sea.LinkPicks(job, events, change);
        return job.Run();
    };
    const JobOutput byChannel = run([](SeismicPick& pick) {
        pick.ReceiverLine = 0;
        pick.ReceiverLocation = 0;
        pick.Offset = 0;
    });
    EXPECT_TRUE(byChannel.Completed()) << byChannel.Console;
    const JobOutput nowhere = run([](SeismicPick& pick) {
        pick.ReceiverLine = 0;
        pick.Channel = 0;
        pick.Offset += 5;
    });
    EXPECT_TRUE(nowhere.Failed());
    EXPECT_THAT(nowhere.Console,
                HasSubstr("seabottom.txt hold 48 picks of its shot for its 48 traces, but none "
                          "for trace 1, which seeks receiver line 1 location"));
    EXPECT_THAT(nowhere.Console, HasSubstr("channel 48 or offset -687.5"));
}
