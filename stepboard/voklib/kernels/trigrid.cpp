/*
 * Interpolates values given at scattered vertices onto a regular grid: nodes are assigned to
 * regions, and each region has a plane. setVertices comes first and decides whether the vertices
 * form a line or need a triangulation. A velocityCoefficients call then lays out the grid and
 * stores the nodes' region numbers in m_region. The calls that take values turn each set into
 * planes, listed in the order in which the regions are numbered, and valueAt looks up the node's
 * plane. The geometry is thus worked out once and serves many sets of values.
 */
#include "voklib/kernels/trigrid.h"

#include "numerics/CheckedConversion.h"
#include "numerics/IndexSort.h"
#include "voklib/containers/LineFit.h"
#include "voklib/containers/VecError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaj {
namespace {

constexpr auto Source = "trigrid";
constexpr auto LocationCountText = "x and y locations vectors are of different sizes";
constexpr auto UnassignedText = "Error in calculating the velocity grid coefficients";
constexpr auto ValueCountText = "specified z location values vector is not of the correct size";

// Checks that share a text are told apart by their number.
constexpr Check ColinearCounts{LocationCountText, Source, 43};
constexpr Check VertexCounts{LocationCountText, Source, 357};
constexpr Check RowAssigned{UnassignedText, Source, 749};
constexpr Check GridAssigned{UnassignedText, Source, 770};
constexpr Check GridZHasOneRow{"This getGridZ function is only for 2d input fields", Source, 891};
constexpr Check RowValueCount{ValueCountText, Source, 895};
constexpr Check GridValueCount{ValueCountText, Source, 916};
constexpr Check SectionHasOneRow{"This get2DSection function is only for 2d input fields", Source, 939};

// Relative to the length of the line: vertices spread over 10000 units may stray 2 units from it.
constexpr double ColinearTolerance = 0.0002;
/// How far outside a triangle a node may lie and still be on it, as a fraction of the triangle's height.
constexpr double EdgeTolerance = 1e-7;
// Region numbers start at 0 and index the list of planes, so -1 cannot be mistaken for one.
constexpr int Unassigned = -1;
constexpr Point AlongX{1, 0};

Point scaled(Point vector, double factor) { return {vector.X * factor, vector.Y * factor}; }

// The coordinates must not be empty, which isColinear ensures by returning early.
float extent(const KAJvec<float>& coordinates)
{
    const auto [lowest, highest] = std::ranges::minmax(coordinates);
    return highest - lowest;
}

} // namespace

// Everything from earlier calls is dropped, the grid included, so the nodes must be assigned again
// before any values are interpolated.
void trigrid::setVertices(const KAJvec<float>& x, const KAJvec<float>& y)
{
    verify(x.size() == y.size(), VertexCounts);
    *this = {};
    for (int i = 0; i < std::min(x.size(), y.size()); ++i)
        m_vertices.push_back({x[i], y[i]});

    // isColinear reads m_vertices and sets m_fittedDirection, so it has to run after the vertices
    // are stored and the object is reset.
    m_linear = isColinear(x, y);
    if (!m_linear)
        m_mesh = triangulate(m_vertices);
}

// Despite the name, these are vertex positions along x; the values to interpolate are passed to
// the calls that follow.
void trigrid::setValues(const KAJvec<float>& positions)
{
    setVertices(positions, KAJvec<float>(positions.n));
}

// Vertices are ordered by x alone, even when they have a triangulation: between vertices at (0, 5)
// and (10, -5), a node at x = 5 gets the mean of their values.
void trigrid::velocityCoefficients(float x0, float dx, int nx)
{
    resetGrid({x0, dx, nx}, {.Count = 1});
    lineRegions(AlongX);
    verify(hasAssignedNodes(), RowAssigned);
}

void trigrid::velocityCoefficients2(float x0, float dx, int nx, float y0, float dy, int ny)
{
    resetGrid({x0, dx, nx}, {y0, dy, ny});
    if (m_linear)
        lineRegions(m_fittedDirection);
    else
        areaRegions();
    verify(hasAssignedNodes(), GridAssigned);
}

