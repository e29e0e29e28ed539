/*
 * Follows colour scales from file to screen. ColorScaleDescription reads and writes the XML,
 * ColorTable spreads a few picks over a full range of entries, and the viewer, the editor and the
 * bar let the user choose, change and see them. The widget tests click at fixed pixels and then
 * mostly judge the result by reading the saved file back, so the expected positions depend on the
 * size of the views.
 */
#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "widgets/ColorBar.h"
#include "widgets/ColorScaleDescription.h"
#include "widgets/ColorScaleEditor.h"
#include "widgets/ColorScaleViewer.h"
#include "widgets/ColorTable.h"

#include <QGraphicsView>
#include <QListWidget>
#include <QTest>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const QString Scales = SourcePath("resources/ColorScaleFormats");

template <class Member>
std::vector<Member> Each(const ColorScaleDescription& scale, Member ColorPick::*member)
{
    std::vector<Member> values;
    // The member pointer serves as the projection, so one column of the picks can be compared as a
    // plain list.
    std::ranges::transform(scale.GetPicks(), std::back_inserter(values), member);
    return values;
}

// The pixel is left at 0. A pick without a value gets UndefinedFloat, which the written file gives
// back as -9999.
ColorPick Pick(int index, QColor color, float value = UndefinedFloat) { return {0, index, value, color}; }

void ClickAt(const Driver& user, const char* view, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    // A graphics view receives its mouse events through the viewport, so the click goes there and
    // the point counts from the viewport's corner.
    QTest::mouseClick(user.Find<QGraphicsView>(view).viewport(), button, {}, point);
}

