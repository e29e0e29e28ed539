/*
 * Computes traveltimes from one source by shooting a fan of rays and spreading each ray's times
 * over nearby table nodes. raytraceShot works in batches: traceRay fills one list of points per
 * ray, on the pieces that `share` hands out if it is given, and SpreadRay then walks the lists one
 * after another. While rays are being laid, the time array holds squared times and a parallel
 * array holds the path length behind each of them; a later pass takes the roots.
 * eikonalFillBelowRays is a separate step that works on plain times, not squared ones.
 */
#include "voklib/kernels/ParaxialRays.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace kaj {

namespace {

/// x, z, px, pz, Q, P.
using RayState = std::array<float, 6>;

/// The ray equations with traveltime as the variable.
RayState Derivatives(const GridSample& velocity, const RayState& y)
{
    const float v = velocity.v;
    const float px = y[2], pz = y[3], Q = y[4], P = y[5];
    // The slowness vector has length 1 / v, so v times its parts gives the cosine and sine of the
    // ray's angle from the vertical.
    const float cosine = v * pz, sine = v * px;
    // Second derivative of velocity along (cosine, -sine), the unit vector across the ray. For a
    // vertical ray, only vxx remains.
    const float acrossCurvature =
        velocity.vxx * cosine * cosine - 2 * velocity.vxz * cosine * sine + velocity.vzz * sine * sine;
    return {v * v * px,       v * v * pz, -velocity.vx / v,
            -velocity.vz / v, v * v * P,  -(acrossCurvature / v) * Q};
}

RayState Advanced(const RayState& y, const RayState& slope, float step)
{
    RayState next;
    for (std::size_t i = 0; i < next.size(); ++i)
        next[i] = y[i] + slope[i] * step;
    return next;
}

// Reorders the state: RayPoint begins with the slowness, RayState with the position. `velocity`
// must have been sampled at the position in y.
RayPoint PointOf(const RayState& y, const GridSample& velocity)
{
    return {y[2], y[3], y[0], y[1], y[4], y[5], velocity.v, velocity.vx, velocity.vz};
}

bool IsInside(const RayGrid& grid, float x, float z)
{
    return x >= grid.ox && x <= grid.LastX() && z >= grid.oz && z <= grid.LastZ();
}

} // namespace

// Point k of the result lies k time steps from the source; SpreadRay derives its times from that
// index alone.
std::vector<RayPoint> traceRay(const RayGrid& grid, std::span<const float> velocities,
                               const GridCurvature& curvature, const RayShot& shot, float angle)
{
    const auto sampleAt = [&](float x, float z) {
        return gridValueAndDerivatives(grid, velocities, curvature, x, z);
    };
    std::vector<RayPoint> ray;
    if (shot.stepCount < 1)
        return ray;
    // A ray ends where it leaves the grid or the angles, mostly long before its last step: the points grow
    // with the ray, not with the steps that it is allowed.
    ray.reserve(static_cast<std::size_t>(std::min(shot.stepCount, 1024)));

    // `velocity` is kept in step with y: it serves the stop test, the first slope of the next step
    // and the stored point, so a full step costs four samplings.
    GridSample velocity = sampleAt(shot.x, shot.z);
    // Q = 0 and P = 1 describe a point source: the ray tube has no width at the start and opens
    // from there.
    RayState y{shot.x, shot.z, std::sin(angle) / velocity.v, std::cos(angle) / velocity.v, 0, 1};
    ray.push_back(PointOf(y, velocity));
    // The limits are compared as cosines, so only the size of an angle counts, not its side. With
    // minAngle 0 and maxAngle 60 degrees they become 0.49 and 1.01: a ray at -50 degrees (0.64)
    // goes on, one at 65 degrees (0.42) ends.
    const float lowest = std::cos(shot.maxAngle) - 0.01F;
    const float highest = std::cos(shot.minAngle) + 0.01F;
    const float h = shot.timeStep;
    for (int k = 1; k < shot.stepCount; ++k) {
        const float cosine = velocity.v * y[3];
        // Tests the point pushed last and takes it back if it fails. With a step count above 1, a
        // source outside the grid therefore yields an empty ray, which SpreadRay passes over.
        if (!IsInside(grid, y[0], y[1]) || cosine < lowest || cosine > highest) {
            ray.pop_back();
            break;
        }
        const RayState k1 = Derivatives(velocity, y);
        const RayState y2 = Advanced(y, k1, h / 2);
        const RayState k2 = Derivatives(sampleAt(y2[0], y2[1]), y2);
        const RayState y3 = Advanced(y, k2, h / 2);
        const RayState k3 = Derivatives(sampleAt(y3[0], y3[1]), y3);
        const RayState y4 = Advanced(y, k3, h);
        const RayState k4 = Derivatives(sampleAt(y4[0], y4[1]), y4);
        // All four slopes start from the old y, so y may change only here, after the last of them.
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] += (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]) * h / 6;
        velocity = sampleAt(y[0], y[1]);
        ray.push_back(PointOf(y, velocity));
    }
    return ray;
}

