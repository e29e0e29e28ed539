// Finds the functions of a card that lie nearest to a point on the map, in logarithmic time, and weights
// them by inverse distance.
#pragma once

#include "voklib/cards/FunctionWeights.h"

#include <QPointF>

#include <span>
#include <vector>

class NearestFunctions
{
public:
    NearestFunctions() = default;
    /// The easting and northing of every function, in the order of the function index.
    explicit NearestFunctions(std::span<const QPointF> positions);

    /// The five nearest functions, nearest first; of two at one distance, the later comes first. With R
    /// the largest of their distances, one at distance d weighs ((R - d) / (d * R))^2, so the farthest has
    /// no weight. Functions at the point itself take all the weight, and equal distances share it equally.
    FunctionWeights WeightsAt(QPointF point) const;
    /// The first of those alone, found faster; -1 when there are no functions.
    int NearestTo(QPointF point) const;

private:
    struct Box
    {
        QPointF Low;
        QPointF High;
    };

    /// A k-d tree lies in the array: the middle node of a run divides the run, and its box encloses it.
    struct Node
    {
        QPointF Position;
        int Function;
        Box Bounds;
    };

    class Search;

    static void BuildTree(std::span<Node> nodes);

    std::vector<Node> m_nodes;
};
