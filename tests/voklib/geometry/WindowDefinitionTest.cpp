/*
 * Checks time windows given by corners at a location, an offset and a time, from reading the card
 * through editing to the window found for a trace. Windows are interpolated between locations,
 * while a trace outside the offsets gets an empty one. Edits made through the card are found again
 * by loading the file, without a separate call to write it. Polygons use the same kind of card but
 * keep their corners in the order drawn.
 */
#include "voklib/geometry/WindowDefinition.h"

#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/geometry/PolygonDefinition.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Each corner line begins with time and offset. The first window covers 100 to 300 at location
// 100, the second 200 to 500 at location 200 with negative offsets.
const QByteArray WindowFile = CardHead("24 KAJ 3.0 Window Definition File", "CMP") +
                              "2\n"
                              "Rectangle     4     1         100       1234567.8 7654321.2\n"
                              "100.00    120.00              1         11       \n"
                              "100.00    3370.00             2         12       \n"
                              "300.00    3370.00             3         13       \n"
                              "300.00    120.00              4         14       \n"
                              "Rectangle     4     1         200       0.00      0.00     \n"
                              "200.00    -120.00             0         0        \n"
                              "200.00    -3370.00            0         0        \n"
                              "500.00    -3370.00            0         0        \n"
                              "500.00    -120.00             0         0        \n";

class Windows : public testing::Test
{
protected:
    ScratchFolder folder;
    RecordingConsole console;
    // Must stay below the folder and the console, since members are initialised in the order they
    // are declared and the card needs both.
    WindowDefinition card{&console, folder.Write("card", WindowFile)};
};

} // namespace

TEST_F(Windows, InterpolateAtAbsoluteOffsets)
{
    ASSERT_TRUE(card.Load());
    // Location 150 lies halfway, which gives (100 + 200) / 2 = 150 and (300 + 500) / 2 = 400.
    // Before the first and after the last location the nearest window holds. The limits 120 and
    // 3370 belong to the window, whatever the sign; offset 50 lies outside.
    const std::tuple<float, float, float, float> cases[] = {
        {150, 1000, 150, 400}, {150, -120, 150, 400}, {10, 3370, 100, 300},
        {900, 500, 200, 500},  {150, 50, 0, 0},
    };
    for (const auto& [location, offset, top, bottom] : cases) {
        const OutlineWindow window = card.WindowAtTrace(TraceAt(1, location, offset));
        EXPECT_NEAR(window.Top, top, 1e-3) << location << ' ' << offset;
        EXPECT_NEAR(window.Bottom, bottom, 1e-3) << location << ' ' << offset;
    }
    EXPECT_EQ(card.XAxisLimits(), (ValueRange{-4000, 4000}));
}

TEST_F(Windows, AreWrittenAsRectanglesWithTheirCoordinates)
{
    // The replacement has the same nine characters, so the columns after it do not move. The
    // misspelt name is read as a square and written as a rectangle.
    folder.Write("card", QByteArray(WindowFile).replace("Rectangle", "Sqaure   "));
    ASSERT_TRUE(card.Load() && card.Write());
    EXPECT_EQ(folder.Read("card"), WindowFile);
    EXPECT_EQ(ShapeCode(" Sqaure "), WindowShape::Square);
    EXPECT_EQ(ShapeName(ShapeCode("circle")), "Undefined");
}

TEST_F(Windows, CornersAreFoundByBothCoordinates)
{
    ASSERT_TRUE(card.Load());
    ASSERT_TRUE(card.ReplacePick(PickAt(card, 1, 100, 120, 100), PickAt(card, 1, 100, 120, 350)));
    // The corner is now at 350. Two corners share offset 120, so the time must match as well.
    EXPECT_FALSE(card.DeletePick(PickAt(card, 1, 100, 120, 100)));
    ASSERT_TRUE(card.DeletePick(PickAt(card, 1, 200, -120, 500)));
    // Three corners are left, which make no window.
    EXPECT_EQ(card.WindowAtOffset(1, 1000), OutlineWindow());
    ASSERT_TRUE(card.AddPick(PickAt(card, 1, 200, -120, 500)));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Time), ElementsAre(350, 100, 300, 300, 200, 200, 500, 500));

    ASSERT_TRUE(card.ReplaceFunction({PickAt(card, 1, 150, 0, 1), PickAt(card, 1, 150, 9, 2)}));
    // The function at 150 has two corners. Replacing goes corner by corner, so the third pick is
    // dropped; below, the single pick at 100 changes the first corner and leaves the other three.
    ASSERT_TRUE(card.ReplaceFunction(std::vector(3, PickAt(card, 1, 150, 0, 3))));
    ASSERT_TRUE(card.ReplaceFunction({PickAt(card, 1, 100, 0, 4)}));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Time), ElementsAre(4, 100, 300, 300, 3, 3, 200, 200, 500, 500));
    EXPECT_EQ(card.FunctionSummary(0)->Position.x(), 1234567.8);
}

TEST_F(Windows, SurviveDamagedFiles)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        console.Clear();
        folder.Write("card", Mutated(WindowFile, seed));
        const bool loaded = card.Load();
        ASSERT_EQ(loaded, console.Errors().isEmpty()) << seed;
        // Holds after a failed load too: whatever the card then contains must not give an infinite
        // or undefined time.
        EXPECT_TRUE(std::isfinite(card.WindowAtTrace(TraceAt(1, 150, 1000)).Bottom));
    }
}

TEST_F(Windows, APolygonKeepsItsCornersAsTheyWereDrawn)
{
    EXPECT_FALSE(PolygonDefinition(&console, card.FileName()).Load());
    EXPECT_THAT(console.ErrorText(), HasSubstr("is not a polygon window definition file."));

    PolygonDefinition polygon(&console, folder.Path("polygon"));
    // The file does not exist yet; loading for editing starts an empty card.
    ASSERT_TRUE(polygon.Load(CardAccess::Edit));
    // The last corner repeats the first and is accepted but not stored twice. Offsets 0, 7, 3 at
    // location 2 stay unsorted, while location 1 moves to the front.
    for (const auto& [location, offset, time] :
         {std::tuple(2, 0, 9), {1, 5, 5}, {2, 7, 9}, {2, 3, 1}, {2, 0, 9}}) {
        SeismicPick corner = PickAt(polygon, 1, location, offset, time);
        corner.SetPosition({1234567.8, 10});
        ASSERT_TRUE(polygon.AddPick(corner));
    }
    ASSERT_TRUE(polygon.Load());
    EXPECT_THAT(ValuesOf(polygon, &SeismicPick::Offset), ElementsAre(5, 0, 7, 3));
    EXPECT_THAT(folder.Read("polygon").toStdString(),
                HasSubstr("\n1         2         3         1234567.8 10.00     Polygon       3 "));
}
