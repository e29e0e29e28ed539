#include "voklib/kernels/Triangulation.h"

#include "voklib/containers/VecError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace kaj {
namespace {

using Edge = Triangulation::Edge;
using Triangle = Triangulation::Triangle;

constexpr Check VertexCount{"vertices vector must have at least 3 rows (points)", "trigrid", 140};
constexpr Check DistinctVertices{"Specified vertices are duplicate or colinear", "trigrid", 829};

constexpr double RelativeJitter = 1e-5;
constexpr unsigned JitterSeed = 367;
constexpr double SmallestDoubledArea = 1e-5;

// The enclosing triangle, in extents of the locations from their lower left corner.
constexpr double EnclosureNear = -10;
constexpr double EnclosureFar = 50;

struct Bounds
{
    Point Origin;
    Point Extent;

    double Jitter() const { return RelativeJitter * std::max(Extent.X, Extent.Y); }
};

Bounds boundsOf(std::span<const Point> locations)
{
    const auto [left, right] = std::ranges::minmax(locations, {}, &Point::X);
    const auto [bottom, top] = std::ranges::minmax(locations, {}, &Point::Y);
    return {{left.X, bottom.Y}, {right.X - left.X, top.Y - bottom.Y}};
}

// The locations, each moved a little so that the picks of a regular grid do not share lines and circles,
// and then the three corners of the enclosing triangle.
std::vector<Point> workingPoints(std::span<const Point> locations, const Bounds& bounds)
{
    std::minstd_rand random(JitterSeed);
    const auto jitter = [&] {
        return (0.5 - static_cast<double>(random()) / std::minstd_rand::modulus) * bounds.Jitter();
    };

    std::vector<Point> points;
    for (const Point location : locations)
        points.push_back(location - bounds.Origin - Point{jitter(), jitter()});

    const Point extent = bounds.Extent;
    points.push_back({EnclosureFar * extent.X, EnclosureNear * extent.Y});
    points.push_back({EnclosureNear * extent.X, EnclosureFar * extent.Y});
    points.push_back({EnclosureNear * extent.X, EnclosureNear * extent.Y});
    return points;
}

std::array<Edge, 3> edgesOf(const Triangle& triangle)
{
    const auto [a, b, c] = triangle;
    return {{{a, b}, {b, c}, {c, a}}};
}

Edge undirected(Edge edge) { return {std::min(edge[0], edge[1]), std::max(edge[0], edge[1])}; }

bool circumcircleHolds(std::span<const Point> points, const Triangle& triangle, Point point)
{
    const Point a = points[triangle[0]] - point;
    const Point b = points[triangle[1]] - point;
    const Point c = points[triangle[2]] - point;
    return squaredLength(a) * cross(b, c) + squaredLength(b) * cross(c, a) + squaredLength(c) * cross(a, b) >=
           0;
}

// Bowyer and Watson's method: each point in turn removes the triangles whose circumcircle holds it, and
// is joined to the rim of the hole.
std::vector<Triangle> insertAll(std::span<const Point> points, int count)
{
    std::vector<Triangle> triangles{{count, count + 1, count + 2}};
    std::vector<Edge> rim;
    for (int vertex = 0; vertex < count; ++vertex) {
        const auto hole = std::ranges::partition(triangles, [&](const Triangle& triangle) {
            return !circumcircleHolds(points, triangle, points[vertex]);
        });

        rim.clear();
        for (const Triangle& removed : hole) {
            for (const Edge edge : edgesOf(removed)) {
                if (std::erase(rim, Edge{edge[1], edge[0]}) == 0)
                    rim.push_back(edge);
            }
        }
        triangles.erase(hole.begin(), hole.end());
        for (const Edge edge : rim)
            triangles.push_back({edge[0], edge[1], vertex});
    }
    return triangles;
}

// The longest edge of a triangle that has no area to speak of, or has one through the jitter alone.
std::optional<Edge> spanIfFlat(std::span<const Point> locations, const Triangle& triangle, double jitter)
{
    const auto length = [&](Edge edge) {
        return std::sqrt(squaredLength(locations[edge[1]] - locations[edge[0]]));
    };
    const auto [shortest, longest] = std::ranges::minmax(
        edgesOf(triangle), {}, [&](Edge edge) { return std::pair(length(edge), undirected(edge)); });
    verify(length(shortest) > 0, DistinctVertices);

    const Point corner = locations[triangle[0]];
    const double doubledArea = cross(locations[triangle[1]] - corner, locations[triangle[2]] - corner);
    if (doubledArea > std::max(SmallestDoubledArea, jitter * length(longest)))
        return std::nullopt;
    return undirected(longest);
}

// The edges between locations of the triangles that were left out. The span of a flat triangle passes a
// location by, and is covered by the triangle's other two edges.
std::vector<Edge> findBoundary(std::span<const Triangle> leftOut, const std::set<Edge>& spans, int count)
{
    std::set<Edge> boundary;
    for (const Triangle& triangle : leftOut) {
        for (const Edge edge : edgesOf(triangle)) {
            if (std::ranges::max(edge) < count && !spans.contains(undirected(edge)))
                boundary.insert(undirected(edge));
        }
    }
    return {boundary.begin(), boundary.end()};
}

} // namespace

Triangulation triangulate(std::span<const Point> locations)
{
    const int count = static_cast<int>(locations.size());
    if (!verify(count >= 3, VertexCount))
        return {};

    const Bounds bounds = boundsOf(locations);
    Triangulation result;
    std::vector<Triangle> leftOut;
    std::set<Edge> spans;
    for (const Triangle& triangle : insertAll(workingPoints(locations, bounds), count)) {
        if (std::ranges::max(triangle) >= count) {
            leftOut.push_back(triangle);
        } else if (const std::optional<Edge> span = spanIfFlat(locations, triangle, bounds.Jitter())) {
            leftOut.push_back(triangle);
            spans.insert(*span);
        } else {
            result.Triangles.push_back(triangle);
        }
    }
    result.Boundary = findBoundary(leftOut, spans, count);
    return result;
}

} // namespace kaj
