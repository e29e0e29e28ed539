// The colours of a scale by colour index, worked out once so that colouring a point is one look-up.
#pragma once

#include "project/ColorPick.h"

#include <QRgb>

#include <algorithm>
#include <vector>

class ColorScaleDescription;

class ColorTable
{
public:
    /// 256 colours from blue through white to red.
    ColorTable();
    /// Linear in red, green and blue from each pick up to the next, in the order given. What no rising
    /// pair of picks covers is black.
    ColorTable(const std::vector<ColorPick>& picks, int numberOfColors);
    explicit ColorTable(const ColorScaleDescription& scale);

    int Size() const { return static_cast<int>(m_colors.size()); }
    /// An index beyond either end gives the colour at that end; an empty table gives black.
    QRgb At(int index) const { return m_colors.empty() ? Black : m_colors[std::clamp(index, 0, Size() - 1)]; }

private:
    static constexpr QRgb Black = qRgb(0, 0, 0);

    void Interpolate(const ColorPick& from, const ColorPick& to);

    std::vector<QRgb> m_colors;
};