void trigrid::getGridZ(const KAJvec<float>& values, KAJvec<float>& out) const
{
    verify(m_rows.Count <= 1, GridZHasOneRow);
    verify(values.size() == vertexCount(), RowValueCount);
    const std::vector<Plane> planes = coefficients(values);
    out.resize(m_columns.Count);
    for (int column = 0; column < out.n; ++column)
        out[column] = valueAt(planes, 0, column);
}

void trigrid::interpolatePoints(const KAJvec<float>& values, KAJmat<float>& out) const
{
    verify(values.size() == vertexCount(), GridValueCount);
    const std::vector<Plane> planes = coefficients(values);
    out.resize(m_rows.Count, m_columns.Count);
    for (int row = 0; row < out.rows; ++row) {
        for (int column = 0; column < out.cols; ++column)
            out[row][column] = valueAt(planes, row, column);
    }
}

void trigrid::get2DSection(const KAJmat<float>& values, KAJmat<float>& out) const
{
    verify(m_rows.Count <= 1, SectionHasOneRow);
    verify(values.rows == vertexCount(), RowValueCount);
    interpolateGrid(values, 0, out, true);
}

// `index` is the fixed row when alongRow is set and the fixed column otherwise. Each column of
// `values` is one level with a value per vertex, so its planes are computed once and shared by all
// nodes of that level.
void trigrid::interpolateGrid(const KAJmat<float>& values, int index, KAJmat<float>& out, bool alongRow) const
{
    out.resize(alongRow ? m_columns.Count : m_rows.Count, values.cols);
    KAJvec<float> levelValues;
    for (int level = 0; level < values.cols; ++level) {
        values.column(level, levelValues);
        const std::vector<Plane> planes = coefficients(levelValues);
        for (int node = 0; node < out.rows; ++node)
            out[node][level] = alongRow ? valueAt(planes, index, node) : valueAt(planes, node, index);
    }
}

// Fits a line over the axis along which the vertices spread most, and keeps its direction.
bool trigrid::isColinear(const KAJvec<float>& x, const KAJvec<float>& y)
{
    verify(x.size() == y.size(), ColinearCounts);
    m_fittedDirection = AlongX;
    if (vertexCount() <= 1)
        return true;

    KAJvec<float> along = x.subset(0, vertexCount() - 1);
    KAJvec<float> across = y.subset(0, vertexCount() - 1);
    // Fitting over the wider axis keeps the slope finite for vertices that lie along y.
    const bool alongX = extent(along) >= extent(across);
    if (!alongX)
        std::swap(along, across);

    double slope = 0;
    double intercept = 0;
    if (!linfit(along, across, slope, intercept))
        return true;
    // Dividing by the secant turns an offset across the axis into a distance from the line. With a
    // slope of 0.75 the secant is 1.25, so an offset of 0.5 is a distance of 0.4, and the unit
    // direction is (0.8, 0.6) when fitted along x.
    const double secant = std::hypot(1.0, slope);
    m_fittedDirection = scaled(alongX ? Point{1, slope} : Point{slope, 1}, 1 / secant);

    double distance = 0;
    for (int i = 0; i < along.n; ++i)
        distance = std::max(distance, std::abs(slope * along[i] + intercept - across[i]) / secant);
    // The subsets start at vertex 0, so a position in `along` is also a vertex number.
    const Point first = m_vertices[std::ranges::min_element(along) - along.begin()];
    const Point last = m_vertices[std::ranges::max_element(along) - along.begin()];
    return distance <= ColinearTolerance * std::sqrt(squaredLength(last - first));
}

// Rounds outwards and returns an inclusive range. With First 100 and Step -25, the span from 30 to
// 60 lies at 1.6 to 2.8 steps and gives nodes 1 to 3; ordering the two quotients is what allows a
// negative step. A span that misses the axis gives a first node beyond the last, so the caller's
// loop does not run.
std::pair<int, int> trigrid::Axis::NodesAround(double low, double high) const
{
    if (Step == 0)
        return {0, Count - 1};
    const auto [from, to] = std::minmax({(low - First) / Step, (high - First) / Step});
    return {std::max(numerics::truncate_to(std::floor(from)), 0),
            std::min(numerics::truncate_to(std::ceil(to)), Count - 1)};
}

