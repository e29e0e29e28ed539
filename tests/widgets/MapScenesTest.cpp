/*
 * Builds maps and sections from a few points and checks them by reading pixels, labels and markers
 * back out of the scene. The helpers turn records into a card, the card into a scene, and the
 * scene into coloured rectangles, texts or items, which the tests compare with positions worked
 * out from the plot areas. Some scenes are also saved as pictures.
 */
#include "support/core/Pictures.h"
#include "support/project/TemporaryProject.h"
#include "widgets/ColorScaleDescription.h"
#include "widgets/plot/AttributeItem.h"
#include "widgets/plot/SpsScene.h"
#include "widgets/plot/VspScene.h"

#include <QGraphicsView>
#include <QTest>

#include <gmock/gmock.h>

#include <cmath>
#include <map>

using testing::ElementsAre;
using testing::IsSupersetOf;

namespace {

constexpr QSize SpsSize(828, 486);
// Centred in SpsSize: 72 + 684 + 72 = 828 and 36 + 414 + 36 = 486.
constexpr QRect SpsArea(72, 36, 684, 414);
constexpr QSize VspSize(828, 527);
constexpr QRect VspArea(72, 72, 684, 383);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);

template <class Card, class Record>
std::unique_ptr<Card> CardOf(SurveyFileKind kind, const std::vector<Record>& points)
{
    auto card = std::make_unique<Card>(VokConsole::Silent(), kind, "points");
    card->RecordModel()->SetRecords(points);
    return card;
}

std::unique_ptr<SpsScene> SpsMap(const TemporaryProject& project, const std::vector<SpsPointRecord>& points,
                                 SpsPlotType plotType)
{
    // The temporary card lives only to the end of this statement. SetPlotType runs after it is
    // gone, so the scene must have taken its points during construction.
    auto scene = std::make_unique<SpsScene>(nullptr, *CardOf<SpsPointCard>(SurveyFileKind::Sources, points),
                                            project.Get(), SpsSize);
    scene->SetPlotType(plotType);
    return scene;
}

std::unique_ptr<VspScene> VspMap(SurveyFileKind kind, const std::vector<VspPointRecord>& points)
{
    return std::make_unique<VspScene>(nullptr, *CardOf<VspPointCard>(kind, points), VspSize);
}

SpsPointRecord SpsPoint(int number, double easting, double northing, double elevation = 0)
{
    return {.LineName = 1,
            .PointNumber = number,
            .PointEasting = easting,
            .PointNorthing = northing,
            .SurfaceElevation = elevation};
}

VspPointRecord VspPoint(double easting, double northing, double depth = 0)
{
    return {.PointEasting = easting, .PointNorthing = northing, .PointDepth = depth};
}

// Goes from the bottom of the stack upwards, so index 0 is the lowest item of the type. The scene
// keeps ownership of the items.
template <class Item>
std::vector<Item*> ItemsOf(const QGraphicsScene& scene)
{
    std::vector<Item*> found;
    for (QGraphicsItem* const item : scene.items(Qt::AscendingOrder)) {
        if (auto* const wanted = dynamic_cast<Item*>(item))
            found.push_back(wanted);
    }
    return found;
}

/// The pixels around all dots of each colour.
std::map<QRgb, QRect> Dots(const QGraphicsScene& scene)
{
    // Without a pixmap at() throws, so a missing dot layer fails the test instead of passing as an
    // empty map.
    const QImage image = ItemsOf<QGraphicsPixmapItem>(scene).at(0)->pixmap().toImage();
    std::map<QRgb, QRect> dots;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // White counts as background. A new entry starts as a null rectangle, and uniting that
            // with one pixel gives just the pixel.
            if (const QRgb color = image.pixel(x, y); color != qRgb(255, 255, 255))
                dots[color] |= QRect(x, y, 1, 1);
        }
    }
    return dots;
}

QStringList Labels(const QGraphicsScene& scene)
{
    QStringList texts;
    for (const auto* const item : ItemsOf<QGraphicsSimpleTextItem>(scene))
        texts << item->text();
    return texts;
}

