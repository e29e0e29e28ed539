// The Delaunay triangulation of scattered locations, and the outline of the area that it covers.
#pragma once

#include <array>
#include <span>
#include <vector>

namespace kaj {

struct Point
{
    double X = 0;
    double Y = 0;

    friend Point operator-(Point a, Point b) { return {a.X - b.X, a.Y - b.Y}; }
    friend double dot(Point a, Point b) { return a.X * b.X + a.Y * b.Y; }
    /// Positive when `b` lies counter-clockwise of `a`.
    friend double cross(Point a, Point b) { return a.X * b.Y - a.Y * b.X; }
    friend double squaredLength(Point a) { return dot(a, a); }
};

/// Vertices are named by their position in the list of locations.
struct Triangulation
{
    using Edge = std::array<int, 2>;
    using Triangle = std::array<int, 3>;

    /// Each runs counter-clockwise. Slivers along the rim and triangles without area are left out, so
    /// the area need not be convex.
    std::vector<Triangle> Triangles;
    /// The edges that lack a triangle on one side or on both, in no order. Where the area narrows to
    /// nothing they link its parts, so that no location is left out.
    std::vector<Edge> Boundary;
};

/// The same locations always give the same result. The time grows with the square of their number.
Triangulation triangulate(std::span<const Point> locations);

} // namespace kaj
