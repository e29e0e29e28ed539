/*
 * Keeps a rectangle in an XML file as four named numbers. One table ties each name to a getter and
 * a setter of QRectF, so reading and writing agree on the names. Writing follows the table's
 * order, while reading applies the elements as the file orders them.
 */
#include "voklib/maps/ImageConfigurationFormat.h"

#include <QFileInfo>
#include <QLocale>

#include <array>
#include <cmath>

namespace {

struct ExtentValue
{
    const char* Name;
    qreal (QRectF::*Get)() const;
    void (QRectF::*Set)(qreal);
};

// Setting an origin keeps the opposite edge where it was, so the origins must be written first.
constexpr std::array<ExtentValue, 4> ExtentValues{{
    {"Origin X Coordinate", &QRectF::x, &QRectF::setX},
    {"Origin Y Coordinate", &QRectF::y, &QRectF::setY},
    {"Easting Range", &QRectF::width, &QRectF::setWidth},
    {"Northing Range", &QRectF::height, &QRectF::setHeight},
}};

} // namespace

const FormatDescription::Root ImageConfigurationFormat::FileRoot{
    "ImageConfigurationFormat", "This is not an image configuration format file"};

bool ImageConfigurationFormat::Read()
{
    ClearError();
    const Contents contents = ReadElements(FileName(), FileRoot);
    for (const XmlElement& element : contents.Elements) {
        if (element.Name != "Element" || element.Attributes.size() < 2)
            continue;
        // Text that is no number converts to 0, and the check below turns an infinity or NaN into
        // 0 too.
        const double number = element.Attributes[1].Value.toDouble();
        for (const ExtentValue& value : ExtentValues) {
            // On an empty rectangle, an origin x of 100 makes the width -100 until the range
            // element sets it.
            if (element.Attributes[0].Value == value.Name)
                (Extent.*value.Set)(std::isfinite(number) ? number : 0);
        }
    }
    return contents.WasRead();
}

bool ImageConfigurationFormat::Write(const QRectF& extent)
{
    XmlElement geography{.Name = "GeographicElement"};
    for (const ExtentValue& value : ExtentValues) {
        // The shortest form without an exponent that still reads back as the same double.
        const QString number = QString::number((extent.*value.Get)(), 'f', QLocale::FloatingPointShortest);
        geography.Children.push_back({"Element", {{"Name", value.Name}, {"Value", number}}});
    }
    return WriteElements(FileRoot, QFileInfo(FileName()).fileName(), "KAJ image configuration format file",
                         {geography});
}
