// The vertical extent of a closed outline, for the cards whose functions are polygons.
#pragma once

#include "voklib/cards/FunctionWeights.h"
#include "voklib/cards/SeismicPick.h"

#include <QPointF>

#include <optional>
#include <span>

/// Times in milliseconds; for an FK mute, frequencies.
struct OutlineWindow
{
    float Top = 0;
    float Bottom = 0;

    bool operator==(const OutlineWindow&) const = default;
};

/// The lowest and the highest y, from 0 to 100000, at which the vertical line at `x` meets the outline
/// through the corners. An edge on that line counts with both its ends. Values of x are compared in
/// single precision, as traces hold them.
std::optional<OutlineWindow> CrossOutline(std::span<const SeismicPick> corners,
                                          QPointF (*pointOf)(const SeismicPick&), double x);

/// The weighted sum of `windowOf(function)`.
OutlineWindow BlendWindows(const FunctionWeights& weights, auto windowOf)
{
    double top = 0;
    double bottom = 0;
    for (const auto& [function, weight] : weights) {
        const OutlineWindow window = windowOf(function);
        top += weight * window.Top;
        bottom += weight * window.Bottom;
    }
    return {static_cast<float>(top), static_cast<float>(bottom)};
}
