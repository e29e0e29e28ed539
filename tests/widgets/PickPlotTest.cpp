/*
 * Plots picks from small cards and checks pixels, labels, mouse reports and the pick viewer. The
 * fixture holds the console, settings and card that a scene is built from, so a test changes the
 * settings and adds its picks before it makes the scene. Mouse events go straight to the scene,
 * and its answers come back through signals. The last tests cover disc drawing and the fitting of
 * ranges without the fixture.
 */
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "widgets/FixedView.h"
#include "widgets/PickViewer.h"
#include "widgets/plot/DotImage.h"
#include "widgets/plot/FirstBreakScene.h"
#include "widgets/plot/VspFirstArrivalScene.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

constexpr QRgb Green = qRgb(0, 255, 0);
constexpr QRgb White = qRgb(255, 255, 255);

// items() lists the topmost item first, so the last one is at the bottom. An empty scene asks for
// index -1, for which value() gives a null pointer. That, or a bottom item of another type, yields
// a null image.
QImage DotsOf(const QGraphicsScene& scene)
{
    const auto* const item =
        dynamic_cast<QGraphicsPixmapItem*>(scene.items().value(scene.items().size() - 1));
    return item ? item->pixmap().toImage() : QImage();
}

QStringList TextsOf(const QGraphicsScene& scene)
{
    QStringList texts;
    for (const QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (const auto* const text = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            texts << text->text();
    }
    return texts;
}

// Needs no view, and returns only when the scene has handled the event.
void SendMouse(QGraphicsScene& scene, QEvent::Type type, QPointF position,
               Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(position);
    event.setButton(button);
    QApplication::sendEvent(&scene, &event);
}

void Look(QGraphicsScene& scene, const QString& name)
{
    FixedView view(scene.sceneRect().size().toSize());
    view.setScene(&scene);
    SavePicture(view, name);
}

// At 761 by 517 pixels the frame runs from 60 to 701 across and from 60 to 457 down, which is 641
// by 397. The pixel numbers in the tests rest on this.
class PickPlot : public testing::Test
{
protected:
    PickPlot()
    {
        settings.PlotWidth = 761;
        settings.PlotHeight = 517;
    }

    /// Offsets, or depths, and times.
    static void AddPicks(KajCardData& card, int location, const std::vector<QPointF>& points)
    {
        using enum TraceHeaderKey;
        const DataSortKeys keys{SourceLine, SourceLocation, ReceiverLocation, None, RecordFlag::OnSecondary};
        for (const QPointF& point : points) {
            SeismicPick pick(keys, card.CardType());
            pick.SourceLine = 1;
            pick.SourceLocation = location;
            // The count of picks already in the card, so the numbers run on across calls and no
            // two picks share one.
            pick.ReceiverLocation = pick.TraceIndex = pick.Channel = static_cast<int>(card.GetPicks().size());
            pick.Offset = pick.ReceiverDepth = point.x();
            pick.Time = point.y();
            pick.Valid = point.y() < 1000;
            // Works on the pick as it stands, so it has to follow the assignments and precede
            // AddPicks.
            pick.UpdateKeys();
            card.AddPicks({pick});
        }
    }

    // Declared before breaks, which is given its address, so it is made first and destroyed last.
    RecordingConsole console;
    SeismicDisplaySettings settings;
    FirstBreakTimes breaks{&console, "breaks"};
};

} // namespace

TEST_F(PickPlot, FirstBreaksAreDotsWithTimeUpwards)
{
    AddPicks(breaks, 100, {{0, 0}, {1500, 900}, {3000, 2000}, {UndefinedDouble, 500}});
    settings.ColorByValidity = true;
    FirstBreakScene scene(&console, breaks, settings);
    // The undefined offset does not widen the axis of 0 to 3000. 1500 lies at 60 + 1500 * 641 /
    // 3000 = 380.5, cut to 380, and pixel 380 leads back to 320 * 3000 / 641 = 1497.66.
    EXPECT_EQ(scene.XToPixel(1500), 380);
    EXPECT_NEAR(scene.PixelToX(380), 1497.66, 0.01);

    // The pick at 0, 0 belongs to pixel (60, 457), and its dot covers columns 59 to 62. The pick
    // at time 2000 is invalid and therefore red.
    const QImage dots = DotsOf(scene);
    EXPECT_THAT(
        (std::array{dots.pixel(58, 457), dots.pixel(59, 456), dots.pixel(62, 459), dots.pixel(63, 459)}),
        ElementsAre(White, Green, Green, White));
    EXPECT_EQ(dots.pixel(701, 60), qRgb(255, 0, 0));

    SeismicPick first;
    SeismicPick second;
    std::tie(first.Offset, first.Key1, first.Key2, first.Attribute, second.Offset) =
        std::tuple(200, 0.5, 20, 2000, 1200);
    scene.on_SlopeIntercept(first, second);
    // The line starts at offset 0 and time 20, at 457 - 20 * 397 / 2000 = 453, and not at the
    // first pick's offset. It ends at offset 1200 and time 0.5 * 1200 + 20 = 620, pixel (316,
    // 333).
    EXPECT_EQ(dynamic_cast<QGraphicsLineItem&>(*scene.items().front()).line(), QLineF(60, 453, 316, 333));
    EXPECT_THAT(TextsOf(scene), testing::IsSupersetOf({"375", "333.333", "20.0 ms", "2000 m/s"}));
    Look(scene, "first-breaks");
}

