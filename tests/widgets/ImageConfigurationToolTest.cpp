/*
 * Drives the image configuration dialog through its named widgets and checks what it leaves on
 * disk. One test moves sliders, types coordinates, saves and reads the configuration back. The
 * other makes one mistake per pass and expects a single prompt, no acceptance and no file.
 */
#include "widgets/ImageConfigurationTool.h"

#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "voklib/maps/ImageConfigurationFormat.h"

#include <QSlider>

#include <gmock/gmock.h>

TEST(ImageConfigurationTool, ExtendsTheLinesCoordinatesToTheWholeImage)
{
    const ScratchFolder folder;
    const QString image = folder.Path("map.png");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(image);

    ImageConfigurationTool tool(image, {500, 600, 100, 80});
    const Driver user(tool);
    EXPECT_EQ(user.Text("MaxNorthing"), "680.00");
    user.Find<QSlider>("MaxEastingSlider").setValue(120);
    user.Find<QSlider>("MinEastingSlider").setValue(100);
    // The maximum ends 75 steps above the minimum, not at the 120 it was given.
    EXPECT_EQ(user.Find<QSlider>("MaxEastingSlider").value(), 175);
    user.Find<QSlider>("MaxNorthingSlider").setValue(42);
    user.Click("IncrementMinNorthing");
    user.Type("MinEasting", "450000");
    user.Type("MaxEasting", "450150");
    SavePicture(tool, "ImageConfigurationTool");
    user.Click("Save");

    // Both axes have two units to the pixel.
    ImageConfigurationFormat saved(image);
    ASSERT_TRUE(saved.Read());
    // The easting lines are 75 pixels apart for 150 units, so the left edge is 450000 - 2 * 100 =
    // 449800. Northing 680 at pixel 42 gives 680 - 2 * 42 = 596.
    EXPECT_EQ(saved.Extent, QRectF(QPointF(449800, 596), 2 * user.Find("View").size()));
    EXPECT_EQ(tool.result(), QDialog::Accepted);
}

TEST(ImageConfigurationTool, RefusesAFalseExtentAndReportsAFailedWrite)
{
    const ScratchFolder folder;
    // The passes share the folder, so the mistake that removes it has to stay last.
    const std::function<void(const Driver&)> mistakes[] = {
        [](const Driver& user) { user.Type("MinEasting", ""); },
        [](const Driver& user) { user.Type("MaxNorthing", "north"); },
        [](const Driver& user) { user.Type("MaxEasting", "500"); },
        [](const Driver& user) {
            user.Click("IncrementMaxEasting");
            user.Find<QSlider>("MinEastingSlider").setValue(100'000);
        },
        [&](const Driver&) { QDir(folder.Path()).removeRecursively(); }};
    for (const auto& mistake : mistakes) {
        const ScriptedPrompts prompts;
        ImageConfigurationTool tool(folder.Path("map.png"), {500, 600, 100, 80});
        mistake(Driver(tool));
        Driver(tool).Click("Save");
        // A wrong count must stop the test here, since the next line reads element 0.
        ASSERT_EQ(prompts.Shown.size(), 1U);
        EXPECT_FALSE(prompts.Shown[0].Text.isEmpty());
        EXPECT_NE(tool.result(), QDialog::Accepted);
        EXPECT_FALSE(QFile::exists(folder.Path("map.png.fmt")));
    }
}
