/*
 * Finds the few functions nearest to a point and weights them by distance. The constructor thins
 * out crowded positions, then BuildTree arranges the rest in place as a balanced tree: the middle
 * of each span is its root, and the parts before and after it are the subtrees. Search walks that
 * layout by the same halving, so both must split at the same index. A query keeps its state in its
 * own Search and leaves the tree unchanged.
 */
#include "voklib/cards/NearestFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace {

constexpr int Kept = FunctionWeights::Capacity;
constexpr double Infinity = std::numeric_limits<double>::infinity();

/// Coordinates that are not numbers, or whose squares would overflow, count as 0.
QPointF Tamed(QPointF point)
{
    constexpr double largest = 1e100;
    // A NaN fails the comparison too and so becomes 0.
    const auto tamed = [](double value) { return std::abs(value) <= largest ? value : 0.0; };
    return {tamed(point.x()), tamed(point.y())};
}

double SquaredLength(QPointF vector) { return QPointF::dotProduct(vector, vector); }

struct Neighbour
{
    // An unfilled slot is infinitely far, so any real candidate displaces it. Its -1 is what
    // NearestTo gives when there are no functions.
    double SquaredDistance = Infinity;
    int Function = -1;

    bool IsNearerThan(const Neighbour& other) const
    {
        // The function numbers are compared crosswise, so at equal distance the higher number
        // counts as nearer.
        return std::tie(SquaredDistance, other.Function) < std::tie(other.SquaredDistance, Function);
    }
};

FunctionWeights InverseDistanceWeights(std::span<const Neighbour> neighbours)
{
    const double nearest = std::sqrt(neighbours.front().SquaredDistance);
    const double farthest = std::sqrt(neighbours.back().SquaredDistance);

    std::array<double, Kept> raw{};
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        const double distance = std::sqrt(neighbours[i].SquaredDistance);
        // At distance zero only the functions on the spot share the weight; at equal distances all
        // share alike. Either case would otherwise end in zero divided by zero.
        if (nearest == 0 || nearest == farthest) {
            raw[i] = distance == nearest ? 1 : 0;
        } else {
            // Scaled by the nearest distance, which the normalisation takes out again.
            const double root = (farthest - distance) / farthest * (nearest / distance);
            // Distances 1, 2 and 4 give roots 0.75, 0.25 and 0, and so weights 0.9, 0.1 and 0. The
            // farthest gets nothing, so the blend does not jump when another function takes its
            // place.
            raw[i] = root * root;
        }
    }

    const double sum = std::accumulate(raw.begin(), raw.end(), 0.0);
    FunctionWeights weights;
    for (std::size_t i = 0; i < neighbours.size(); ++i)
        weights.Add(neighbours[i].Function, raw[i] / sum);
    return weights;
}

} // namespace

class NearestFunctions::Search
{
public:
    /// For the `count` nearest, from 1 to Kept.
    Search(QPointF point, std::size_t count) : m_point(point), m_count(count) {}

    std::span<const Neighbour> Found() const { return std::span(m_best).first(m_count); }

    void Visit(std::span<const Node> nodes)
    {
        // The span must hold at least one node.
        const std::size_t middle = nodes.size() / 2;
        Offer({SquaredLength(nodes[middle].Position - m_point), nodes[middle].Function});

        std::array<Half, 2> halves = {HalfOf(nodes.first(middle)), HalfOf(nodes.subspan(middle + 1))};
        // The closer half goes first, so that its finds may rule out the other.
        if (halves[1].SquaredDistance < halves[0].SquaredDistance)
            std::swap(halves[0], halves[1]);
        for (const Half& half : halves) {
            // A half exactly as far as the worst one kept is still searched, for a tie there may
            // go to a higher function number.
            if (!half.Nodes.empty() && half.SquaredDistance <= Found().back().SquaredDistance)
                Visit(half.Nodes);
        }
    }

private:
    struct Half
    {
        std::span<const Node> Nodes;
        double SquaredDistance;
    };

    Half HalfOf(std::span<const Node> nodes) const
    {
        if (nodes.empty())
            return {nodes, Infinity};
        // The middle node carries the box of its whole span. A point inside the box has distance
        // 0.
        const Box& box = nodes[nodes.size() / 2].Bounds;
        const QPointF closest(std::clamp(m_point.x(), box.Low.x(), box.High.x()),
                              std::clamp(m_point.y(), box.Low.y(), box.High.y()));
        return {nodes, SquaredLength(closest - m_point)};
    }

    void Offer(Neighbour candidate)
    {
        // An insertion into a sorted list: a displaced neighbour moves on to the later slots, and
        // the last one drops out.
        for (Neighbour& kept : std::span(m_best).first(m_count)) {
            if (candidate.IsNearerThan(kept))
                std::swap(candidate, kept);
        }
    }

    QPointF m_point;
    std::size_t m_count;
    std::array<Neighbour, Kept> m_best;
};

NearestFunctions::NearestFunctions(std::span<const QPointF> positions)
{
    std::vector<Node> nodes;
    nodes.reserve(positions.size());
    for (const QPointF& position : positions)
        nodes.push_back({Tamed(position), static_cast<int>(nodes.size())});

    // Of many functions at one place (a card without coordinates) only the last five can ever be found.
    const auto place = [](const Node& node) { return std::pair(node.Position.x(), node.Position.y()); };
    // The sort is stable, so functions at one place stay in ascending order. Of seven there,
    // numbered 0 to 6, the test below drops 0 and 1, which would lose the ties anyway.
    std::ranges::stable_sort(nodes, {}, place);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + Kept >= nodes.size() || place(nodes[i]) != place(nodes[i + Kept]))
            m_nodes.push_back(nodes[i]);
    }
    BuildTree(m_nodes);
}

void NearestFunctions::BuildTree(std::span<Node> nodes)
{
    if (nodes.empty())
        return;

    const auto easting = [](const Node& node) { return node.Position.x(); };
    const auto northing = [](const Node& node) { return node.Position.y(); };
    const auto [west, east] = std::ranges::minmax(nodes, {}, easting);
    const auto [south, north] = std::ranges::minmax(nodes, {}, northing);
    const Box bounds{{easting(west), northing(south)}, {easting(east), northing(north)}};

    const std::size_t middle = nodes.size() / 2;
    const QPointF extent = bounds.High - bounds.Low;
    if (extent.x() >= extent.y())
        std::ranges::nth_element(nodes, nodes.begin() + middle, {}, easting);
    else
        std::ranges::nth_element(nodes, nodes.begin() + middle, {}, northing);
    // Set only now, because nth_element moves the nodes about.
    nodes[middle].Bounds = bounds;
    BuildTree(nodes.first(middle));
    BuildTree(nodes.subspan(middle + 1));
}

FunctionWeights NearestFunctions::WeightsAt(QPointF point) const
{
    if (m_nodes.empty())
        return {};
    // The count must not exceed the nodes, or unfilled slots at infinite distance would enter the
    // weights.
    Search search(Tamed(point), std::min<std::size_t>(Kept, m_nodes.size()));
    search.Visit(m_nodes);
    return InverseDistanceWeights(search.Found());
}

int NearestFunctions::NearestTo(QPointF point) const
{
    Search search(Tamed(point), 1);
    if (!m_nodes.empty())
        search.Visit(m_nodes);
    return search.Found().front().Function;
}
