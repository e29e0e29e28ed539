// Areas of the map, arranged so that a point is tested only against those whose bounds hold it.
#pragma once

#include <QPolygonF>

#include <span>
#include <vector>

class PolygonSet
{
public:
    PolygonSet() = default;
    explicit PolygonSet(const std::vector<QPolygonF>& polygons);

    /// Whether any one polygon holds the point, by the odd-even rule.
    bool Contains(QPointF point) const { return Contains(m_nodes, point); }

private:
    struct Box
    {
        QPointF Low;
        QPointF High;

        void Widen(QPointF point);
        bool Holds(QPointF point) const;
    };

    /// A tree lies in the array: the middle node of a run divides the run.
    struct Node
    {
        QPolygonF Polygon;
        Box Bounds;
        Box RunBounds;
    };

    static void BuildTree(std::span<Node> nodes);
    static bool Contains(std::span<const Node> nodes, QPointF point);

    std::vector<Node> m_nodes;
};
