/*
 * Samples gridded values between the nodes and resamples curves at even arc length.
 * gridSecondDerivatives runs once per grid, and its result goes into each gridValueAndDerivatives
 * call, so grid, values and curvature must belong together. Both samplers go through CellAt, which
 * picks the cell and the fractions within it. On the curve side, resampleCurve produces points
 * with normals, and sampleCurveDepthAndAngle reads such points back at regular lateral positions.
 * No state is kept between calls.
 */
#include "voklib/kernels/RayGrid.h"

#include "numerics/CheckedConversion.h"
#include "numerics/CubicInterpolation.h"
#include "numerics/LinearInterpolation.h"

#include <algorithm>
#include <cmath>

namespace kaj {

// The divisions run in double and are rounded once to float; dx and dz must not be 0.
RayGrid RayGrid::Make(int nx, float ox, float dx, int nz, float oz, float dz)
{
    return {nx, ox, dx, static_cast<float>(1.0 / dx), nz, oz, dz, static_cast<float>(1.0 / dz)};
}

GridCurvature gridSecondDerivatives(const RayGrid& grid, std::span<const float> values)
{
    const auto size = static_cast<std::size_t>(grid.Size());
    GridCurvature curvature{std::vector<float>(size), std::vector<float>(size), std::vector<float>(size)};
    const int nz = grid.nz;
    const auto at = [&](int ix, int iz) { return values[static_cast<std::size_t>(ix * nz + iz)]; };
    // Stays one node inside the borders, where a neighbour on one side is missing. A grid with
    // fewer than three nodes in either direction gets zeros throughout.
    for (int ix = 1; ix < grid.nx - 1; ++ix) {
        for (int iz = 1; iz < nz - 1; ++iz) {
            const auto node = static_cast<std::size_t>(ix * nz + iz);
            curvature.xx[node] = (at(ix + 1, iz) - 2 * at(ix, iz) + at(ix - 1, iz)) * grid.rdx * grid.rdx;
            // A central difference in x of central differences in z, each spanning two intervals,
            // hence the division by 4.
            curvature.xz[node] =
                (at(ix + 1, iz + 1) - at(ix + 1, iz - 1) - at(ix - 1, iz + 1) + at(ix - 1, iz - 1)) *
                grid.rdx * grid.rdz / 4;
            curvature.zz[node] = (at(ix, iz + 1) - 2 * at(ix, iz) + at(ix, iz - 1)) * grid.rdz * grid.rdz;
        }
    }
    return curvature;
}

namespace {

/// The cell that holds a point, clamped to the grid, and the point's fractions within it.
struct Cell
{
    int i = 0, j = 0;
    float t = 0, s = 0;
    std::size_t Node(const RayGrid& grid, int di, int dj) const
    {
        return static_cast<std::size_t>((i + di) * grid.nz + j + dj);
    }
    // The weights sum to 1, with t leaning towards row i + 1 and s towards column j + 1. Those
    // neighbours are read even where their weight is 0, so the grid needs at least two nodes each
    // way.
    float Bilinear(const RayGrid& grid, std::span<const float> values) const
    {
        return (1 - t) * (1 - s) * values[Node(grid, 0, 0)] + (1 - t) * s * values[Node(grid, 0, 1)] +
               t * (1 - s) * values[Node(grid, 1, 0)] + t * s * values[Node(grid, 1, 1)];
    }
};

Cell CellAt(const RayGrid& grid, float x, float z)
{
    const float u = (x - grid.ox) * grid.rdx;
    const float w = (z - grid.oz) * grid.rdz;
    Cell cell;
    // The index stops at nx - 2 so that the cell's far corner exists, but the fractions are not
    // clamped. With nx = 5, u = 4 gives cell 3 with t = 1, and u = 4.5 gives cell 3 with t = 1.5,
    // a linear extrapolation.
    cell.i = std::clamp(numerics::truncate_to(u), 0, std::max(grid.nx - 2, 0));
    cell.j = std::clamp(numerics::truncate_to(w), 0, std::max(grid.nz - 2, 0));
    cell.t = u - static_cast<float>(cell.i);
    cell.s = w - static_cast<float>(cell.j);
    return cell;
}

} // namespace

GridSample gridValueAndDerivatives(const RayGrid& grid, std::span<const float> values,
                                   const GridCurvature& curvature, float x, float z)
{
    const Cell cell = CellAt(grid, x, z);
    const float t = cell.t;
    const float s = cell.s;
    GridSample sample;
    sample.vxx = cell.Bilinear(grid, curvature.xx);
    sample.vxz = cell.Bilinear(grid, curvature.xz);
    sample.vzz = cell.Bilinear(grid, curvature.zz);

    // These factors remove what bilinear interpolation adds to a curved profile. For x² with dx =
    // 1, halfway between 0 and 1, the bilinear value is 0.5, ax is 0.125 and vxx is 2, which
    // leaves 0.25. At a node both factors are 0 and the node's own value comes back.
    const float ax = t * (1 - t) / 2 * grid.dx * grid.dx;
    const float az = s * (1 - s) / 2 * grid.dz * grid.dz;
    sample.v = cell.Bilinear(grid, values) - (ax * sample.vxx + az * sample.vzz);

    // Differences across the cell, less those of the curvature correction.
    const auto difference = [&](std::size_t from, std::size_t to) {
        return (values[to] - values[from]) - ax * (curvature.xx[to] - curvature.xx[from]) -
               az * (curvature.zz[to] - curvature.zz[from]);
    };
    const float alongXAt0 = difference(cell.Node(grid, 0, 0), cell.Node(grid, 1, 0));
    const float alongXAt1 = difference(cell.Node(grid, 0, 1), cell.Node(grid, 1, 1));
    // The last term is the slope of the correction itself inside the cell. For x² with dx = 1 at t
    // = 0.25 the difference gives 1 and the term (0.25 - 0.5) * 2 = -0.5, so vx is 0.5, which is
    // 2x.
    sample.vx = (s * alongXAt1 + (1 - s) * alongXAt0) * grid.rdx + (t - 0.5F) * grid.dx * sample.vxx;
    const float alongZAt0 = difference(cell.Node(grid, 0, 0), cell.Node(grid, 0, 1));
    const float alongZAt1 = difference(cell.Node(grid, 1, 0), cell.Node(grid, 1, 1));
    sample.vz = (t * alongZAt1 + (1 - t) * alongZAt0) * grid.rdz + (s - 0.5F) * grid.dz * sample.vzz;
    return sample;
}

float gridValueAt(const RayGrid& grid, std::span<const float> values, float x, float z)
{
    return CellAt(grid, x, z).Bilinear(grid, values);
}

void resampleSquaredSlowness(const RayGrid& source, std::span<const float> velocities, const RayGrid& target,
                             std::span<float> slownessSquared)
{
    for (int i = 0; i < target.nx; ++i) {
        const float x = target.ox + static_cast<float>(i) * target.dx;
        for (int j = 0; j < target.nz; ++j) {
            const float z = target.oz + static_cast<float>(j) * target.dz;
            const float velocity = gridValueAt(source, velocities, x, z);
            // Velocity is interpolated first and inverted afterwards, so it must not be 0 at a
            // target node. Nodes outside the source grid use the extrapolated velocity.
            slownessSquared[static_cast<std::size_t>(i * target.nz + j)] = 1 / (velocity * velocity);
        }
    }
}

ResampledCurve resampleCurve(float spacing, std::span<const float> x, std::span<const float> z)
{
    const int nodes = static_cast<int>(x.size());
    ResampledCurve curve;
    // Too few nodes for a cubic: the result is one point, at the origin if there is no node at
    // all, and the spacing stays 0.
    if (nodes < 2) {
        curve.points.push_back({nodes ? x[0] : 0, nodes ? z[0] : 0, 0, 1});
        return curve;
    }

    // The node number is the parameter, so x need not increase along the curve, which may turn
    // back or stand upright.
    std::vector<float> parameters(static_cast<std::size_t>(nodes));
    for (int node = 0; node < nodes; ++node)
        parameters[static_cast<std::size_t>(node)] = static_cast<float>(node);
    std::vector<numerics::CubicNode> xCubic(parameters.size()), zCubic(parameters.size());
    numerics::shape_preserving_cubic_coefficients(parameters, x, xCubic);
    numerics::shape_preserving_cubic_coefficients(parameters, z, zCubic);

    // Arc length along a fine table of the parameter.
    const int fine = 20 * nodes;
    // The table's last entry falls on the last node: three nodes give 60 entries at steps of 2 /
    // 59.
    const float step = static_cast<float>(nodes - 1) / static_cast<float>(fine - 1);
    std::vector<float> fineParameters(static_cast<std::size_t>(fine));
    for (int m = 0; m < fine; ++m)
        fineParameters[static_cast<std::size_t>(m)] = static_cast<float>(m) * step;
    std::vector<float> fineX(fineParameters.size()), fineZ(fineParameters.size());
    numerics::cubic_table_eval(0, parameters, xCubic, fineParameters, fineX);
    numerics::cubic_table_eval(0, parameters, zCubic, fineParameters, fineZ);
    fineX[0] = x[0];
    fineZ[0] = z[0];
    std::vector<float> lengths(fineParameters.size());
    for (std::size_t m = 1; m < lengths.size(); ++m)
        lengths[m] = lengths[m - 1] + std::hypot(fineX[m] - fineX[m - 1], fineZ[m] - fineZ[m - 1]);
    const float length = lengths.back();
    // The count is rounded so that the real spacing comes out below the requested one. A length of
    // 10 at spacing 3 gives 4 points 2.5 apart, at 1.25, 3.75, 6.25 and 8.75.
    const int count = static_cast<int>(std::trunc(length / spacing + 1.0F));
    if (!(length > 0) || count < 1) {
        curve.points.push_back({x[0], z[0], 0, 1});
        return curve;
    }

    // The parameter at each output point's arc length. The lengths may stand still where nodes coincide.
    curve.spacing = length / static_cast<float>(count);
    std::vector<float> outputParameters(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const float arc = (static_cast<float>(k) + 0.5F) * curve.spacing;
        // Finds the first entry strictly greater than arc. So lengths[m] exceeds lengths[m - 1],
        // and the division below stays clear of 0 even where entries repeat.
        const auto above = std::ranges::upper_bound(lengths, arc);
        if (above == lengths.begin()) {
            outputParameters[static_cast<std::size_t>(k)] = 0;
        } else if (above == lengths.end()) {
            outputParameters[static_cast<std::size_t>(k)] = static_cast<float>(nodes - 1);
        } else {
            const auto m = static_cast<std::size_t>(above - lengths.begin());
            const float fraction = (arc - lengths[m - 1]) / (lengths[m] - lengths[m - 1]);
            outputParameters[static_cast<std::size_t>(k)] = fineParameters[m - 1] + fraction * step;
        }
    }
    std::vector<float> px(outputParameters.size()), pz(px.size()), dxdt(px.size()), dzdt(px.size());
    numerics::cubic_table_eval(0, parameters, xCubic, outputParameters, px);
    numerics::cubic_table_eval(0, parameters, zCubic, outputParameters, pz);
    numerics::cubic_table_eval(1, parameters, xCubic, outputParameters, dxdt);
    numerics::cubic_table_eval(1, parameters, zCubic, outputParameters, dzdt);
    curve.points.resize(outputParameters.size());
    for (std::size_t k = 0; k < curve.points.size(); ++k) {
        // Where both derivatives vanish the curve has no direction, and the normal falls back to
        // straight down.
        const float norm = std::hypot(dxdt[k], dzdt[k]);
        curve.points[k] = norm > 0 ? CurvePoint{px[k], pz[k], -dzdt[k] / norm, dxdt[k] / norm}
                                   : CurvePoint{px[k], pz[k], 0, 1};
    }
    return curve;
}

void sampleCurveDepthAndAngle(float first, float interval, const ResampledCurve& curve,
                              std::span<float> depths, std::span<float> angles)
{
    const std::vector<CurvePoint>& points = curve.points;
    const std::size_t pairs = points.empty() ? 0 : points.size() - 1;
    std::size_t start = 0;
    for (std::size_t k = 0; k < depths.size(); ++k) {
        const float position = first + static_cast<float>(k) * interval;
        // `pairs` is one past the last segment and marks a position that no segment holds.
        std::size_t found = pairs;
        // The loop does not stop at the first match, so the last matching segment wins, and the
        // search never returns to segments before the previous sample's. Positions must therefore
        // rise with k, which needs a positive interval.
        for (std::size_t i = start; i < pairs; ++i)
            if (points[i].x <= position && position <= points[i + 1].x)
                found = i;
        if (found == pairs) {
            // With too few samples to extrapolate, the curve's ends hold beyond it.
            if (depths.size() < 3 && !points.empty()) {
                const CurvePoint& end = position < points.front().x ? points.front() : points.back();
                depths[k] = end.z;
                angles[k] = std::asin(std::clamp(end.normalX, -1.0F, 1.0F));
            }
            continue;
        }
        start = found;
        const CurvePoint& left = points[found];
        const CurvePoint& right = points[found + 1];
        const float span = right.x - left.x;
        // The weight of the left point. Between x = 10 and x = 20, position 12.5 gives 0.75, so
        // depths 100 and 140 mix to 110. An upright segment has no span and takes the right
        // point's values.
        const float fraction = span > 0 ? (right.x - position) / span : 0;
        depths[k] = right.z + fraction * (left.z - right.z);
        // The normal's x part is interpolated, not the angle. The clamp keeps rounding from
        // pushing it past 1, where asin returns NaN.
        angles[k] =
            std::asin(std::clamp(right.normalX + fraction * (left.normalX - right.normalX), -1.0F, 1.0F));
    }
    if (depths.size() >= 3) {
        // Replaces the end samples even where a segment held them: four samples with inner values
        // 6 and 7 get ends of 5 and 8.
        for (std::span<float> values : {depths, angles}) {
            const std::size_t last = values.size() - 1;
            values[0] = 2 * values[1] - values[2];
            values[last] = 2 * values[last - 1] - values[last - 2];
        }
    }
}

} // namespace kaj
