/*
 * Checks velocities that a card derives from pairs of picks or reads from its rows, and how they
 * are spread over the offsets of a record. The fixture's helper asks for moveout in two dimensions
 * and expects one velocity for an offset. Picks are added in one test and read back from the file
 * without a separate write, so editing has to store them.
 */
#include "voklib/cards/LinearVelocityCard.h"

#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;

namespace {

class LinearVelocity : public testing::Test
{
protected:
    std::vector<float> Velocities(float location, const std::vector<float>& offsets) const
    {
        std::vector<float> velocities;
        EXPECT_TRUE(card.MoveoutAtTrace(RecordAt(1, location, offsets), 2, velocities));
        EXPECT_EQ(velocities.size(), offsets.size());
        return velocities;
    }

    ScratchFolder folder;
    RecordingConsole console;
    LinearVelocityCard card{&console, folder.Path("card")};
};

} // namespace

TEST_F(LinearVelocity, PairsOfPicksGiveVelocitiesAlongTheSpread)
{
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    EXPECT_THAT(Velocities(1, {0, 100}), Each(1e7F));

    // The last pick replaces the one at offset 3000. The pairs then give 1000 / 0.5 s = 2000 and
    // 1000 / 0.25 s = 4000. Between offsets 1000 and 2000 the velocity is interpolated, 2500 at
    // 1250, and beyond the last pick it is held.
    for (const auto& [offset, time] : {std::pair(3000, 1000), {0, 0}, {2000, 800}, {1000, 500}, {3000, 1050}})
        ASSERT_TRUE(card.AddPick(PickAt(card, 1, 1, offset, time)));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Attribute), ElementsAre(2000, 2000, 4000, 4000));
    EXPECT_THAT(Velocities(1, {0, 500, 1000, 1250, 1500, 2000, 2500, 3000, 3500, 4000, 4500}),
                ElementsAre(2000, 2000, 2000, 2500, 3000, 4000, 4000, 4000, 4000, 4000, 4000));

    // With no time between the two picks the quotient has no finite value, so the pair gets 1e7,
    // the same velocity that an empty card gives.
    ASSERT_TRUE(card.ReplacePick(PickAt(card, 1, 1, 1000, 500), PickAt(card, 1, 1, 1000, 0)));
    EXPECT_EQ(card.GetPicks().front().Attribute, 1e7);

    std::vector<float> untouched;
    EXPECT_FALSE(card.MoveoutAtTrace(RecordAt(1, 1, {0}), 3, untouched));
}

TEST_F(LinearVelocity, InterpolatesBetweenFunctionsOfAnOldFile)
{
    folder.Write("card",
                 "linear velocity\n" +
                     NumberLines({{2}, {1, 200, 1}, {0, 0, 3000}, {1, 100, 2}, {0, 0, 2000}, {9, 9, 2000}}));
    ASSERT_TRUE(card.Load());
    // A quarter of the way from 2000 to 3000 is 2250.
    EXPECT_THAT(Velocities(125, {0, 50, 100, 150}), Each(2250));
    EXPECT_THAT(Velocities(125, {}), ElementsAre());
    // A function right at the record's location is not its own neighbour: nothing precedes
    // location 100, and the next one is at 200.
    EXPECT_TRUE(card.NeighbourPicksAtTrace(RecordAt(1, 100, {0}), NeighbourMode::Previous).empty());
    EXPECT_EQ(card.NeighbourPicksAtTrace(RecordAt(1, 100, {0}), NeighbourMode::Next).size(), 1U);
    EXPECT_EQ(card.NeighbourPicksAtTrace(RecordAt(1, 150, {0}), NeighbourMode::Previous).size(), 2U);
}
