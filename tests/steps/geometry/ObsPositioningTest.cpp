/*
 * Computes first-arrival times for a receiver at a known place and checks that the positioning
 * step finds that place, and the velocity of 1500 m/s, again. Gather turns shots into one record,
 * and ExpectReceiver compares the headers of that record with the known answer. The times reach
 * the step either through a trace header or through a first-break card written to the project, and
 * both ways must agree. The remaining cases cover shots on one line, where the answer is
 * ambiguous, and input that gives no position or a doubtful velocity.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/geometry/SbObsPositioning.h"
#include "support/flow/TestJob.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <stdexcept>

using testing::HasSubstr;

namespace {

struct Shot
{
    double Easting;
    double Northing;
    double Time; ///< ms; 0 for none.
};

/// One receiver gather: a trace for each shot, at elevation -5, its first arrival in User defined 2.
TestData Gather(const std::vector<Shot>& shots)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(shots.size()), .Samples = 5},
                                [](auto&, double) { return 1.0; });
    for (std::size_t i = 0; i < shots.size(); ++i) {
        TraceHeaderValues& header = data.Trace(0, static_cast<int>(i)).Header;
        header.SourceEasting = shots[i].Easting;
        header.SourceNorthing = shots[i].Northing;
        header.SourceElevation = -5;
        header.UserDefined2 = static_cast<float>(shots[i].Time);
    }
    return data;
}

/// The example of straight rays at 1500 m/s to a receiver at (120, 180), 50 m below the sources, moved
/// to (500000, 6000000); the last trace has no pick.
const std::vector<Shot> FiveShots = {{500000, 6000000, 148.024},  {500200, 6000000, 135.4827},
                                     {500000, 6000300, 117.9454}, {500200, 6000300, 101.7623},
                                     {500100, 6000050, 93.8083},  {500400, 6000400, 0}};

// Has to select the header field in which Gather stores the times; change the two together.
const Settings FromHeader = {{"FirstArrivalsHeaderValue", 41}};

// Checks the traces of the first record, including one without a pick, as the position belongs to
// the whole gather. The offset is horizontal and signed: positive only where the source lies east
// of the receiver. For a receiver at (500120, 6000180), the shot at (500000, 6000000) has
// -hypot(120, 180), about -216.3, and the one at (500200, 6000000) has +197.0.
void ExpectReceiver(const JobOutput& output, double easting, double northing, double elevation)
{
    for (const SeismicTrace& trace : output.Records.at(0)) {
        const TraceHeaderValues& header = trace.Header;
        EXPECT_NEAR(header.ReceiverEasting, easting, 0.01);
        EXPECT_NEAR(header.ReceiverNorthing, northing, 0.01);
        EXPECT_NEAR(header.ReceiverElevation, elevation, 0.01);
        EXPECT_NEAR(header.Attribute, 1500, 0.01);
        const double distance = std::hypot(header.SourceEasting - easting, header.SourceNorthing - northing);
        // The sign is taken from the easting that the step wrote, not from the expected one. For
        // shots on one line both eastings are about 500000, and a rounding difference between them
        // decides the sign.
        EXPECT_NEAR(header.Offset, header.SourceEasting > header.ReceiverEasting ? distance : -distance,
                    0.01);
        EXPECT_NEAR(header.CmpEasting, (header.SourceEasting + easting) / 2, 0.01);
    }
}

} // namespace

TEST(ObsPositioning, LocatesTheReceiverFromHeaderPicks)
{
    // Five picks for four unknowns: easting, northing, elevation and velocity. The receiver is 50
    // m below sources at -5, hence -55.
    const JobOutput output = RunStep<SbObsPositioning>(Gather(FiveShots), FromHeader);
    ExpectReceiver(output, 500120, 6000180, -55);
}

TEST(ObsPositioning, LocatesTheReceiverFromCardPicksAsFromHeaderPicks)
{
    // The card holds times to a hundredth of a millisecond.
    std::vector<Shot> shots = FiveShots;
    // Rounding before both runs gives them the same times, 135.4827 becoming 135.48. Otherwise the
    // comparison to 1e-3 below would also measure what the card rounds away.
    for (Shot& shot : shots)
        shot.Time = std::round(shot.Time * 100) / 100;
    const JobOutput fromHeader = RunStep<SbObsPositioning>(Gather(shots), FromHeader);

    TestJob job;
    job.Input(Gather(shots))
        .Then<SbObsPositioning>({{"FirstArrivalsFromHeader", false}, {"FirstArrivalsFromCard", true}});
    const QString path = job.Project.Path("Auxiliary/arrivals.txt");
    FirstBreakTimes card(&job.Console, path);
    // The picks below are built from the card's sort keys, so these must match the input's before
    // the first pick is made.
    card.ChangeSortKeys(job.InputData.Description.SortKeys);
    std::vector<SeismicPick> picks;
    for (const SeismicTrace& trace : job.InputData.Records.at(0)) {
        // A time of 0 means no pick, so the trace gets no entry on the card.
        if (trace.Header.UserDefined2 == 0)
            continue;
        SeismicPick& pick = picks.emplace_back(trace, card.SortKeys(), card.CardType());
        pick.Time = trace.Header.UserDefined2;
    }
    card.AddPicks(picks);
    if (!card.Write())
        throw std::runtime_error(job.Console.Text());
    // The card is linked only once its file is written, and before the job runs.
    job.Flow.Link<SbFirstBreakTimes>({{"FileName", path}});
    const JobOutput fromCard = RequireCompleted(job.Run());
    for (int trace = 0; trace < 6; ++trace) {
        // This card is a trace header and hides the card file of the same name above.
        const TraceHeaderValues& card = fromCard.Trace(0, trace).Header;
        const TraceHeaderValues& header = fromHeader.Trace(0, trace).Header;
        // The header holds the times in single precision.
        EXPECT_NEAR(card.ReceiverEasting, header.ReceiverEasting, 1e-3);
        EXPECT_NEAR(card.ReceiverNorthing, header.ReceiverNorthing, 1e-3);
        EXPECT_NEAR(card.ReceiverElevation, header.ReceiverElevation, 1e-3);
        EXPECT_NEAR(card.Attribute, header.Attribute, 1e-3);
    }
    // Wider than the 0.01 of ExpectReceiver, as times rounded to 0.01 ms move the solution a
    // little.
    EXPECT_NEAR(fromCard.Trace().Header.ReceiverElevation, -55, 0.1);
    EXPECT_NEAR(fromCard.Trace().Header.ReceiverEasting, 500120, 0.1);
}

TEST(ObsPositioning, PutsTheReceiverOnALineOfShots)
{
    // Shots along easting 500000 at elevation -5; the receiver 100 m east of the line, 80 m below them.
    std::vector<Shot> shots;
    for (int k = -4; k <= 4; ++k) {
        const double along = 50.0 * k;
        // Distance in metres over 1.5 m/ms gives milliseconds: the middle shot, at along = 0, has
        // 128.06 / 1.5 = 85.38.
        shots.push_back({500000, 6000000 + along, std::sqrt(100.0 * 100 + along * along + 80.0 * 80) / 1.5});
    }
    const JobOutput output = RunStep<SbObsPositioning>(Gather(shots), FromHeader);
    // Shots on one line fix only the distance from that line, not its direction. The receiver is
    // therefore expected straight below the line, with the whole distance as depth: hypot(100, 80)
    // = 128.06, plus 5, gives an elevation of -133.06.
    ExpectReceiver(output, 500000, 6000000, -(std::hypot(100, 80) + 5));
}

TEST(ObsPositioning, PassesRecordsThatGiveNoPosition)
{
    // Three picks cannot settle four unknowns, so the headers must come out equal to the input's.
    const TestData few = Gather({FiveShots[0], FiveShots[1], FiveShots[2]});
    const JobOutput output = RunStep<SbObsPositioning>(few, FromHeader);
    EXPECT_EQ(output.Trace(0, 0).Header, few.Trace(0, 0).Header);
    EXPECT_THAT(output.Console, HasSubstr("passes unchanged"));

    // The same shots as in the first test, whose 1500 m/s lies above the maximum of 1400.
    const JobOutput warned = RunStep<SbObsPositioning>(Gather(FiveShots), {{"FirstArrivalsHeaderValue", 41},
                                                                           {"CheckRange", true},
                                                                           {"MinimumVelocity", 1300},
                                                                           {"MaximumVelocity", 1400}});
    EXPECT_THAT(warned.Console, HasSubstr("The computed velocity (1500"));

    // With the header switched off and no card switched on, the step has no source of times.
    EXPECT_TRUE(TryStep<SbObsPositioning>(few, {{"FirstArrivalsFromHeader", false}}).Failed());
}
