/*
 * Checks gains that are read from cards: curves over time, factors over offset, and corrections by
 * station. The curve tests write a card as text, load it and sample the gain at six times on a
 * trace. The offset and station tests build their cards through corrections, then write and reload
 * them, so that the expected values have passed through the file.
 */
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/OffsetGainCorrection.h"

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::Each;
using testing::Pointwise;

namespace {

class GainCards : public testing::Test
{
protected:
    void LoadCurves(const QByteArray& functions)
    {
        folder.Write("card", "20 KAJ 3.0 Gains File\n" + functions);
        ASSERT_TRUE(curves.Load());
    }

    std::vector<double> Factors(int line, float location, int dimension, float delay = 0) const
    {
        // The start value of -1 is no expected gain, so a sample that GainAtTrace leaves unset
        // shows up.
        std::vector<double> factors(6, -1);
        SeismicTrace trace = TraceAt(line, location);
        trace.Header.StartTime = delay;
        curves.GainAtTrace(trace, dimension, 100, factors);
        return factors;
    }

    // The folder and the console come before the curves, which are built from both.
    ScratchFolder folder;
    RecordingConsole console;
    GainCurve curves{&console, folder.Path("card")};
};

} // namespace

TEST_F(GainCards, ACurveIsLinearInAmplitudeEvenTowardsAPickBeyondTheTrace)
{
    EXPECT_THAT(Factors(1, 1, 2), Each(1));
    // The rows are time and decibels, out of time order: 0, 20 and 40 dB are factors 1, 10 and
    // 100. The pick at 199 ms acts from the sample at 100 ms, so the one at 200 ms is halfway from
    // 1 to 10, at 5.5. From 300 to 1200 ms the factor rises by 90 in nine steps, 10 a sample.
    LoadCurves(NumberLines({{1}, {1, 1, 3}, {1200, 40}, {199, 0}, {300, 20}}));
    EXPECT_THAT(Factors(9, 9, 3), Pointwise(DoubleNear(1e-5), {1.0, 1.0, 5.5, 10.0, 20.0, 30.0}));
    // The card's times are times on the trace's axis: from a delay of 200 ms the samples stand at 200, 300,
    // 400 ms and on.
    EXPECT_THAT(Factors(9, 9, 3, 200), Pointwise(DoubleNear(1e-5), {1.0, 10.0, 20.0, 30.0, 40.0, 50.0}));
}

TEST_F(GainCards, CurvesAreBlendedByTheirCmps)
{
    LoadCurves(NumberLines({{3}, {1, 200, 1}, {0, 20}, {1, 100, 1}, {0, 0}, {400, 100, 1}, {0, 40}}));
    EXPECT_THAT(Factors(1, 150, 2), Each(5.5));
    EXPECT_THAT(Factors(1, 50, 2), Each(1));
    EXPECT_THAT(Factors(1, 150, 3), Each(5.5));
    EXPECT_THAT(Factors(400, 100, 3), Each(100));

    std::vector<double> mean(2, -1);
    curves.AverageCurve(4, mean);
    EXPECT_THAT(mean, Each(DoubleNear(37, 1e-9)));
}

TEST_F(GainCards, OffsetGainsAreInterpolated)
{
    OffsetGainCorrection card(&console, folder.Path("card"));
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    EXPECT_EQ(card.GainAtOffset(5), 1);

    card.AddCorrections(
        {{{.Offset = 2000, .Factor = 4}, {.Offset = 0, .Factor = 1}, {.Offset = 1000, .Factor = 9}}});
    // An offset this close to 1000 replaces the pick there, so three rows remain and the factor at
    // 500 is (1 + 2) / 2 = 1.5, not 5.
    card.AddCorrection({.Offset = 1000.005, .Factor = 2});
    EXPECT_FALSE(card.DeletePick(card.GetPicks().front()));
    ASSERT_TRUE(card.Write() && card.Load());
    EXPECT_EQ(card.FunctionRows(0).size(), 3U);
    for (const auto& [offset, factor] : {std::pair(-10.0F, 1.0F), {0, 1}, {500, 1.5}, {1500, 3}, {2500, 4}})
        EXPECT_NEAR(card.GainAtOffset(offset), factor, 1e-4) << offset;
}

TEST_F(GainCards, ASmallGainSurvivesASave)
{
    OffsetGainCorrection card(&console, folder.Path("card"));
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    // Written with two decimals, 0.004 would come back as zero.
    card.AddCorrections({{{.Offset = 0, .Factor = 0.004F}, {.Offset = 1000, .Factor = 0.125F}}});
    ASSERT_TRUE(card.Write() && card.Load());
    EXPECT_FLOAT_EQ(card.GainAtOffset(0), 0.004F);
    EXPECT_FLOAT_EQ(card.GainAtOffset(1000), 0.125F);
}

TEST_F(GainCards, AStationThatIsNotListedSaysSo)
{
    for (const auto stations : {GainCorrection::Stations::Receivers, GainCorrection::Stations::Sources}) {
        GainCorrection card(&console, folder.Path("card"), stations);
        card.AddCorrections(
            {{{.Line = 10, .Location = 102, .Factor = 12}, {.Line = 10, .Location = 100, .Factor = 7}}});
        // The same station again replaces the factor 7 and brings the coordinates. Location 100
        // also sorts ahead of 102, although it was added later.
        card.AddCorrection({.Line = 10, .Location = 100, .Easting = 100, .Northing = 200, .Factor = -3});
        ASSERT_TRUE(card.Write() && card.Load());

        EXPECT_EQ(card.GetPicks().front().Position(), QPointF(100, 200));
        EXPECT_EQ(card.GainAtStation(10, 102).Factor, 12);
        EXPECT_TRUE(card.GainAtStation(10, 100).Listed);
        // A gain of 0 could also be a stored value, so Listed is what tells a missing station
        // apart.
        for (const auto& missing : {card.GainAtStation(10, 101), card.GainAtStation(11, 100)})
            EXPECT_TRUE(missing.Factor == 0 && !missing.Listed);
        EXPECT_EQ(card.YAxisLimits(), (ValueRange{-20, 20}));
    }
}
