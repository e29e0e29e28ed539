/*
 * Writes signal and noise windows as card files, has the viewer draw them, and compares the
 * outlines in its scene with pixel positions worked out by hand. The scene is read back through
 * Outlines, which sees polygons alone. An empty signal name must give a message and an empty scene
 * instead.
 */
#include "steps/noise/Signal2NoiseWindows.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"

#include <QGraphicsPolygonItem>
#include <QGraphicsScene>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

QByteArray Rectangle(double top, double bottom, double nearOffset, double farOffset)
{
    const auto corner = [](double time, double offset) {
        return QString("%1%2  0         0        \n")
            .arg(time, -10, 'f', 2)
            .arg(offset, -18, 'f', 2)
            .toUtf8();
    };
    return CardHead("24 KAJ 3.0 Window Definition File", "CMP") + "1\n" +
           "Rectangle     4     1         1         0.00      0.00     \n" + corner(top, nearOffset) +
           corner(top, farOffset) + corner(bottom, farOffset) + corner(bottom, nearOffset);
}

std::vector<QRectF> Outlines(const QGraphicsScene& scene)
{
    // Ascending order lists the lowest item of the stack first, which puts the signal outline
    // before the noise outline; the scene's default order is topmost first.
    std::vector<QRectF> outlines;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (auto* const polygon = dynamic_cast<QGraphicsPolygonItem*>(item))
            outlines.push_back(polygon->polygon().boundingRect());
    return outlines;
}

} // namespace

TEST(WindowViewer, DrawsBothWindowsInTheFrameOfTheirExtents)
{
    ScratchFolder folder;
    RecordingConsole console;
    const QString signal = folder.Write("signal.txt", Rectangle(100, 400, 0, 3000));
    const QString noise = folder.Write("noise.txt", Rectangle(500, 900, 1000, 3000));
    Signal2NoiseWindows viewer(nullptr, &console, signal, noise);
    SavePicture(viewer, "window-viewer");

    // Offsets 0 to 3000 and times 100 to 900 fill 544 by 424 pixels inside the margins.
    const std::vector<QRectF> outlines = Outlines(viewer.Scene());
    ASSERT_EQ(outlines.size(), 2);
    // Each axis has its own scale: 800 ms over 424 pixels is 0.53 pixels per ms, so the signal's
    // 300 ms are 159 pixels high and the noise window starts 400 ms down, at 48 + 212 = 260.
    EXPECT_EQ(outlines[0], QRectF(QPointF(48, 48), QPointF(48 + 544, 48 + 300 * 424 / 800.0)));
    EXPECT_EQ(outlines[1],
              QRectF(QPointF(48 + 544 / 3.0, 48 + 400 * 424 / 800.0), QPointF(48 + 544, 48 + 424)));

    // The same file twice is drawn twice.
    Signal2NoiseWindows same(nullptr, &console, signal, signal);
    EXPECT_EQ(Outlines(same.Scene()).size(), 2);
}

TEST(WindowViewer, BothFilesMustBeNamed)
{
    // The message comes up while the viewer is being constructed, so the prompts must exist before
    // it.
    ScriptedPrompts prompts;
    RecordingConsole console;
    Signal2NoiseWindows viewer(nullptr, &console, "", "noise.txt");
    EXPECT_THAT(prompts.ShownText(),
                HasSubstr("The signal and noise window files must both defined and present."));
    EXPECT_TRUE(viewer.Scene().items().isEmpty());
}
