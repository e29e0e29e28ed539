/*
 * Tests the small XML file that places a picture on the map. Write stores a rectangle beside the
 * picture, under the picture's full name plus .fmt, and Read brings it back into Extent. A failed
 * Read leaves Extent null and explains itself in ErrorText.
 */
#include "voklib/maps/ImageConfigurationFormat.h"

#include "support/core/Files.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

TEST(ImageConfigurationFormat, KeepsEveryDigit)
{
    const ScratchFolder folder;
    ImageConfigurationFormat written(folder.Path("site.png"));
    ASSERT_TRUE(written.Write(QRectF(512345.25, 6123456.7, 1000, 2500.5)));
    EXPECT_EQ(folder.Read("site.png.fmt"), R"(<?xml version="1.0" encoding="UTF-8"?>
<ImageConfigurationFormat Version="2.0.1" Name="site.png.fmt" Location="Survey" Description="KAJ image configuration format file">
    <GeographicElement>
        <Element Name="Origin X Coordinate" Value="512345.25"/>
        <Element Name="Origin Y Coordinate" Value="6123456.7"/>
        <Element Name="Easting Range" Value="1000"/>
        <Element Name="Northing Range" Value="2500.5"/>
    </GeographicElement>
</ImageConfigurationFormat>
)");

    ImageConfigurationFormat read(folder.Path("site.png"));
    ASSERT_TRUE(read.Read());
    // QRectF compares its numbers only approximately, so this coordinate is also compared exactly.
    EXPECT_EQ(read.Extent.y(), 6123456.7);
    EXPECT_EQ(read.Extent, QRectF(512345.25, 6123456.7, 1000, 2500.5));
    EXPECT_EQ(read.DisplayName, "site.png.fmt");
}

TEST(ImageConfigurationFormat, AppliesElementsInFileOrderAndByPosition)
{
    const ScratchFolder folder;
    // Easting Range first puts the right edge at 1000; Origin X then moves only the left edge to
    // 500000, leaving a width of 1000 - 500000 = -499000. The first attribute counts as the name
    // whatever it is called, so the 7 never becomes a height, and "nan" leaves the origin's y at
    // 0.
    folder.Write("a.fmt", R"(<ImageConfigurationFormat>
        <Element Name="Easting Range" Value="1000"/><Element Name="Origin X Coordinate" Value="500000"/>
        <Element Value="7" Name="Northing Range"/><Element Name="Northing Range"/>
        <Element Name="Origin Y Coordinate" Value="nan"/></ImageConfigurationFormat>)");
    ImageConfigurationFormat format(folder.Path("a"));
    ASSERT_TRUE(format.Read());
    EXPECT_EQ(format.Extent, QRectF(500000, 0, -499000, 0));
}

TEST(ImageConfigurationFormat, TakesNothingFromABrokenOrForeignFile)
{
    const ScratchFolder folder;
    // The element before the cut is complete, yet its 1000 must not reach Extent: values count
    // only once the whole file has been read.
    folder.Write("cut.fmt", R"(<ImageConfigurationFormat><Element Name="Easting Range" Value="1000"/><Ele)");
    folder.Write("foreign.fmt",
                 R"(<SpsPointFormat><Element Name="Easting Range" Value="1"/></SpsPointFormat>)");

    for (const auto& [name, error] :
         {std::pair("cut", "cut.fmt"),
          std::pair("foreign", "This is not an image configuration format file")}) {
        ImageConfigurationFormat format(folder.Path(name));
        EXPECT_FALSE(format.Read());
        EXPECT_TRUE(format.Extent.isNull());
        EXPECT_THAT(format.ErrorText().toStdString(), HasSubstr(error));
    }
}
