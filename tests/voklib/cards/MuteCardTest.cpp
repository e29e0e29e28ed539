/*
 * Checks the mute times and windows that cards give for a trace, and the edits that change them.
 * Tail and early mutes interpolate a time over offset and between functions, while surgical and FK
 * mutes cut an outline and return the span between its crossings. Cards are written as text or
 * built up from picks in a scratch folder, and edits are checked after a reload or in the written
 * text.
 */
#include "voklib/cards/MuteCard.h"

#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/AuxiliaryModel.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Mutes : public testing::Test
{
protected:
    ScratchFolder folder;
    RecordingConsole console;
    const QString path = folder.Path("mute");
};

} // namespace

TEST_F(Mutes, FunctionsThatSampleAPlaneGiveThatPlane)
{
    // time = location + offset / 2; the second function's picks are not in offset order.
    folder.Write(
        "mute",
        CardHead("5 KAJ 3.0 Tail Mute File") +
            NumberLines(
                {{2}, {1, 100, 2}, {100, 0}, {600, 1000}, {1, 200, 3}, {700, 1000}, {200, 0}, {350, 300}}));
    TailMuteCard card(&console, path);
    ASSERT_TRUE(card.Load());
    // Outside the picks the nearest edge is held: location 50 counts as 100, so offset 500 gives
    // 100 + 250 = 350, and offset 5000 counts as 1000, so location 150 gives 650.
    const std::tuple<float, float, float> cases[] = {
        {125, 400, 325}, {150, 300, 300}, {200, 900, 650}, {50, 500, 350}, {300, -20, 200}, {150, 5000, 650},
    };
    for (const auto& [location, offset, time] : cases)
        EXPECT_FLOAT_EQ(card.MuteTimeAtTrace(TraceAt(1, location, offset), 2), time)
            << location << ' ' << offset;
    // A card that was not loaded gives 0.
    EXPECT_EQ(TailMuteCard(&console, path).MuteTimeAtTrace(TraceAt(1, 1), 3), 0);

    const auto times = [&](float location, NeighbourMode mode) {
        std::vector<double> found;
        // The neighbour's mute is evaluated at the record's offsets, 0 and 200, so two times come
        // back even from the function with three picks.
        for (const SeismicPick& pick : card.NeighbourPicksAtTrace(RecordAt(1, location, {0, 200}), mode))
            found.push_back(pick.Time);
        return found;
    };
    EXPECT_THAT(times(150, NeighbourMode::Previous), ElementsAre(100, 200));
    EXPECT_THAT(times(150, NeighbourMode::Next), ElementsAre(200, 300));
    EXPECT_THAT(times(250, NeighbourMode::Next), ElementsAre());
    // A record right on a function needs no interpolated neighbour.
    EXPECT_THAT(times(200, NeighbourMode::Interpolated), ElementsAre());
    EXPECT_EQ(card.PicksAtTrace(RecordAt(1, 200, {0})).size(), 3U);
    EXPECT_TRUE(card.PicksAtTrace({}).empty());
}

TEST_F(Mutes, InThreeDimensionsTheCoordinatesOfTheKeysDecide)
{
    folder.Write("mute", CardHead("4 KAJ 3.0 Early Mute File", "Receiver") +
                             "3\n"
                             "1         1         1        5000100   6000000\n100       0\n"
                             "2         1         1        5000000   6000200\n200       0\n"
                             "3         1         1        4999600   6000000\n900       0\n");
    EarlyMuteCard card(&console, path);
    ASSERT_TRUE(card.Load());
    // The keys are those of the third function, yet its time of 900 has no part in the result. The
    // trace is 100, 200 and 400 away from the three points, which weigh 0.9, 0.1 and 0: 90 + 20 =
    // 110.
    SeismicTrace trace = TraceAt(3, 1);
    trace.Header.ReceiverEasting = 5000000;
    trace.Header.ReceiverNorthing = 6000000;
    EXPECT_FLOAT_EQ(card.MuteTimeAtTrace(trace, 3), 110);
    trace.Header.ReceiverNorthing = 6000200;
    EXPECT_FLOAT_EQ(card.MuteTimeAtTrace(trace, 3), 200);
}

TEST_F(Mutes, CoordinatesWithColumnsOfTheirOwnStayThere)
{
    CardColumnLayout layout = CardColumnLayout().SetMuteDefaults();
    // The northing is placed ahead of the easting, so 77 is read as the northing and 88 as the
    // easting.
    layout.Set(CardField::Easting, {41, 9});
    layout.Set(CardField::Northing, {31, 9});
    // The second line is now the title. The first says tail and would not fit this card.
    layout.CommentLines = 2;
    folder.Write("mute", "tail\n" + CardHead("3.0 early") + NumberLines({{1}, {1, 1, 1, 77, 88}, {0, 0}}));
    EarlyMuteCard card(&console, path, layout);
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(card.FunctionSummary(0)->Position, QPointF(88, 77));
}

