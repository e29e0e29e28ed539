// Interpolates values known at scattered vertices, such as picked velocity functions, onto a regular grid.
// A value is linear within the vertices' Delaunay triangles, and outside them that of the nearest point
// of their outline. Between vertices on one line it is linear along the line, and constant past its ends.
//
// Set the vertices, prepare a grid, then evaluate any number of sets of values, from any thread.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"
#include "voklib/kernels/Triangulation.h"

#include <span>
#include <utility>
#include <vector>

namespace kaj {

class trigrid
{
public:
    /// Map locations. Those within 0.0002 of their length from one line count as lying on it.
    void setVertices(const KAJvec<float>& x, const KAJvec<float>& y);
    /// Positions along a line, which stand in for x.
    void setValues(const KAJvec<float>& positions);

    std::span<const Point> vertices() const { return m_vertices; }
    bool linear() const { return m_linear; }
    int ntri() const { return static_cast<int>(m_mesh.Triangles.size()); }

    /// Prepares a grid of one row, for which only the vertices' x counts.
    void velocityCoefficients(float x0, float dx, int nx);
    /// Prepares a grid of ny rows of nx nodes.
    void velocityCoefficients2(float x0, float dx, int nx, float y0, float dy, int ny);

    // One value for each vertex, in their order.

    /// The nx nodes of a grid of one row.
    void getGridZ(const KAJvec<float>& values, KAJvec<float>& out) const;
    /// The whole grid, ny by nx.
    void interpolatePoints(const KAJvec<float>& values, KAJmat<float>& out) const;

    // One function for each vertex, a row of `values`; `out` gets one for each node.

    /// The nodes of a grid of one row.
    void get2DSection(const KAJmat<float>& values, KAJmat<float>& out) const;
    /// The nodes of grid row `index`, or of that grid column.
    void interpolateGrid(const KAJmat<float>& values, int index, KAJmat<float>& out, bool alongRow) const;

private:
    struct Axis
    {
        double First = 0;
        double Step = 0;
        int Count = 0;

        double At(int node) const { return First + node * Step; }
        /// The first and the last node of a range that holds all those between two coordinates.
        std::pair<int, int> NodesAround(double low, double high) const;
    };

    /// The value over one region, as a linear function of the location.
    struct Plane
    {
        Point Anchor;
        double Value = 0;
        Point Gradient;
    };

    bool isColinear(const KAJvec<float>& x, const KAJvec<float>& y);
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    Point nodeAt(int row, int column) const { return {m_columns.At(column), m_rows.At(row)}; }

    void resetGrid(const Axis& columns, const Axis& rows);
    bool hasAssignedNodes() const;
    void lineRegions(Point direction);
    void areaRegions();
    void triangleRegions(int triangle);
    int outsideRegion(Point node) const;

    std::vector<Plane> coefficients(const KAJvec<float>& values) const;
    void lineCoefficients(const KAJvec<float>& values, std::vector<Plane>& planes) const;
    void triangleCoefficients(const KAJvec<float>& values, std::vector<Plane>& planes) const;
    void boundaryCoefficients(const KAJvec<float>& values, std::vector<Plane>& planes) const;
    float valueAt(std::span<const Plane> planes, int row, int column) const;

    std::vector<Point> m_vertices;
    bool m_linear = false;
    Point m_fittedDirection; ///< A unit vector along the vertices' line.
    Triangulation m_mesh;

    Axis m_columns;
    Axis m_rows;
    /// For each node, the number of its plane. Along a line the planes are those before the first vertex,
    /// between the vertices, and after the last. Over an area they are those of the triangles, of the
    /// strips beside the boundary's edges, and of the wedges beyond the vertices.
    KAJmat<int> m_region;
    Point m_lineDirection;        ///< Of a grid that is prepared along a line.
    std::vector<int> m_lineOrder; ///< Its vertices, sorted. Empty for a grid over an area.
};

} // namespace kaj

using kaj::trigrid;