// Rotates the second derivatives from ray axes to x and z. In ray axes they are m across the ray,
// -b mixed and a along it, the last two given by the velocity gradient. Q must not be 0. For a
// vertical ray (cosine 1, sine 0) the result is m11 = m, m12 = -b, m22 = a.
TraveltimeHessian traveltimeHessian(float P, float Q, float cosine, float sine, float vx, float vz, float v)
{
    const float m = P / Q;
    const float a = -(vz * cosine + vx * sine) / (v * v);
    const float b = (vx * cosine - vz * sine) / (v * v);
    return {
        .m11 = m * cosine * cosine - 2 * b * cosine * sine + a * sine * sine,
        .m12 = -b * (cosine * cosine - sine * sine) + (a - m) * cosine * sine,
        .m22 = m * sine * sine + 2 * b * cosine * sine + a * cosine * cosine,
        .kappa = std::abs(b) * v,
    };
}

namespace {

/// Lays the paraxial times of one ray point on the table nodes within `radius` of it, where no shorter
/// path has been before.
void LayFootprint(const RayGrid& table, const RayPoint& point, const TraveltimeHessian& hessian, float time,
                  float path, float radius, std::span<float> squaredTimes, std::span<float> paths)
{
    // Adding 0.9 before truncation rounds up and adding 0.1 rounds down, each with a tolerance of
    // a tenth of an interval: a lower bound of 3.05 still starts at row 3, 3.2 starts at row 4,
    // and an upper bound of 6.95 reaches row 7.
    const int firstRow =
        std::max(0, static_cast<int>(std::trunc((point.x - radius - table.ox) * table.rdx + 0.9F)));
    const int lastRow = std::min(
        table.nx - 1, static_cast<int>(std::trunc((point.x + radius - table.ox) * table.rdx + 0.1F)));
    for (int i = firstRow; i <= lastRow; ++i) {
        const float dx = table.ox + static_cast<float>(i) * table.dx - point.x;
        const float chord = radius * radius - dx * dx;
        // That tolerance can admit a row just outside the circle, where the root below would be
        // NaN.
        if (chord < 0)
            continue;
        const float half = std::sqrt(chord);
        const int firstColumn =
            std::max(0, static_cast<int>(std::trunc((point.z - half - table.oz) * table.rdz + 0.9F)));
        const int lastColumn = std::min(
            table.nz - 1, static_cast<int>(std::trunc((point.z + half - table.oz) * table.rdz + 0.1F)));
        for (int j = firstColumn; j <= lastColumn; ++j) {
            const auto node = static_cast<std::size_t>(i * table.nz + j);
            if (!(path < paths[node]))
                continue;
            paths[node] = path;
            const float dz = table.oz + static_cast<float>(j) * table.dz - point.z;
            const float linear = time + point.px * dx + point.pz * dz;
            // The square of the linear extrapolation plus time times the quadratic term. The sum
            // can turn negative away from the point, so raytraceShot clamps it before taking the
            // root.
            squaredTimes[node] = linear * linear + time * (hessian.m11 * dx * dx + 2 * hessian.m12 * dx * dz +
                                                           hessian.m22 * dz * dz);
        }
    }
}

void SpreadRay(const RayShot& shot, const RayGrid& table, const std::vector<RayPoint>& ray,
               std::span<float> squaredTimes, std::span<float> paths)
{
    float path = 0;
    float radius = 0;
    float lastX = shot.x, lastZ = shot.z;
    const std::size_t count = ray.size();
    for (std::size_t k = 1; k < count; ++k) {
        const RayPoint& point = ray[k];
        // Trapezoid rule for the length since the previous point. It comes before the skips below,
        // because points that lay no footprint add to the path too.
        path += (point.v + ray[k - 1].v) * shot.timeStep / 2;
        const float fromLast = (point.x - lastX) * (point.x - lastX) + (point.z - lastZ) * (point.z - lastZ);
        if (fromLast < radius * radius && k != count - 1)
            continue;
        if (!IsInside(table, point.x, point.z))
            continue;
        lastX = point.x;
        lastZ = point.z;
        // traveltimeHessian divides by Q. The zero radius keeps the next point from being skipped
        // as too close.
        if (point.Q == 0) {
            radius = 0;
            continue;
        }
        const float time = static_cast<float>(k) * shot.timeStep;
        const TraveltimeHessian hessian = traveltimeHessian(point.P, point.Q, point.v * point.pz,
                                                            point.v * point.px, point.vx, point.vz, point.v);
        // The inner root is the Frobenius norm of the Hessian, m12 counting twice: the more
        // sharply the wavefront bends, the smaller the radius.
        radius = std::sqrt(
            time * shot.beamFactor /
            std::sqrt(hessian.m11 * hessian.m11 + hessian.m22 * hessian.m22 + 2 * hessian.m12 * hessian.m12));
        // Keeps the relative change of velocity across the radius to about a tenth: a kappa of
        // 0.002 caps it at 50.
        if (radius * hessian.kappa > 0.1F)
            radius = 0.1F / hessian.kappa;
        if (radius > 0.1F * path)
            radius = 0.1F * path;
        LayFootprint(table, point, hessian, time, path, radius, squaredTimes, paths);
    }
}

} // namespace