void trigrid::resetGrid(const Axis& columns, const Axis& rows)
{
    m_columns = columns;
    m_rows = rows;
    m_columns.Count = std::max(columns.Count, 0);
    m_rows.Count = std::max(rows.Count, 0);
    m_region.assign(m_rows.Count, m_columns.Count, Unassigned);
    // coefficients takes an empty m_lineOrder as the sign of an area, so an order left from an
    // earlier line would select the wrong planes.
    m_lineOrder.clear();
}

bool trigrid::hasAssignedNodes() const
{
    return std::ranges::any_of(m_region, [](int region) { return region != Unassigned; });
}

void trigrid::lineRegions(Point direction)
{
    if (m_vertices.empty())
        return;

    std::vector<double> positions;
    for (const Point vertex : m_vertices)
        positions.push_back(dot(vertex, direction));
    m_lineDirection = direction;
    m_lineOrder.resize(positions.size());
    numerics::index(positions, m_lineOrder);

    for (int row = 0; row < m_rows.Count; ++row) {
        for (int column = 0; column < m_columns.Count; ++column) {
            // The region is the number of vertices at or before the node. For vertices at 0, 10,
            // 10 and 20, a node at -5 gets 0, one at 10 gets 3 and one at 20 gets 4. The gap
            // between the coinciding vertices, region 2, is never chosen.
            const auto next = std::ranges::upper_bound(m_lineOrder, dot(nodeAt(row, column), direction), {},
                                                       [&](int vertex) { return positions[vertex]; });
            m_region[row][column] = static_cast<int>(next - m_lineOrder.begin());
        }
    }
}

void trigrid::areaRegions()
{
    // Triangles go first, since only the nodes that they leave unassigned are given to the
    // boundary. A node on a shared edge takes the later triangle, which does no harm: both planes
    // agree along that edge.
    for (int triangle = 0; triangle < ntri(); ++triangle)
        triangleRegions(triangle);

    for (int row = 0; row < m_rows.Count; ++row) {
        for (int column = 0; column < m_columns.Count; ++column) {
            if (m_region[row][column] == Unassigned)
                m_region[row][column] = outsideRegion(nodeAt(row, column));
        }
    }
}

void trigrid::triangleRegions(int triangle)
{
    const Point a = m_vertices[m_mesh.Triangles[triangle][0]];
    const Point b = m_vertices[m_mesh.Triangles[triangle][1]];
    const Point c = m_vertices[m_mesh.Triangles[triangle][2]];
    // Each cross product below is an edge's length times the node's distance from it, and the
    // doubled area is that length times the height, so one bound serves all three edges. Without
    // the slack, rounding could put a node on a shared edge outside both triangles. The corners
    // must run counter-clockwise for the area to be positive.
    const double least = -EdgeTolerance * cross(b - a, c - a);

    const auto [left, right] = m_columns.NodesAround(std::min({a.X, b.X, c.X}), std::max({a.X, b.X, c.X}));
    const auto [bottom, top] = m_rows.NodesAround(std::min({a.Y, b.Y, c.Y}), std::max({a.Y, b.Y, c.Y}));
    for (int row = bottom; row <= top; ++row) {
        for (int column = left; column <= right; ++column) {
            const Point node = nodeAt(row, column);
            if (cross(b - a, node - a) >= least && cross(c - b, node - b) >= least &&
                cross(a - c, node - c) >= least)
                m_region[row][column] = triangle;
        }
    }
}

// The strip of the boundary's nearest edge or, if one of its ends is the nearest point, that end's wedge.
int trigrid::outsideRegion(Point node) const
{
    const int edgeCount = static_cast<int>(m_mesh.Boundary.size());
    const int firstWedge = ntri() + edgeCount;
    int region = Unassigned;
    double nearest = std::numeric_limits<double>::infinity();
    for (int number = 0; number < edgeCount; ++number) {
        const auto [start, end] = m_mesh.Boundary[number];
        const Point edge = m_vertices[end] - m_vertices[start];
        const Point offset = node - m_vertices[start];
        // The nearest point of the edge, as a fraction of its length. For an edge from (0, 0) to
        // (10, 0), a node at (4, -3) gives 0.4 and belongs to the strip, while one at (12, -3) is
        // held at 1 and belongs to the end's wedge. The limits are exact, so the comparisons with
        // 0 and 1 below are reliable.
        const double fraction =
            dot(offset, edge) > 0 ? std::min(dot(offset, edge) / squaredLength(edge), 1.0) : 0.0;

        const double distance = squaredLength(offset - scaled(edge, fraction));
        if (distance < nearest) {
            nearest = distance;
            region = fraction == 0 ? firstWedge + start : fraction == 1 ? firstWedge + end : ntri() + number;
        }
    }
    return region;
}

