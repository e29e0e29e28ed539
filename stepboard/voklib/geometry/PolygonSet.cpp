/*
 * Answers whether a point lies in one of many polygons without testing each outline. The
 * constructor gives every usable polygon a bounding box, and BuildTree then reorders the nodes in
 * place into a tree. Contains walks the same runs, so both must take the middle as size / 2.
 */
#include "voklib/geometry/PolygonSet.h"

#include "base/Undefined.h"

#include <algorithm>
#include <cmath>

void PolygonSet::Box::Widen(QPointF point)
{
    Low = {std::min(Low.x(), point.x()), std::min(Low.y(), point.y())};
    High = {std::max(High.x(), point.x()), std::max(High.y(), point.y())};
}

bool PolygonSet::Box::Holds(QPointF point) const
{
    return IsWithin(point.x(), Low.x(), High.x()) && IsWithin(point.y(), Low.y(), High.y());
}

PolygonSet::PolygonSet(const std::vector<QPolygonF>& polygons)
{
    const auto isFinite = [](QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); };
    for (const QPolygonF& polygon : polygons) {
        // A NaN would break the ordering that nth_element relies on and spoil the bounds of the
        // runs above it.
        if (polygon.isEmpty() || !std::ranges::all_of(polygon, isFinite))
            continue;
        // Starts at a corner, since a default box would draw the origin into the bounds.
        Box bounds{polygon.front(), polygon.front()};
        for (const QPointF& corner : polygon)
            bounds.Widen(corner);
        m_nodes.push_back({polygon, bounds, bounds});
    }
    BuildTree(m_nodes);
}

void PolygonSet::BuildTree(std::span<Node> nodes)
{
    if (nodes.empty())
        return;

    Box run = nodes.front().Bounds;
    for (const Node& node : nodes) {
        run.Widen(node.Bounds.Low);
        run.Widen(node.Bounds.High);
    }

    const QPointF extent = run.High - run.Low;
    const auto edge = [&](const Node& node) {
        return extent.x() >= extent.y() ? node.Bounds.Low.x() : node.Bounds.Low.y();
    };
    const std::size_t middle = nodes.size() / 2;
    // Splits by low edge along the run's longer side. Five nodes leave two on either side of node
    // 2.
    std::ranges::nth_element(nodes, nodes.begin() + middle, {}, edge);
    // Set only after the partition, which moves nodes about.
    nodes[middle].RunBounds = run;
    BuildTree(nodes.first(middle));
    BuildTree(nodes.subspan(middle + 1));
}

bool PolygonSet::Contains(std::span<const Node> nodes, QPointF point)
{
    const std::size_t middle = nodes.size() / 2;
    if (nodes.empty() || !nodes[middle].RunBounds.Holds(point))
        return false;
    const Node& node = nodes[middle];
    // Both halves are searched, because boxes parted by their low edges can still overlap.
    return (node.Bounds.Holds(point) && node.Polygon.containsPoint(point, Qt::OddEvenFill)) ||
           Contains(nodes.first(middle), point) || Contains(nodes.subspan(middle + 1), point);
}
