// The model side of 2-D ray tracing: a regular grid of velocities with the derivatives that rays need,
// and curves (a recording surface, a datum) resampled to equal arc length with their normals.
#pragma once

#include <span>
#include <vector>

namespace kaj {

/// A regular grid, lateral (x) by depth (z, growing downward). Its values are one array with depth
/// fastest: node (ix, iz) at ix * nz + iz, lying at (ox + ix * dx, oz + iz * dz).
struct RayGrid
{
    int nx = 0;
    float ox = 0;
    float dx = 1;
    float rdx = 1; ///< 1 / dx, set by the caller.
    int nz = 0;
    float oz = 0;
    float dz = 1;
    float rdz = 1;

    /// With the inverse intervals worked out.
    static RayGrid Make(int nx, float ox, float dx, int nz, float oz, float dz);
    int Size() const { return nx * nz; }
    float LastX() const { return ox + static_cast<float>(nx - 1) * dx; }
    float LastZ() const { return oz + static_cast<float>(nz - 1) * dz; }
};

/// The second derivatives of a grid by central differences; the border nodes hold 0.
struct GridCurvature
{
    std::vector<float> xx, xz, zz;
};
GridCurvature gridSecondDerivatives(const RayGrid& grid, std::span<const float> values);

/// A value with its gradient and second derivatives, exact for a quadratic inside a cell.
struct GridSample
{
    float v = 0, vx = 0, vz = 0, vxx = 0, vxz = 0, vzz = 0;
};
GridSample gridValueAndDerivatives(const RayGrid& grid, std::span<const float> values,
                                   const GridCurvature& curvature, float x, float z);
/// Bilinear; points outside extrapolate from the edge cell.
float gridValueAt(const RayGrid& grid, std::span<const float> values, float x, float z);
/// 1 / v² of the source grid at every node of the target.
void resampleSquaredSlowness(const RayGrid& source, std::span<const float> velocities, const RayGrid& target,
                             std::span<float> slownessSquared);

/// A point of a resampled curve, with its unit normal (-z', x') / |(x', z')|, which points down for a
/// curve that runs towards +x.
struct CurvePoint
{
    float x = 0, z = 0, normalX = 0, normalZ = 0;
};
struct ResampledCurve
{
    float spacing = 0; ///< Arc length between neighbouring points.
    std::vector<CurvePoint> points;
};

/// The curve through the nodes, by monotone cubics in the node index, at trunc(length / spacing + 1)
/// points spaced evenly in arc length, the first half a spacing from the start. A curve of no length
/// gives one point at its first node, with a downward normal.
ResampledCurve resampleCurve(float spacing, std::span<const float> x, std::span<const float> z);

/// Depth and dip (radians from the vertical, signed like normalX) of the curve at first + k * interval,
/// for each k of the outputs. A sample that no segment holds keeps its value. With three samples or
/// more, the two end samples are extrapolated from their inner neighbours.
void sampleCurveDepthAndAngle(float first, float interval, const ResampledCurve& curve,
                              std::span<float> depths, std::span<float> angles);

} // namespace kaj
