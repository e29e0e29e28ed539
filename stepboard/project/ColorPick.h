// One control point of a colour scale.
#pragma once

#include "base/Undefined.h"

#include <QColor>

struct ColorPick
{
    ColorPick() = default;
    ColorPick(float pixel, int colorIndex, float absoluteValue, QColor color)
        : ColorIndex(colorIndex), Pixel(pixel), AbsoluteValue(absoluteValue), Color(color)
    {}

    int ColorIndex = 0;                   ///< The place on the scale, from 0 to its number of colours.
    float Pixel = 0;                      ///< The horizontal position on the editor's colour bar.
    float AbsoluteValue = UndefinedFloat; ///< The data value that the colour stands for.
    QColor Color;

    bool operator==(const ColorPick&) const = default;
};
