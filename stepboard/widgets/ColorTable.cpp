/*
 * Fills a table with one colour per index by blending between neighbouring picks; the other two
 * constructors delegate to the one that takes picks and a count.
 */
#include "widgets/ColorTable.h"

#include "widgets/ColorScaleDescription.h"

ColorTable::ColorTable()
    : ColorTable({{0, 0, UndefinedFloat, Qt::blue},
                  {0, 128, UndefinedFloat, Qt::white},
                  {0, 256, UndefinedFloat, Qt::red}},
                 256)
{}

ColorTable::ColorTable(const std::vector<ColorPick>& picks, int numberOfColors)
    : m_colors(std::max(numberOfColors, 0), Black)
{
    for (std::size_t next = 1; next < picks.size(); ++next)
        Interpolate(picks[next - 1], picks[next]);
}

ColorTable::ColorTable(const ColorScaleDescription& scale)
    : ColorTable(scale.GetPicks(), scale.NumberOfColors())
{}

void ColorTable::Interpolate(const ColorPick& from, const ColorPick& to)
{
    // The index is 64 bits wide, since the difference of two ints can overflow an int.
    const auto distanceTo = [&](qint64 index) { return static_cast<float>(index - from.ColorIndex); };
    // Without a rising pair the loop is empty, so the division below never meets a zero distance.
    // From 0 to 128, index 32 weighs 0.75 and 0.25.
    for (int index = std::max(from.ColorIndex, 0); index < std::min(to.ColorIndex, Size()); ++index) {
        const float fromWeight = 1 - distanceTo(index) / distanceTo(to.ColorIndex);
        const float toWeight = 1 - fromWeight;
        const auto mix = [&](int (QColor::*level)() const) {
            return static_cast<int>((from.Color.*level)() * fromWeight + (to.Color.*level)() * toWeight);
        };
        m_colors[index] = qRgb(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
    }
}