bool raytraceShot(const RayShot& shot, const RayGrid& velocityGrid, std::span<const float> velocities,
                  const RayGrid& tableGrid, std::span<float> times, const std::function<bool()>& givesUp,
                  const SharePieces& share)
{
    const GridCurvature curvature = gridSecondDerivatives(velocityGrid, velocities);
    std::ranges::fill(times, UnreachedTime);
    std::vector<float> paths(times.size(), UnreachedTime);

    // The rays of a batch are traced apart, each on its own, and then laid on the nodes in their order,
    // where the first of equally short paths wins: the times do not depend on who traced which ray.
    constexpr int Batch = 256, RaysAPiece = 4;
    // The angles are summed here, in one run, so that their rounding does not depend on how a
    // batch is cut.
    std::vector<float> angles(static_cast<std::size_t>(std::max(shot.rayCount, 0)));
    float angle = shot.firstAngle;
    for (float& each : angles) {
        each = angle;
        angle += shot.angleStep;
    }
    std::vector<std::vector<RayPoint>> rays(static_cast<std::size_t>(std::clamp(shot.rayCount, 0, Batch)));
    // Pieces may set this from several threads. A piece that returns early has still run as far as
    // `share` can tell, so the flag is checked on its own.
    std::atomic<bool> givenUp = false;
    for (int first = 0; first < shot.rayCount; first += Batch) {
        const int count = std::min(Batch, shot.rayCount - first);
        const auto trace = [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                if (givesUp && givesUp()) {
                    givenUp = true;
                    return;
                }
                rays[static_cast<std::size_t>(r)] = traceRay(velocityGrid, velocities, curvature, shot,
                                                             angles[static_cast<std::size_t>(first + r)]);
            }
        };
        // Without `share` the whole batch runs here as one piece, and the comma expression yields
        // false so that the function goes on.
        if (share ? !share(count, RaysAPiece, trace) : (trace(0, count), false))
            return false;
        if (givenUp)
            return false;
        for (int r = 0; r < count; ++r)
            SpreadRay(shot, tableGrid, rays[static_cast<std::size_t>(r)], times, paths);
    }

    for (std::size_t node = 0; node < times.size(); ++node)
        if (paths[node] < UnreachedTime)
            times[node] = std::sqrt(std::max(times[node], 0.0F));

    // Next to the source, where footprints shrink to nothing, the straight-ray time.
    const float sourceVelocity =
        gridValueAndDerivatives(velocityGrid, velocities, curvature, shot.x, shot.z).v;
    const float u = (shot.x - tableGrid.ox) / tableGrid.dx;
    const float w = (shot.z - tableGrid.oz) / tableGrid.dz;
    // For u = 10.3 and w = 5.3 the window covers rows 8 to 12 and columns 4 to 6, cut off at the
    // table's borders.
    const int lastRow = std::min(tableGrid.nx - 1, static_cast<int>(std::trunc(u + 2.5F)));
    const int lastColumn = std::min(tableGrid.nz - 1, static_cast<int>(std::trunc(w + 1.5F)));
    for (int i = std::max(0, static_cast<int>(std::trunc(u - 1.5F))); i <= lastRow; ++i) {
        for (int j = std::max(0, static_cast<int>(std::trunc(w - 0.5F))); j <= lastColumn; ++j) {
            float& time = times[static_cast<std::size_t>(i * tableGrid.nz + j)];
            if (time > 999) {
                const float dx = tableGrid.ox + static_cast<float>(i) * tableGrid.dx - shot.x;
                const float dz = tableGrid.oz + static_cast<float>(j) * tableGrid.dz - shot.z;
                time = std::hypot(dx, dz) / sourceVelocity;
            }
        }
    }
    return true;
}