TEST_F(PickPlot, TheSettingsLimitAndFoldTheOffsets)
{
    AddPicks(breaks, 100, {{-400, 100}, {50, 100}, {510, 100}});
    settings.UseXRange = settings.XRangeByMagnitude = settings.AbsoluteOffsets = true;
    // Taken by magnitude, the limits mean 100 to 500: -400 is folded to 400 and drawn, while 50
    // and 510 fall outside.
    settings.XRangeMinimum = -100;
    settings.XRangeMaximum = 500;
    const FirstBreakScene scene(&console, breaks, settings);
    const auto colorAt = [&](double offset) {
        return DotsOf(scene).pixel(scene.XToPixel(offset), scene.YToPixel(100));
    };
    EXPECT_EQ(scene.XToPixel(0), 60);
    EXPECT_THAT((std::array{colorAt(400), colorAt(50), colorAt(510)}), ElementsAre(Green, White, White));
}

TEST_F(PickPlot, TheMouseIsReportedInTheCardsValues)
{
    AddPicks(breaks, 100, {{0, 0}, {3000, 2000}});
    FirstBreakScene scene(&console, breaks, settings);
    SeismicPick pick;
    QString readOut;
    QObject::connect(&scene, &AuxiliaryScene::mousePressInfo, [&](const SeismicPick& made) { pick = made; });
    QObject::connect(&scene, &AuxiliaryScene::mouseOverInfo, [&](const QString& text) { readOut = text; });

    QStringList menuEntries;
    QTimer user;
    // The menu holds up SendMouse until it closes. This timer fires inside the menu's own event
    // loop and closes it; without it the test would hang.
    user.callOnTimeout([&] {
        if (auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuEntries << menu->actions().front()->text();
            menu->close();
        }
    });
    user.start(0);
    SendMouse(scene, QEvent::GraphicsSceneMousePress, {380.9, 100.2}, Qt::RightButton);
    EXPECT_TRUE(pick.Valid);
    // A press is cut to the whole pixel (380, 100): 320 * 3000 / 641 = 1497.66 and 357 * 2000 /
    // 397 = 1798.49.
    EXPECT_NEAR(pick.Offset, 1497.66, 0.01);
    EXPECT_NEAR(pick.Time, 1798.49, 0.01);
    SendMouse(scene, QEvent::GraphicsSceneMousePress, {30, 100}, Qt::RightButton);
    // Left of the frame a press still reports a pick, now an invalid one, but opens no menu.
    EXPECT_FALSE(pick.Valid);
    EXPECT_THAT(menuEntries, ElementsAre("Display pick information"));

    SendMouse(scene, QEvent::GraphicsSceneMouseMove, {380.5, 258.5});
    // A move keeps its fractions: 320.5 of 641 and 198.5 of 397 are exact halves of the axes.
    EXPECT_EQ(readOut, "Offset: 1500.00   Time: 1000.00");
    SendMouse(scene, QEvent::GraphicsSceneMouseMove, {30, 100});
    EXPECT_EQ(readOut, "Offset:    Time: ");
}

TEST_F(PickPlot, VspArrivalsHaveDepthDownwards)
{
    VspFirstArrivalTimes arrivals(&console, "arrivals");
    AddPicks(arrivals, 100, {{0, 10}, {700, 320}, {2000, 800}});
    VspFirstArrivalScene scene(&console, arrivals, settings);
    EXPECT_EQ(scene.YToPixel(0), 60);
    // Depth 2000 is the bottom of the frame, at 457, and time runs across.
    EXPECT_EQ(DotsOf(scene).pixel(scene.XToPixel(800), 457), Green);
    EXPECT_THAT(TextsOf(scene), testing::IsSupersetOf({"0.0", "2000.0"}));
    Look(scene, "vsp-arrivals");
}