void ClickEntry(const Driver& user, const QString& entry)
{
    auto& list = user.Find<QListWidget>("listWidget");
    // The entry must exist and be visible: at(0) needs a match, and the click lands on the place
    // where the entry is drawn.
    const QRect place = list.visualItemRect(list.findItems(entry, Qt::MatchExactly).at(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
}

} // namespace

TEST(ColorScaleDescription, ReadsWhatItCanOfAnOddFile)
{
    const ScratchFolder folder;
    // The later of two colour counts wins, red 300 is cut to 255, and absent attributes read as 0.
    // Picks inside an unknown element count too. The text breaks off within a tag, yet what came
    // before it is kept beside the error.
    const ColorScaleDescription cut(folder.Write("cut.xml", R"(<ColorScaleDescription>
        <NumberOfColors Value="9"/><NumberOfColors Value="16"/><ColorPick ColorIndex="8" Red="300" Blue="7"/>
        <Other><ColorPick ColorIndex="2" AbsoluteValue="1.5"/></Other><ColorPick Colo)"));
    EXPECT_EQ(cut.NumberOfColors(), 16);
    EXPECT_THAT(cut.GetPicks(), ElementsAre(Pick(8, {255, 0, 7}, 0), Pick(2, {0, 0, 0}, 1.5)));
    EXPECT_FALSE(cut.ErrorText().isEmpty());

    const ColorScaleDescription other(folder.Write("other.xml", "<Other><ColorPick/></Other>"));
    EXPECT_TRUE(other.GetPicks().empty());
    EXPECT_THAT(other.ErrorText().toStdString(), HasSubstr("This is not a color scale description file"));

    const QByteArray sound = ReadFileBytes(Scales + "/time.xml");
    // Two hundred damaged copies of a sound file, each fixed by its seed, must still give a table
    // with an opaque colour at entry 300.
    for (unsigned seed = 0; seed < 200; ++seed) {
        const ColorTable table{ColorScaleDescription(folder.Write("damaged.xml", Mutated(sound, seed)))};
        EXPECT_EQ(qAlpha(table.At(300)), 255);
    }
}

TEST(ColorScaleDescription, WritesValuesInOrderAndWithinAManualRange)
{
    const ScratchFolder folder;
    const QString path = folder.Path("scale.xml");
    const std::vector picks = {Pick(0, Qt::red, -5), Pick(1, Qt::red), Pick(2, Qt::red, 150),
                               Pick(3, Qt::red, 40), Pick(4, Qt::blue)};
    // The manual range runs from 0 to 100. The values -5, 150 and 40 are brought within it and put
    // in order as 0, 40 and 100, while the colours and indices stay where they are. The unset
    // value in the middle stays unset, and the unset last one becomes 100. The contour numbers 0,
    // -5 and 50 come back as -9999, 0 and 50.
    ColorScaleValues values{true, 0, 100, true, 0, -5, 50};
    ASSERT_TRUE(ColorScaleDescription::Write(path, picks, 4, values));
    const ColorScaleDescription manual(path);
    EXPECT_THAT(Each(manual, &ColorPick::AbsoluteValue), ElementsAre(0, -9999, 40, 100, 100));
    EXPECT_THAT(manual.Values(), testing::FieldsAre(true, 0, 100, true, -9999, 0, 50));
    EXPECT_THAT(
        folder.Read("scale.xml").toStdString(),
        HasSubstr(
            R"(    <ColorPick Pixel="0" ColorIndex="4" Red="0" Green="0" Blue="255" AbsoluteValue="100"/>)"));

    // Without a manual range or contours no number is kept: all of them come back as -9999, the
    // values of the picks included.
    values.IsManual = values.HasContours = false;
    ASSERT_TRUE(ColorScaleDescription::Write(path, picks, 4, values));
    const ColorScaleDescription automatic(path);
    EXPECT_THAT(Each(automatic, &ColorPick::AbsoluteValue), testing::Each(-9999));
    EXPECT_THAT(automatic.Values(), testing::FieldsAre(false, -9999, -9999, false, -9999, -9999, -9999));
}

TEST(ColorTable, KnownEntries)
{
    // The vector is taken by value and overwritten in place, so it brings indices in and carries
    // colours out.
    const auto entries = [](const ColorTable& table, std::vector<QRgb> indices) {
        std::ranges::transform(indices, indices.begin(), [&](int index) { return table.At(index); });
        return indices;
    };
    // The default table climbs from blue to white at entry 128 and on to red. Entry 1 has red 2 *
    // 1 - 1 = 1, and entry 192 has green 255 - 2 * 64 = 127. An index past the end gives the last
    // colour.
    EXPECT_THAT(entries(ColorTable(), {1, 127, 128, 192, 255, 999}),
                ElementsAre(qRgb(1, 1, 255), qRgb(253, 253, 255), qRgb(255, 255, 255), qRgb(255, 127, 127),
                            qRgb(255, 1, 1), qRgb(255, 1, 1)));
    // A file that does not exist still gives a full table, but one that differs from the default
    // table above.
    EXPECT_THAT(entries(ColorTable(ColorScaleDescription("missing.xml")), {1, 200, 300, 511}),
                ElementsAre(qRgb(15, 16, 255), qRgb(23, 255, 128), qRgb(107, 255, 24), qRgb(255, 16, 15)));

    // The picks are taken in the order given, not sorted. The stretch from 5 to 15 covers entry
    // 10, which is half of (100, 200, 250), so the red pick is gone. The end of a stretch is not
    // filled itself, which leaves entry 15 black.
    const ColorTable gaps({Pick(10, Qt::red), Pick(5, Qt::black), Pick(15, {100, 200, 250})}, 20);
    EXPECT_THAT(entries(gaps, {4, 10, 15}), ElementsAre(qRgb(0, 0, 0), qRgb(50, 100, 125), qRgb(0, 0, 0)));
    // The distance between these two picks does not fit in an int. Entry 0 lies halfway, so red
    // must come out as 200 / 2 = 100.
    EXPECT_EQ(ColorTable({Pick(INT_MIN, Qt::black), Pick(INT_MAX, {200, 0, 0})}, 4).At(0), qRgb(100, 0, 0));
}

TEST(ColorScaleViewer, PreviewsOurScalesFromTheBottomUp)
{
    ColorScaleViewer viewer(Scales);
    viewer.show();
    const Driver user(viewer);
    ASSERT_EQ(user.Entries("listWidget"),
              QStringList({"depth.xml", "elevation.xml", "static.xml", "time.xml"}));
    EXPECT_EQ(viewer.GetFileName(), "");
    for (const QString& name : user.Entries("listWidget")) {
        ClickEntry(user, name);
        ASSERT_EQ(viewer.GetFileName(), Scales + '/' + name);
        const ColorScaleDescription scale(viewer.GetFileName());
        ASSERT_EQ(scale.GetPicks().size(), 5U) << scale.ErrorText();
        const QImage preview = user.Find<QGraphicsView>("ColorBar").viewport()->grab().toImage();
        // The top row of the preview shows the last pick, so the scale runs upwards. The tolerance
        // of 3 allows for the blend just below the end.
        EXPECT_NEAR(preview.pixelColor(9, 0).red(), scale.GetPicks().back().Color.red(), 3);
    }
    SavePicture(viewer, "ColorScaleViewer");
}

TEST(ColorScaleEditor, SavesTheClickedPicksBetweenTwoEnds)
{
    const ScratchFolder folder;
    ScriptedPrompts prompts;
    ColorScaleEditor editor(nullptr, Scales);
    editor.show();
    const Driver user(editor);
    // With no picks yet, saving must not even ask for a path.
    user.Click("SaveColorScale");
    EXPECT_TRUE(prompts.Requests.empty());

    user.Type("Red", "10");
    // Typing 10 for red makes the current colour (10, 255, 255), and this click drops a pick of
    // it. The wheel then sets the green for the pick at 100.
    ClickAt(user, "BarView", {356, 20});
    ClickAt(user, "WheelView", {160, 240});
    EXPECT_EQ(user.Text("Hue") + ' ' + user.Text("Saturation"), "90 127");
    ClickAt(user, "BarView", {100, 20});
    editor.SetCurrentColor(Qt::red);
    // The bar already has a pick at 356. The saved scale holds no red, so after this click, the
    // right click and Delete, the cyan pick is as it was.
    ClickAt(user, "BarView", {356, 20});
    SavePicture(editor, "ColorScaleEditor");
    ClickAt(user, "BarView", {600, 20}, Qt::RightButton);
    user.Click("Delete");

    // The first path lies in a folder that does not exist. That save must name the file and leave
    // the editor open, so that the second attempt can still succeed.
    prompts.Paths = QStringList{folder.Path("missing/scale.xml"), folder.Path("scale.xml")};
    user.Click("SaveAndApply");
    EXPECT_THAT(prompts.ShownText(), HasSubstr("missing/scale.xml"));
    EXPECT_TRUE(editor.isVisible());
    user.Click("SaveAndApply");
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    const ColorScaleDescription saved(folder.Path("scale.xml"));
    // QColor compares the colour model as well as the colour, so the HSV colour is converted to
    // RGB to match what the file gives.
    const QColor green(QColor::fromHsv(90, 127, 255).rgb());
    const QColor cyan(10, 255, 255);
    // The bar is 712 pixels wide for 512 indices: pixel 100 gives 100 * 512 / 712 = 71, and 356
    // gives 256. The ends at 0 and 512 are added on saving and take the colour of the nearest
    // pick.
    EXPECT_THAT(Each(saved, &ColorPick::ColorIndex), ElementsAre(0, 71, 256, 512));
    EXPECT_THAT(Each(saved, &ColorPick::Pixel), ElementsAre(0, 100, 356, 712));
    EXPECT_THAT(Each(saved, &ColorPick::Color), ElementsAre(green, green, cyan, cyan));
}

TEST(ColorScaleEditor, OpensAScaleThroughTheViewer)
{
    const ScratchFolder folder;
    ScriptedPrompts prompts;
    prompts.Paths = QStringList{folder.Path("copy.xml")};
    ColorScaleEditor editor(nullptr, Scales);
    InModalDialog([&] { Driver(editor).Click("OpenColorScale"); },
                  [](const Driver& viewer) {
                      ClickEntry(viewer, "time.xml");
                      viewer.Click("Select");
                  });
    ASSERT_TRUE(editor.onSave());
    // The five picks of the scale come back with one more at each end, so 0 and 512 appear twice.
    EXPECT_THAT(Each(ColorScaleDescription(folder.Path("copy.xml")), &ColorPick::ColorIndex),
                ElementsAre(0, 0, 128, 256, 384, 512, 512));
}

TEST(ColorBar, ALegendFillsItsLeftHalfUpwardsAndTakesNoPicks)
{
    QGraphicsScene scene;
    // The scene takes ownership of the bar in addItem, so the test does not delete it.
    auto* const bar = new ColorBar({80, 200}, Qt::Vertical, {Pick(100, Qt::blue), Pick(400, Qt::red)}, 512);
    bar->setPos(0, 20);
    bar->SetLabels({"0", "50", "100"});
    scene.addItem(bar);
    QGraphicsView view(&scene);
    view.resize(200, 300);
    view.show();
    SavePicture(view, "ColorBar");

    const QImage picture = view.viewport()->grab().toImage();
    const auto at = [&](int x, int y) { return view.mapFromScene(bar->mapToScene(x, y)); };
    // Height 190 of 200 is near the bottom, at index 10 / 200 * 512 = 25, below the first pick at
    // 100, so the blue extends down to the end. The top is red in the same way. At x = 60 the
    // colours have ended.
    EXPECT_EQ(picture.pixelColor(at(20, 190)), Qt::blue);
    EXPECT_EQ(picture.pixelColor(at(20, 10)), Qt::red);
    EXPECT_EQ(picture.pixelColor(at(60, 50)), Qt::white);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(20, 100));
    EXPECT_EQ(bar->GetPicks().size(), 2U);
}
