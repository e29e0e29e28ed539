/*
 * Turns shape names into WindowShape codes and back through one array, whose order must follow the
 * enumerators because the index is the code: "Circle" stands at 4 and is code 4.
 */
#include "voklib/geometry/WindowShape.h"

#include <algorithm>
#include <array>

namespace {

// "Sqaure" is how files spell it.
constexpr std::array Names = {"Rectangle", "Polygon", "Trapezoid", "Sqaure", "Circle", "Line"};

} // namespace

WindowShape ShapeCode(const QString& name)
{
    const auto found = std::find(Names.begin(), Names.end(), name.trimmed());
    return found == Names.end() ? WindowShape::Undefined : static_cast<WindowShape>(found - Names.begin());
}

QString ShapeName(WindowShape shape)
{
    const auto code = static_cast<std::size_t>(shape);
    return code < Names.size() ? Names[code] : "Undefined";
}
