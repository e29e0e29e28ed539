/*
 * Writes exclusion zones to a scratch file in one of three text formats, loads them through the
 * card and checks the areas, ranges, view and messages that result. The fixture's folder and
 * console are shared by the cards of a test, and the console is emptied before each new card. Cut,
 * swapped and mutated files check that a doubtful file leaves a message. The last two tests need
 * no file: they check the outline polygons themselves and the point lookup over many polygons.
 */
#include "voklib/geometry/ExclusionZone.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

#include <random>

using testing::HasSubstr;

namespace {

// The same three zones in each format: a circle, a line and a triangle.
const std::array<QByteArray, 3> FileOfFormat = {
    "32 KAJ 3.0 Exclusion Zone File\n"
    "3\n"
    "1         1         0         1         100.0\n"
    "1000.7    2000.2\n"
    "3         3         2         1         0\n"
    "512000 6123000\n512100 6123000\n512000 6123100 77\n"
    "2         2         1         1         12.5\n"
    "0 0\n  100\t0\n",

    "Exclusions\r\nof the north block\r\n"
    "          4\r\n"
    "  100.0  0  1  1  0 0 0  1 \r\n"
    "  1000.7  2000.2\r\n"
    "  9000  0  1  1  0 0 0  0\r\n"
    "  0  0\r\n"
    "12.5  1  1  2  0 0 0  1\r\n"
    "0 0\r\n100 0\r\n"
    "0  2  1  3  0 0 0  1\r\n"
    "512000 6123000\r\n512100 6123000\r\n512000 6123100\r\n",

    "Objects = 3\n"
    "Object 1 3\nPoints=1\n 1000.7  2000.2\nRadius = 100 m\n"
    "A remark\n"
    " Object  1  2\n2\n0 0\n100 0\nWidth=12.5\n"
    "Object 1 1\nPoints =3\n512000 6123000\n512100 6123000\n512000 6123100\n",
};

class Exclusion : public testing::Test
{
protected:
    // Each call overwrites the same file, so of two cards only the later one matches what is on
    // disk. Clearing the console first lets a test read its text as the words of this card alone.
    std::unique_ptr<ExclusionZone> Card(int format, const QByteArray& contents)
    {
        console.Clear();
        return std::make_unique<ExclusionZone>(&console, folder.Write("zones", contents),
                                               CardColumnLayout().SetExclusionDefaults(format));
    }

    ScratchFolder folder;
    RecordingConsole console;
};

} // namespace

TEST_F(Exclusion, EveryFormatGivesTheSameAreas)
{
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE(format);
        const auto card = Card(format, FileOfFormat[format]);
        ASSERT_TRUE(card->Load());
        EXPECT_EQ(console.Text(), "");
        EXPECT_EQ(card->FunctionCount(), 3);
        // One point for the circle, two for the band and one for the triangle. The band reaches
        // 12.5 to either side of its line, so 12.4 is in and 12.6 out; on the triangle's slope the
        // two offsets add up to 100, so 49 + 49 is in and 51 + 51 out.
        for (const QPointF& inside : {QPointF(1050, 2000), {50, 12.4}, {50, -12.4}, {512049, 6123049}})
            EXPECT_TRUE(card->ContainsPoint(inside)) << inside.x();
        for (const QPointF& outside : {QPointF(1101, 2000), {50, 12.6}, {101, 0}, {512051, 6123051}})
            EXPECT_FALSE(card->ContainsPoint(outside)) << outside.x();
        // The low end is the band's lower edge, 0 - 12.5, not a coordinate that stands in the
        // file.
        EXPECT_EQ(card->FieldRange(RangeField::Northing), (ValueRange{-12.5, 6123100}));

        EXPECT_FALSE(card->SaveWithBackup());
        EXPECT_THAT(console.ErrorText(), HasSubstr("cannot write"));
        EXPECT_EQ(folder.Read("zones"), FileOfFormat[format]);
    }
}