// A plane between vertices that coincide is not finite, but no node lies in its region.
std::vector<trigrid::Plane> trigrid::coefficients(const KAJvec<float>& values) const
{
    std::vector<Plane> planes;
    planes.reserve(m_mesh.Triangles.size() + m_mesh.Boundary.size() + m_vertices.size() + 1);
    // The planes must be appended in the order of the region numbers: triangles, edges and
    // vertices for an area, or the line's gaps from before the first vertex to beyond the last.
    if (m_lineOrder.empty()) {
        triangleCoefficients(values, planes);
        boundaryCoefficients(values, planes);
    } else {
        lineCoefficients(values, planes);
    }
    return planes;
}

void trigrid::lineCoefficients(const KAJvec<float>& values, std::vector<Plane>& planes) const
{
    // Without a gradient the plane is flat, so nodes before the first vertex keep its value, as
    // those beyond the last keep the last one's.
    planes.push_back({.Value = values[m_lineOrder.front()]});
    for (std::size_t place = 1; place < m_lineOrder.size(); ++place) {
        const int start = m_lineOrder[place - 1];
        const int end = m_lineOrder[place];
        // Measured along the line's direction, so an offset across it does not change the value.
        // From 1500 at 10 to 1700 at 20 the gradient is 20, and a node at 14 gets 1580.
        const double length = dot(m_vertices[end], m_lineDirection) - dot(m_vertices[start], m_lineDirection);
        const double rise = double{values[end]} - values[start];
        planes.push_back({m_vertices[start], values[start], scaled(m_lineDirection, rise / length)});
    }
    planes.push_back({.Value = values[m_lineOrder.back()]});
}

void trigrid::triangleCoefficients(const KAJvec<float>& values, std::vector<Plane>& planes) const
{
    for (const auto [corner, second, third] : m_mesh.Triangles) {
        const Point toSecond = m_vertices[second] - m_vertices[corner];
        const Point toThird = m_vertices[third] - m_vertices[corner];
        const double secondRise = double{values[second]} - values[corner];
        const double thirdRise = double{values[third]} - values[corner];
        // Solves for the gradient that gives both rises, by Cramer's rule. Sides (10, 0) and (0,
        // 5) with rises of 20 and 5 give (100, 50) / 50 = (2, 1). The divisor is not zero, because
        // triangulate leaves out triangles without area.
        const Point gradient{toThird.Y * secondRise - toSecond.Y * thirdRise,
                             toSecond.X * thirdRise - toThird.X * secondRise};
        planes.push_back(
            {m_vertices[corner], values[corner], scaled(gradient, 1 / cross(toSecond, toThird))});
    }
}

void trigrid::boundaryCoefficients(const KAJvec<float>& values, std::vector<Plane>& planes) const
{
    for (const auto [start, end] : m_mesh.Boundary) {
        const Point edge = m_vertices[end] - m_vertices[start];
        const double rise = double{values[end]} - values[start];
        // The value changes along the edge and is constant at right angles to it, so it meets the
        // neighbouring triangle's plane at the edge without a step.
        planes.push_back({m_vertices[start], values[start], scaled(edge, rise / squaredLength(edge))});
    }
    // One flat plane for every vertex, not just those on the boundary, so that a wedge is found by
    // adding its vertex number to firstWedge.
    for (int vertex = 0; vertex < vertexCount(); ++vertex)
        planes.push_back({.Value = values[vertex]});
}

// A node off the grid is reported and, like one that is unassigned, has the value 0.
float trigrid::valueAt(std::span<const Plane> planes, int row, int column) const
{
    if (!verify(row >= 0 && row < m_rows.Count, checks::Row) ||
        !verify(column >= 0 && column < m_columns.Count, checks::Column))
        return 0;
    const int region = m_region.m[row][column];
    if (region == Unassigned)
        return 0;
    const Plane& plane = planes[region];
    return static_cast<float>(plane.Value + dot(plane.Gradient, nodeAt(row, column) - plane.Anchor));
}

} // namespace kaj
