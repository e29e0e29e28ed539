/*
 * Runs the traveltime step on small synthetic VSP surveys and checks the one-way times, datum
 * times and velocities that it writes into the trace headers. Input records come from VspRecords,
 * and picks reach the step through a first-arrival card that LinkFirstArrivals writes from a
 * function of the trace. The card is linked to whatever step is last in the flow, so the
 * traveltime step has to be added before it and a file step after it. Later cases cover velocities
 * too large for their header words, input that makes the job fail, traces without picks, and the
 * error of straight-ray correction in a layered earth.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "support/flow/DatasetFiles.h"
#include "support/sps/VspSurvey.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Receivers 500 m apart from 500 m down; the source 35 m above the datum, 10 ms at 3500 m/s.
TestData Levels(int records = 1)
{
    return VspRecords(records, 4, 500).Change([](SeismicTrace& trace) { trace.Header.SourceElevation = 35; });
}

// Keyed by channel, in milliseconds. Channel 3, at 1500 m, is left out on purpose, so that a case
// using these picks also covers a level without one.
const std::map<int, double> PickTimes{{1, 100}, {2, 180}, {4, 250}};

// Runs the step to completion with the picks above. The same channel gets the same pick in each
// record, so the records of one run should agree.
JobOutput RunTraveltimes(const TestData& input, const Settings& settings = {})
{
    TestJob job;
    job.Input(input).Then<SbVspCalculateTraveltimes>(settings);
    // An empty optional writes no pick for that trace, which differs from a pick at time zero.
    LinkFirstArrivals(job, [](const SeismicTrace& trace) -> std::optional<double> {
        const auto pick = PickTimes.find(trace.Header.Channel);
        return pick == PickTimes.end() ? std::nullopt : std::optional(pick->second);
    });
    return RequireCompleted(job.Run());
}

// Collects one header word from each trace of a record, in trace order. The field is a pointer to
// member, and the cast to float lets integer and floating-point words share the same matchers.
template <class Field>
std::vector<float> Values(const TestData& data, int record, Field field)
{
    std::vector<float> values;
    for (const SeismicTrace& trace : data.Records.at(record))
        values.push_back(static_cast<float>(trace.Header.*field));
    return values;
}

// The tolerance is a thousandth of the expected value but never less than 0.001: a velocity of
// 5556 may be off by about 5.6.
MATCHER_P(Near, expected, "") { return std::abs(arg - expected) <= 1e-3 * std::max(1.0, std::abs(expected)); }

} // namespace

TEST(VspTraveltimes, VelocitiesDownTheWellFromThePicks)
{
    const JobOutput output = RunTraveltimes(Levels(2));
    for (const int record : {0, 1}) {
        // Channel 3 has no pick. The datum times are the picks less 10 ms, over the depths 500, 1000, 2000.
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::Channel), ElementsAre(1, 2, 4));
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspOneWayTime), ElementsAre(100, 180, 250));
        // With no offset and no kelly bushing there is nothing to correct, so the ground times
        // equal the picks.
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspOneWayTimeGround),
                    ElementsAre(100, 180, 250));
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspOneWayTimeDatum),
                    ElementsAre(90, 170, 240));
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspTwoWayTimeDatum),
                    ElementsAre(180, 340, 480));
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspAverageVelocity),
                    ElementsAre(Near(500 / 0.090), Near(1000 / 0.170), Near(2000 / 0.240)));
        // The first interval runs from the datum to 500 m, the second takes 170 - 90 = 80 ms. The
        // third spans the level without a pick, from 1000 to 2000 m in 240 - 170 = 70 ms, about
        // 14286 m/s.
        const double intervals[] = {500 / 0.090, 500 / 0.080, 1000 / 0.070};
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspIntervalVelocity),
                    ElementsAre(Near(intervals[0]), Near(intervals[1]), Near(intervals[2])));
        // Each term is velocity squared times the time spent in its interval. The RMS velocity is
        // the root of their running sum over the datum time: at the second level, sqrt((5556² * 90
        // + 6250² * 80) / 170), about 5893.
        const double squares[] = {intervals[0] * intervals[0] * 90, intervals[1] * intervals[1] * 80,
                                  intervals[2] * intervals[2] * 70};
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::VspRmsVelocity),
                    ElementsAre(Near(intervals[0]), Near(std::sqrt((squares[0] + squares[1]) / 170)),
                                Near(std::sqrt((squares[0] + squares[1] + squares[2]) / 240))));
        EXPECT_THAT(Values(output, record, &TraceHeaderValues::TraceType), ElementsAre(1, 1, 1));
    }
}

TEST(VspTraveltimes, SlantAndFluidTimesAndDatums)
{
    TestData input = Levels().Change([](SeismicTrace& trace) {
        trace.Header.Offset = 500; // 45 degrees at the first receiver
        // The shot depth must not enter the ground time. A ray measured from 7 m down would give
        // 100 * 493 / 702, about 70.2 ms, instead of the expected 70.7.
        trace.Header.ShotDepth = 7;
    });
    const JobOutput slanted = RunTraveltimes(input);
    EXPECT_NEAR(slanted.Trace(0, 0).Header.VspOneWayTimeGround, 100 / std::sqrt(2.0), 1e-3);

    // In the marine case the 15 m of kelly bushing are added to the pick as water at 1.5 m/ms: 10
    // ms, so 110 ms in all.
    const JobOutput marine = RunTraveltimes(Levels(), {{"IsMarineVsp", true}, {"KellyBushing", 15}});
    EXPECT_NEAR(marine.Trace(0, 0).Header.VspOneWayTimeGround, 100 + 15 / 1.5, 1e-3);

    // Kelly bushing 20 above the datum, ground 5 above it, weathering 10 thick at 1000 m/s.
    const JobOutput datums = RunTraveltimes(Levels(), {{"KellyBushing", 20},
                                                       {"GroundElevation", 5},
                                                       {"WeatheringDepth", 10},
                                                       {"WeatheringVelocity", 1000},
                                                       {"MeanSeaLevel", 300}});
    const TraceHeaderValues& first = datums.Trace(0, 0).Header;
    EXPECT_NEAR(first.VspOneWayTimeGround, 100, 1e-3);
    // The source stands 35 m above the datum. Of these, 10 m are weathering at 1 m/ms, 10 ms, and
    // the other 25 m take 25 / 3.5 = 7.14 ms, which leaves 82.86 ms.
    EXPECT_NEAR(first.VspOneWayTimeDatum, 100 - (25 / 3.5 + 10), 1e-3);
    // Depth counts from the datum: 500 m less the 20 m of kelly bushing. The factor 1000 turns
    // m/ms into m/s, giving about 5793. The mean sea level of 300 has no part in the expected
    // values.
    EXPECT_NEAR(first.VspAverageVelocity, 480 / (100 - (25 / 3.5 + 10)) * 1000, 0.1);
}

// A kelly bushing 30 km above the ground puts the receivers 29.5 km and more below the datum, at velocities
// of hundreds of km/s that the 2-byte words of the velocities cannot hold: they are left as the traces
// brought them, with a warning naming each, and the records are written.
TEST(VspTraveltimes, AVelocityThatItsWordCannotHoldIsLeftWithAWarningNamingTheWord)
{
    TestJob job;
    // The 7 marks the RMS word, so that a word left alone can be told from one that was cleared or
    // clipped.
    job.Input(Levels(2).Change([](SeismicTrace& trace) { trace.Header.VspRmsVelocity = 7; }))
        .Then<SbVspCalculateTraveltimes>({{"KellyBushing", 30000}});
    LinkFirstArrivals(job, [](const SeismicTrace& trace) -> std::optional<double> {
        return PickTimes.contains(trace.Header.Channel) ? std::optional(PickTimes.at(trace.Header.Channel))
                                                        : std::nullopt;
    });
    // Added after the picks are linked, since LinkFirstArrivals attaches its card to the last
    // step, which must still be the traveltime step.
    job.Flow.Then<SbSeismicFile>({{"FileName", "vsp.sgy"}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    const std::string warnings = job.Console.WarningText();
    // The first receiver is at 500 - 30000 = -29500 m, reached in 90 ms: -327778 m/s, while a
    // signed 2-byte word ends at -32768.
    EXPECT_THAT(warnings, HasSubstr("the average velocity at the measured depth 500 of record 1, -327778, is "
                                    "beyond what the 2-byte integer word of \"VSP average velocity\" at "
                                    "byte 103 holds: \"VSP average velocity\" is left as the trace brought "
                                    "it"));
    EXPECT_THAT(warnings, HasSubstr("integer word of \"VSP interval velocity\" at byte 111"));
    EXPECT_THAT(warnings, HasSubstr("integer word of \"VSP RMS velocity\" at byte 91"));

    const TestData written = ReadDataset(job.Project, "vsp.sgy");
    ASSERT_EQ(written.Records.size(), 2U);
    for (const int record : {0, 1}) {
        // The times fit their words and are written as usual; a velocity that is left out does not
        // hold back the rest of the header.
        EXPECT_THAT(Values(written, record, &TraceHeaderValues::VspOneWayTimeDatum),
                    ElementsAre(90, 170, 240));
        for (const SeismicTrace& trace : written.Records[record]) {
            EXPECT_EQ(trace.Header.VspAverageVelocity, 0);
            EXPECT_EQ(trace.Header.VspRmsVelocity, 7);
        }
    }
    // The second receiver lies 500 m below the first, 80 ms later: a velocity that its word holds.
    EXPECT_EQ(written.Records[0][1].Header.VspIntervalVelocity, 6250);
}

TEST(VspTraveltimes, NeedsPicksAndVelocities)
{
    TestJob job;
    job.Input(Levels()).Then<SbVspCalculateTraveltimes>();
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("VSP first arrival picks"));

    // Picks are linked this time, so the failure has to come from the velocity, by which the
    // elevation correction would be divided.
    job.Input(Levels()).Then<SbVspCalculateTraveltimes>({{"ReplacementVelocity", 0}});
    LinkFirstArrivals(job, [](const SeismicTrace&) { return 100.0; });
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("ReplacementVelocity"));
}

TEST(VspTraveltimes, AFirstBreakFileIsRefusedAndSaysWhichFileAndLine)
{
    TestJob job;
    job.Input(Levels()).Then<SbVspCalculateTraveltimes>();
    FirstBreakTimes breaks(&job.Console, job.Project.Path("Auxiliary/breaks.txt"));
    // The sort keys have to be set before the picks are made, because each pick is built from
    // them.
    breaks.ChangeSortKeys(job.InputData.Description.SortKeys);
    std::vector<SeismicPick> picks;
    for (const SeismicTrace& trace : job.InputData.Records.at(0)) {
        SeismicPick& pick = picks.emplace_back(trace, breaks.SortKeys(), breaks.CardType());
        pick.Time = 100 + trace.Header.Channel;
    }
    breaks.AddPicks(picks);
    // Makes sure that the file exists, so that the failure below comes from its layout and not
    // from a missing file.
    ASSERT_TRUE(breaks.Write());
    job.Flow.Link<SbVspFirstArrivalTimes>({{"FileName", breaks.FileName()}});

    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(),
                HasSubstr("breaks.txt, line 10: the pick time in columns 118-125 reads"));
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("which the VSP First Arrival Times step names"));
}

// An arrival beyond the trace's last sample was picked on no trace of these.
TEST(VspTraveltimes, APickBeyondTheTraceIsRefusedByItsLine)
{
    TestJob job;
    job.Input(Levels()).Then<SbVspCalculateTraveltimes>();
    // The records have 200 samples at 2 ms, so 99999 ms is far outside them. Only the second trace
    // has the bad pick, which shows that the message names that pick's own line and not the first
    // one.
    LinkFirstArrivals(job,
                      [](const SeismicTrace& trace) { return trace.Header.Channel == 2 ? 99999.0 : 100.0; });
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(),
                HasSubstr("arrivals.txt, line 11: the pick time 99999 ms lies beyond "
                          "the trace's last sample"));
}

TEST(VspTraveltimes, SaysHowManyTracesHadNoPick)
{
    TestJob job;
    job.Input(Levels(2)).Then<SbVspCalculateTraveltimes>();
    LinkFirstArrivals(job, [](const SeismicTrace& trace) -> std::optional<double> {
        // Of the four traces in each record only channel 2 has a pick, so two records lose 3 + 3 =
        // 6 of their 8 traces and keep one each.
        return trace.Header.Channel == 2 ? std::optional(180.0) : std::nullopt;
    });
    const JobOutput output = RequireCompleted(job.Run(2));
    EXPECT_EQ(output.Records.at(0).TraceCount(), 1);
    EXPECT_THAT(
        job.Console.WarningText(),
        HasSubstr("6 of 8 traces have no pick in " +
                  job.Project.Path("Auxiliary/arrivals.txt").toStdString() +
                  " under its sort keys (Source line, Source location, VSP measured depth), and were left "
                  "out."));
}

// The help page's figures: a pick made vertical along the straight ray is exact in one velocity, and early
// where the velocity grows with depth and the true ray bends. Levels every 100 m from 100 to 1500 m in the
// layered earth, each picked at the bent ray's time from a source at each offset.
TEST(VspTraveltimes, AnOffsetPickMadeVerticalAlongTheStraightRayIsEarlyBelowTheFirstLayer)
{
    struct Case
    {
        double Offset, LeastEarly, MostEarly; // ms, below the first layer; a LeastEarly < 0 is not given
        double Rounding;                      // of the page's figures
    } const cases[] = {{300, -1, 0.8, 0.05}, {500, 1.5, 2.1, 0.05}, {1200, 8, 14, 0.5}};
    for (const Case& c : cases) {
        // The 500 samples reach about 1000 ms. The default 200 would end near 400 ms, and a pick
        // beyond the last sample fails the job.
        const TestData input = VspRecords(1, 15, 100, 500).Change([&](SeismicTrace& trace) {
            trace.Header.Offset = static_cast<float>(c.Offset);
        });
        TestJob job;
        job.Input(input).Then<SbVspCalculateTraveltimes>();
        LinkFirstArrivals(job, [&](const SeismicTrace& trace) -> std::optional<double> {
            // The slowness is found for this offset and then gives the travel time along the bent
            // ray, in seconds; the pick is in milliseconds.
            const auto direct = LayeredEarth::Between(0, trace.Header.VspMeasuredDepth);
            return 1000 * LayeredEarth::Time(direct, LayeredEarth::Slowness(direct, c.Offset));
        });
        const JobOutput output = RequireCompleted(job.Run());
        double least = 1e9, most = 0;
        for (const SeismicTrace& trace : output.Records.at(0)) {
            const double depth = trace.Header.VspTrueDepth;
            // Positive when the step's vertical time is shorter than the true one.
            const double early = 1000 * LayeredEarth::VerticalTime(depth) - trace.Header.VspOneWayTimeGround;
            // Down to 400 m there is one velocity and the ray is straight. At 300 m offset and 400
            // m depth it is 500 m long, and 400 / 500 of its time is exactly the vertical time.
            // These levels stay out of the range, or the least would always be about zero.
            if (depth <= 400) {
                EXPECT_NEAR(early, 0, 0.01) << c.Offset << " m out, " << depth << " m down";
                continue;
            }
            least = std::min(least, early);
            most = std::max(most, early);
        }
        // The page's range is the least and the most that it rounds.
        if (c.LeastEarly >= 0) {
            EXPECT_NEAR(least, c.LeastEarly, c.Rounding) << c.Offset;
        }
        EXPECT_NEAR(most, c.MostEarly, c.Rounding) << c.Offset;
    }
}