/// Also checks that nothing is clipped.
void Picture(QGraphicsScene& scene, const QString& name)
{
    // Items may stand out by one unit on each side before this fails.
    EXPECT_TRUE(scene.sceneRect().contains(scene.itemsBoundingRect().adjusted(1, 1, -1, -1)))
        << qPrintable(name);
    QGraphicsView view(&scene);
    // The extra 4 pixels leave room for the view's frame, so that the scene fits without scroll
    // bars.
    view.resize(scene.sceneRect().size().toSize() + QSize(4, 4));
    SavePicture(view, name);
}

} // namespace

TEST(SpsScene, KeepsASquareSquareAndInsideTheFrameWhereverItLies)
{
    const TemporaryProject project(SurveyType::ThreeD);
    // These put the square below zero, across it, on it, just above it and far away.
    for (const double corner : {-1500.0, -20.0, 0.0, 60.0, 6500000.0}) {
        SCOPED_TRACE(corner);
        // Points 3 to 5 have an undefined or far-off coordinate. They must not stretch the extent,
        // or the square would shrink.
        const auto scene = SpsMap(project,
                                  {SpsPoint(1, corner, corner), SpsPoint(2, corner + 1000, corner + 1000),
                                   SpsPoint(3, UndefinedDouble, corner), SpsPoint(4, corner, UndefinedInt),
                                   SpsPoint(5, 999999999, 999999999)},
                                  SpsPlotType::Basemap);
        const QRect square = Dots(*scene).at(Blue);
        EXPECT_TRUE(SpsArea.contains(square));
        // A dot is 3 pixels high, so the height less 3 is the distance between the outer centres,
        // about 384.7 pixels.
        EXPECT_NEAR(square.height() - 3, 414 / 1.05 / 1.025, 1);
        EXPECT_NEAR(square.width(), square.height(), 1);
    }
}

TEST(SpsScene, ColoursByTheAttributesScaleOrByAChosenOne)
{
    const TemporaryProject project(SurveyType::ThreeD);
    const auto scene = SpsMap(project,
                              {SpsPoint(1, 5000, 5000, 100), SpsPoint(2, 5100, 5100, 200),
                               SpsPoint(3, 5200, 5200, 300), SpsPoint(4, 5000, 5200, UndefinedDouble)},
                              SpsPlotType::Elevation);
    const ColorTable scale(ColorScaleDescription(SourcePath("resources/ColorScaleFormats/elevation.xml")));
    auto dots = Dots(*scene);
    EXPECT_EQ(dots.size(), 3U);
    // 200 is halfway between 100 and 300 and takes entry 256 of 0 to 511. Its dot is centred on
    // (414, 243), the middle of SpsArea: 72 + 684 / 2 and 36 + 414 / 2.
    EXPECT_EQ(dots[scale.At(256)], QRect(413, 242, 3, 3));
    EXPECT_GT(dots[scale.At(511)].left(), 414);
    EXPECT_GT(dots[scale.At(0)].height(), 300) << "the point without a value has the first colour";

    const int itemCount = scene->items().size();
    const QString chosen = SourcePath("resources/ColorScaleFormats/time.xml");
    scene->SetColorScale(chosen);
    scene->SetPlotType(SpsPlotType::Elevation);
    EXPECT_TRUE(Dots(*scene).contains(ColorTable(ColorScaleDescription(chosen)).At(256)));
    // Plotting again has to replace the former items, not add to them.
    EXPECT_EQ(scene->items().size(), itemCount);
}