TEST_F(Exclusion, TheViewIsASquareWithAMargin)
{
    const auto card = Card(0, "Exclusion\n1\n1         2         1         1         5\n0 10\n100 30\n");
    ASSERT_TRUE(card->Load());
    // Both axes span 110: the 100 of easting with 5 more at each end. Northing is centred on 20,
    // midway between 10 and 30, which gives 20 - 55 = -35 and 20 + 55 = 75.
    EXPECT_EQ(card->XAxisLimits(), (ValueRange{-5, 105}));
    EXPECT_EQ(card->YAxisLimits(), (ValueRange{-35, 75}));
}

TEST_F(Exclusion, ACutOrForeignFileIsNeverTakenInSilence)
{
    for (int format = 0; format < 3; ++format) {
        const QByteArray& whole = FileOfFormat[format];
        for (int size = 0; size < whole.trimmed().size(); ++size) {
            // A cut inside a number can leave a shorter but valid number, such as 10 from 100,
            // which no reader could notice. Only cuts at the border of a value are therefore
            // tried.
            const bool betweenValues = size == 0 || std::isspace(whole[size - 1]);
            if (!betweenValues || whole.mid(size).trimmed() == "77")
                continue;
            Card(format, whole.left(size))->Load();
            EXPECT_NE(console.Text(), "") << format << ": " << whole.left(size).constData();
        }

        Card(format, FileOfFormat[(format + 2) % 3])->Load();
        EXPECT_NE(console.Text(), "") << format;

        for (unsigned seed = 0; seed < 150; ++seed) {
            const auto card = Card(format, Mutated(whole, seed));
            const bool loaded = card->Load();
            // A load fails exactly when it has reported an error, and a failed card keeps no zones
            // from the part it had read.
            EXPECT_EQ(loaded, console.Errors().isEmpty());
            EXPECT_TRUE(loaded || card->Zones().empty());
        }
    }
    EXPECT_FALSE(Card(3, FileOfFormat[0])->Load());
}

TEST(ExclusionOutline, CirclesHaveWholeCornersAndBandsFollowTheirLine)
{
    const QPolygonF circle = ExclusionZone::CirclePolygon({1000.7, 2000.2}, 100);
    ASSERT_EQ(circle.size(), 37);
    // Corners are truncated after the centre is added: 1000.7 + 100 gives 1100, and ten degrees
    // on, 2000.2 + 17.36 gives 2017. The 37 points are 36 such steps and the first point again.
    EXPECT_EQ(circle.mid(0, 2), QVector<QPointF>({{1100, 2000}, {1099, 2017}}));
    EXPECT_TRUE(circle.isClosed());

    const QPolygonF band = ExclusionZone::LinePolygon(QVector<QPointF>{{0, 0}, {100, 0}, {100, 100}}, 10);
    // The outline runs along one side and back along the other. At the bend the offsets of the two
    // segments are averaged: (0, 10) and (-10, 0) give (-5, 5), hence the corner (95, 5).
    EXPECT_EQ(band,
              QVector<QPointF>({{0, 10}, {95, 5}, {90, 100}, {110, 100}, {105, -5}, {0, -10}, {0, 10}}));
}

TEST(PolygonSet, AgreesWithTestingEveryPolygon)
{
    std::mt19937 random(9);
    const auto anywhere = [&](double size) {
        std::uniform_real_distribution coordinate(0.0, size);
        return QPointF{coordinate(random), coordinate(random)};
    };

    // Their outlines cross themselves and each other.
    std::vector<QPolygonF> polygons(200);
    for (QPolygonF& polygon : polygons) {
        const QPointF origin = anywhere(1000);
        for (int corner = 0; corner < 6; ++corner)
            polygon << origin + anywhere(120);
    }

    const PolygonSet set(polygons);
    for (int trial = 0; trial < 2000; ++trial) {
        const QPointF point = anywhere(1100);
        const auto holds = [&](const QPolygonF& polygon) {
            // Even-odd counting applies within one polygon only. A point inside two polygons is
            // still held, though one count over all outlines together would cancel it.
            return polygon.containsPoint(point, Qt::OddEvenFill);
        };
        ASSERT_EQ(set.Contains(point), std::ranges::any_of(polygons, holds));
    }
}