TEST_F(PickPlot, AnEmptyCardHasOnlyAFrameAndNoPictureMeansNoPlot)
{
    settings.UseYRange = true;
    settings.YRangeMaximum = 0;
    const FirstBreakScene empty(&console, breaks, settings);
    EXPECT_TRUE(DotsOf(empty).isNull());
    // Only digits, signs, points and spaces may occur, so nan or inf in a label would fail.
    EXPECT_THAT(TextsOf(empty).join(' ').toStdString(), testing::MatchesRegex("[-0-9. ]+"));

    // A picture this large cannot be allocated. The scene then reports one error and stays without
    // items.
    settings.PlotWidth = settings.PlotHeight = 1 << 30;
    EXPECT_TRUE(FirstBreakScene(&console, breaks, settings).items().isEmpty());
    EXPECT_THAT(console.Errors(), ElementsAre("Cannot allocate space for map"));
}

TEST_F(PickPlot, Colours)
{
    const FirstBreakScene scene(&console, breaks, settings);
    EXPECT_THAT((std::array{scene.PickColor(0), scene.PickColor(9), scene.PickColor(13)}),
                ElementsAre(QColor(Qt::black), QColor(Qt::red), QColor(Qt::black)));
    // Hue is a fraction of the full circle: blue at 240 degrees is 2 / 3 and cyan at 180 is 0.5. A
    // grey has no hue and gives 0.
    EXPECT_NEAR(DisplayScene::RgbToHsl(Qt::blue).Hue, 2.0 / 3, 1e-4);
    EXPECT_EQ(DisplayScene::RgbToHsl(Qt::darkGray).Hue, 0);
    EXPECT_EQ(DisplayScene::HslToRgb({0.5, 1, 0.5}), QColor(Qt::cyan));
}

TEST_F(PickPlot, TheViewerStepsThroughTheFunctions)
{
    AddPicks(breaks, 100, {{0, 0}, {3000, 2000}});
    AddPicks(breaks, 200, {{50, 70}});
    InModalDialog([&] { OpenPickViewer(breaks); },
                  [](const Driver& viewer) {
                      SavePicture(viewer.Window(), "pick-viewer");
                      for (const char* arrow : {"Previous", "Next", "Next"})
                          viewer.Click(arrow);
                      EXPECT_EQ(viewer.Text("Arbitrary"), "Line-1   Location-200");
                      const auto& table = viewer.Find<QTableView>("Table");
                      EXPECT_EQ(table.model()->rowCount(), 1);
                      EXPECT_TRUE(table.isColumnHidden(0) && !table.isColumnHidden(CardColumn::Time));
                  });
    // Functions count from zero, so the card is left at the second one, location 200, after the
    // viewer has closed.
    EXPECT_EQ(breaks.CurrentFunction, 1);
}

TEST(DotImage, DiscsAreRoundAndCutAtTheEdge)
{
    DotImage image({12, 7}, nullptr);
    image.DrawDisc({0, 1}, 1.5, Green);
    image.DrawDisc({7, 3}, 3, Green);
    // Lies wholly outside the picture and must leave no mark, as the blank start of row 3 shows.
    image.DrawDot({-500, 3}, 3, Green);
    QGraphicsScene scene;
    image.AddTo(scene);

    // Four rows reach down to the centre of the larger disc, whose spans are 3, 5, 7 and 7 pixels.
    std::vector<std::string> rows(4);
    for (int pixel = 0; pixel < 4 * 12; ++pixel)
        rows[pixel / 12] += DotsOf(scene).pixel(pixel % 12, pixel / 12) == Green ? '#' : '.';
    EXPECT_THAT(rows, ElementsAre("#.....###...", "##...#####..", "#...#######.", "....#######."));
}

TEST(FitEqualScale, WidensBothRangesButNotThroughZero)
{
    ValueRange x{100, 1100};
    ValueRange y{-100, 100};
    FitEqualScale(x, y, {800, 400});
    // x grows by 12.5 at each end, to 1025 units on 800 pixels. The same 1.28125 units per pixel
    // give y 512.5 units on 400 pixels, or 256.25 either side of 0.
    EXPECT_NEAR(x.Minimum, 87.5, 1e-9);
    EXPECT_NEAR(y.Minimum, -256.25, 1e-9);

    FitEqualScale(x = {5, 1005}, y = {5000, 5200}, {800, 400});
    // Growing by 12.5 would take the minimum from 5 to -7.5, so it stops at 0 and the maximum also
    // moves by only 5.
    EXPECT_EQ(x, (ValueRange{0, 1010}));
}