TEST(SpsScene, DrawsAProfileAgainstARoundAxis)
{
    const TemporaryProject project(SurveyType::CrookedLine);
    // Elevations of the first point and of the others, then the axis ends expected for them. The
    // axis takes in zero and reaches equally far both ways when the signs differ: -12 and 347 give
    // -400 to 400.
    struct Case
    {
        double First, Last, Bottom, Top;
    };
    for (const auto [first, last, bottom, top] :
         {Case{3.2, 347, 0, 400}, {-12, -3, -20, 0}, {-12, 347, -400, 400}, {150, 150, 0, 300}}) {
        SCOPED_TRACE(last);
        std::vector<SpsPointRecord> points;
        for (int i = 0; i < 7; ++i)
            points.push_back(SpsPoint(1001 + i, 5000 + 25 * i, 9000, i == 0 ? first : last));
        points[3].SurfaceElevation = UndefinedDouble;
        const auto scene = SpsMap(project, points, SpsPlotType::Elevation);

        const auto markers = ItemsOf<AttributeItem>(*scene);
        ASSERT_EQ(markers.size(), 7U);
        // The axis runs from pixel 36 at the top to 450 at the bottom. On 0 to 400, an elevation
        // of 3.2 lies at 36 + 414 * 396.8 / 400, about 446.7.
        EXPECT_NEAR(markers[0]->y(), 36 + 414 * (top - first) / (top - bottom), 1);
        EXPECT_NEAR(markers[6]->y(), 36 + 414 * (top - last) / (top - bottom), 1);
        // The point without an elevation keeps its marker, halfway up the frame.
        EXPECT_EQ(markers[3]->y(), 36 + 414 / 2);
        EXPECT_LT(markers[0]->x(), markers[6]->x());
        EXPECT_EQ(markers[6]->PointNumber(), 1007);
        EXPECT_THAT(Labels(*scene), IsSupersetOf({QString::number(bottom), QString::number(top)}));
        // The pattern takes four characters beginning with 100, which leaves out axis values such
        // as 400. Every other point is labelled, each label appearing twice.
        EXPECT_THAT(Labels(*scene).filter(QRegularExpression("^100.$")),
                    ElementsAre("1001", "1001", "1003", "1003", "1005", "1005", "1007", "1007"));
    }
}

TEST(SpsScene, RecoloursMarkersButDoesNotSelectThemOnAClick)
{
    const TemporaryProject project(SurveyType::TwoD);
    const auto scene =
        SpsMap(project, {SpsPoint(1, 5000, 5000, 10), SpsPoint(2, 5100, 5100, 20)}, SpsPlotType::Basemap);
    const AttributeItem& highest = *ItemsOf<AttributeItem>(*scene).at(1);
    QGraphicsView view(scene.get());
    view.resize(SpsSize * 2);
    view.show();
    // The view is larger than the scene, so a scene position has to be mapped before it can be
    // clicked or sampled in the viewport.
    const QPoint pixel = view.mapFromScene(highest.pos() + QPoint(1, 1));
    const auto shownColor = [&] { return view.viewport()->grab().toImage().pixel(pixel); };

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pixel);
    EXPECT_FALSE(highest.isSelected());
    EXPECT_EQ(shownColor(), Blue);

    const QString chosen = SourcePath("resources/ColorScaleFormats/time.xml");
    scene->SetColorScale(chosen);
    scene->RecolorPoints(SpsPlotType::Elevation);
    // 20 is the higher of the two elevations, hence the last entry.
    EXPECT_EQ(shownColor(), ColorTable(ColorScaleDescription(chosen)).At(511));
}

