/*
 * Walks the edges of a closed polygon, gathers the heights at which a vertical line meets them,
 * and gives the span from the lowest to the highest, or nothing without a crossing.
 */
#include "voklib/cards/Outline.h"

#include "base/Undefined.h"
#include "voklib/cards/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LargestCrossing = 100'000;

double InSinglePrecision(double value) { return static_cast<float>(value); }

} // namespace

std::optional<OutlineWindow> CrossOutline(std::span<const SeismicPick> corners,
                                          QPointF (*pointOf)(const SeismicPick&), double x)
{
    x = InSinglePrecision(x);
    ValueRange crossings;
    const auto keep = [&](double y) {
        if (IsWithin(y, 0, LargestCrossing))
            crossings.Widen(y);
    };

    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        const QPointF from = pointOf(corners[corner]);
        const QPointF to = pointOf(corners[(corner + 1) % corners.size()]);
        // A corner on the line is kept by the edge that starts there, and a vertical edge never
        // reaches the division. From (0, 100) to (10, 300), x = 5 keeps 200.
        const double fromX = InSinglePrecision(from.x());
        const double toX = InSinglePrecision(to.x());
        if (fromX == x)
            keep(from.y());
        else if (std::min(fromX, toX) < x && x < std::max(fromX, toX))
            keep(std::lerp(from.y(), to.y(), (x - fromX) / (toX - fromX)));
    }

    if (crossings.IsEmpty())
        return std::nullopt;
    return OutlineWindow{static_cast<float>(crossings.Minimum), static_cast<float>(crossings.Maximum)};
}