void eikonalFillBelowRays(const RayGrid& tableGrid, std::span<float> times,
                          std::span<const float> slownessSquared, float timeLimit)
{
    const int nx = tableGrid.nx;
    const int nz = tableGrid.nz;
    const auto at = [nz](int i, int j) { return static_cast<std::size_t>(i * nz + j); };
    std::vector<float> above(static_cast<std::size_t>(nx));
    for (int i = 0; i < nx; ++i)
        above[static_cast<std::size_t>(i)] = times[at(i, 0)];
    const float dxSquared = tableGrid.dx * tableGrid.dx;
    for (int j = 1; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            float& time = times[at(i, j)];
            const float upper = above[static_cast<std::size_t>(i)];
            if (!(time > timeLimit && upper <= timeLimit))
                continue;
            const float left = i > 0 ? above[static_cast<std::size_t>(i - 1)] : 0;
            const float right = i < nx - 1 ? above[static_cast<std::size_t>(i + 1)] : 0;
            // The smallest squared lateral difference, from the left, the right or half the span
            // of both. With left 1.0, upper 1.1 and right 1.3 the candidates are 0.01, 0.04 and
            // 0.0225, so 0.01 is taken.
            const float gradient =
                std::min({(left - upper) * (left - upper), (right - upper) * (right - upper),
                          (left - right) * (left - right) / 4});
            // Squared slowness, averaged over the two depths, less the squared lateral slope
            // leaves the squared vertical slope. If that is negative there is no real solution and
            // the node keeps its time.
            const float w =
                (slownessSquared[at(i, j - 1)] + slownessSquared[at(i, j)]) / 2 - gradient / dxSquared;
            if (w >= 0)
                time = upper + tableGrid.dz * std::sqrt(w);
        }
        // The next depth must see the times just filled, so that the fill can continue downward
        // from them.
        for (int i = 0; i < nx; ++i)
            above[static_cast<std::size_t>(i)] = times[at(i, j)];
    }
}

} // namespace kaj