TEST(SpsScene, DrawsSurveysAndCardsWithoutExtentInEveryPlotType)
{
    std::vector<SpsPointRecord> grid, line;
    for (int i = 0; i < 6000; ++i) {
        // Integer division: 200 points to a row make 30 rows.
        const int row = i / 200;
        const double east = i % 200 * 25.0;
        const double north = row * 100.0;
        const double elevation = 200 + 80 * std::sin(east / 700) + 40 * std::cos(north / 500);
        // Adding north / 5 and taking off east / 5 turns the grid, so that its rows do not run
        // along the axes.
        grid.push_back(SpsPoint(i, 512000 + east + north / 5, 6543000 + north - east / 5, elevation));
    }
    line.assign(grid.begin(), grid.begin() + 200);
    const std::map<QString, std::vector<SpsPointRecord>> cards{
        {"empty", {}},
        {"single", {SpsPoint(1, 500, 700)}},
        {"undefined", {SpsPointRecord()}},
        {"northward", {SpsPoint(1, 500, 700), SpsPoint(2, 500, 900)}}};

    for (const SurveyType survey : {SurveyType::TwoD, SurveyType::ThreeD}) {
        const TemporaryProject project(survey);
        const QString prefix = QString("sps-%1d-").arg(static_cast<int>(survey));
        const auto& points = survey == SurveyType::TwoD ? line : grid;
        Picture(*SpsMap(project, points, SpsPlotType::Basemap), prefix + "basemap");
        Picture(*SpsMap(project, points, SpsPlotType::Elevation), prefix + "elevation");
        for (const auto& [name, few] : cards) {
            const auto scene = SpsMap(project, few, SpsPlotType::Basemap);
            // Starts one past the last named type and ends at -1, so a value outside the list is
            // drawn on either side. The picture after the loop shows the scene as -1 left it.
            for (int type = SpsScene::PlotTypeNames().size(); type >= -1; --type) {
                scene->SetPlotType(static_cast<SpsPlotType>(type));
                EXPECT_THAT(Labels(*scene).filter(QRegularExpression("nan|inf|9999")), testing::IsEmpty());
            }
            Picture(*scene, prefix + name);
        }
    }
}

TEST(VspScene, ShowsSurfacePointsFromAbove)
{
    const auto single = VspMap(SurveyFileKind::Sources, {VspPoint(500, 700), {}});
    // The default record is left out. The lone point falls in the middle of VspArea, at 72 + 684 /
    // 2 = 414 and 72 + 383 / 2 = 263 in whole pixels, with 3 pixels on each side.
    EXPECT_EQ(Dots(*single).at(Red), QRect(414 - 3, 263 - 3, 7, 7));
    EXPECT_THAT(Labels(*single), IsSupersetOf({"450.0", "550.0", "650.0", "750.0"}));

    std::vector<VspPointRecord> walkaway;
    for (int shot = -20; shot <= 20; ++shot)
        walkaway.push_back(VspPoint(50 * shot, 20 * shot));
    const auto scene = VspMap(SurveyFileKind::Sources, walkaway);
    const QRect dots = Dots(*scene).at(Red);
    EXPECT_TRUE(VspArea.contains(dots));
    // Each shot steps 50 east and 20 north, a slope of 0.4. Taking off the 7 pixels of a dot
    // leaves the distance between the outer centres.
    EXPECT_NEAR(dots.height() - 7, (dots.width() - 7) * 0.4, 1);
    Picture(*scene, "vsp-surface");
    EXPECT_TRUE(Dots(*VspMap(SurveyFileKind::Sources, {})).empty());
}

TEST(VspScene, ShowsDownholePointsAsASection)
{
    // The point of undefined depth is not drawn. The others lie at 72 + 383 * 1000 / 2050 = 258.8
    // and 72 + 383 * 2000 / 2050 = 445.7, both cut to whole pixels.
    const auto vertical =
        VspMap(SurveyFileKind::Receivers,
               {VspPoint(500, 700, 1000), VspPoint(500, 700, 2000), VspPoint(500, 700, UndefinedDouble)});
    // 1000 and 2000 of 2050 deep, in 383 pixels.
    EXPECT_EQ(Dots(*vertical).at(Blue), QRect(QPoint(414 - 3, 258 - 3), QPoint(414 + 3, 445 + 3)));
    EXPECT_THAT(Labels(*vertical), IsSupersetOf({"-100.0", "100.0", "0.0", "2050.0"}));

    std::vector<VspPointRecord> deviated;
    for (int level = 1; level <= 40; ++level)
        deviated.push_back(VspPoint(512000 + level * level, 6543000, 50 * level));
    const auto scene = VspMap(SurveyFileKind::Receivers, deviated);
    EXPECT_TRUE(VspArea.contains(Dots(*scene).at(Blue)));
    Picture(*scene, "vsp-downhole");
    // The inner braces make one default record, so this card is not empty, yet it draws no dots.
    EXPECT_TRUE(Dots(*VspMap(SurveyFileKind::Receivers, {{}})).empty());
}