TEST_F(Mutes, PicksAreEditedWithinTheirOwnFunctionAndWrittenAtOnce)
{
    EarlyMuteCard card(&console, path);
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    // The last pick has the location and offset of the first and replaces its time. Location 1 has
    // the same offset and is left alone.
    for (const auto& [location, offset, time] :
         {std::tuple(2, 500, 1), {1, 500, 2}, {2, 100, 3}, {2, 500, 2}})
        ASSERT_TRUE(card.AddPick(PickAt(card, 1, location, offset, time)));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Time), ElementsAre(2, 3, 2));

    EXPECT_TRUE(card.DeletePick(PickAt(card, 1, 2, 500, 2)));
    // No pick has the time 99. The call still returns true, and the pick at time 3 stays for the
    // replacement further down.
    EXPECT_TRUE(card.DeletePick(PickAt(card, 1, 2, 100, 99)));
    // The pick to be replaced is already deleted, so the call fails and the new one must not be
    // added either.
    EXPECT_FALSE(card.ReplacePick(PickAt(card, 1, 2, 500, 2), PickAt(card, 1, 2, 0, 0)));
    EXPECT_TRUE(card.ReplacePick(PickAt(card, 1, 2, 100, 3), PickAt(card, 1, 2, 150, 4)));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Key2), ElementsAre(1, 2));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Offset), ElementsAre(500, 150));
}

TEST_F(Mutes, ASurgicalWindowIsWhereTheOutlineIsCrossed)
{
    SurgicalMuteCard card(&console, path);
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    // The outline is a triangle, with two picks at offset 304.8 that must both be kept. The order
    // of picking is the shape, so they are not sorted by offset.
    for (const auto& [offset, time] : {std::pair(304.8, 100), {904.8, 400}, {304.8, 700}}) {
        ASSERT_TRUE(card.AddPick(PickAt(card, 1, 20, offset, time + 100)));
        ASSERT_TRUE(card.AddPick(PickAt(card, 1, 10, offset, time)));
    }
    // Replacing a pick by itself must not move it within the outline.
    ASSERT_TRUE(card.ReplacePick(PickAt(card, 1, 10, 304.8, 100), PickAt(card, 1, 10, 304.8, 100)));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Time), ElementsAre(100, 400, 700, 200, 500, 800));

    // Halfway to the tip, at offset 604.8, the sides are at (100 + 400) / 2 = 250 and (400 + 700)
    // / 2 = 550. At the tip both meet at 400, and an offset outside gives 0 and 0. Location 15
    // lies midway between the two outlines, which adds 50.
    const std::tuple<float, float, float, float> cases[] = {
        {10, 604.8F, 250, 550}, {10, 304.8F, 100, 700}, {10, 904.8F, 400, 400},
        {10, 200, 0, 0},        {15, 604.8F, 300, 600},
    };
    for (const auto& [location, offset, top, bottom] : cases) {
        const OutlineWindow window = card.MuteWindowAtTrace(TraceAt(1, location, offset));
        EXPECT_NEAR(window.Top, top, 1e-3) << offset;
        EXPECT_NEAR(window.Bottom, bottom, 1e-3) << offset;
    }
}

TEST_F(Mutes, AnFkMuteHoldsFrequenciesInItsTimeColumn)
{
    folder.Write("mute", CardHead("9 KAJ 3.0 FK Mute File") +
                             NumberLines({{1}, {1, 1, 3}, {12.5, 0}, {60, 125}, {20, 125}}));
    // The kind named in the title decides, so a surgical card refuses the file although its rows
    // have the same form.
    EXPECT_FALSE(SurgicalMuteCard(&console, path).Load());
    FKMuteCard card(&console, path);
    ASSERT_TRUE(card.Load());
    // The rows hold wavenumbers per km, where 0.0625 is 62.5, halfway to 125. The sides there are
    // at (12.5 + 20) / 2 = 16.25 and (12.5 + 60) / 2 = 36.25.
    EXPECT_EQ(card.FkMuteAtTrace(RecordAt(1, 1, {9}), 50, 0.0625F), (OutlineWindow{16.25F, 36.25F}));
    EXPECT_EQ(card.FkMuteAtTrace({}, 0, 0), OutlineWindow());
    EXPECT_EQ(card.YAxisLimits(), (ValueRange{0, 60}));

    AuxiliaryModel& model = *card.ShowCurrentFunction();
    EXPECT_EQ(model.headerData(card.YColumn(), Qt::Horizontal), "Frequency (Hz)");
    EXPECT_EQ(model.headerData(card.XColumn(), Qt::Horizontal), "Wavenumber(km^-1)");
    EXPECT_EQ(model.index(0, card.YColumn()).data(), "12.50");
    model.setData(model.index(0, card.YColumn()), "15");
    ASSERT_TRUE(card.Write());
    EXPECT_THAT(folder.Read("mute").toStdString(), HasSubstr("\n15.00     0.00 "));
}
