// First-arrival traveltimes from one source to every node of a table grid, by paraxial ray tracing in a
// smooth 2-D velocity field. A fan of rays is traced by fourth-order Runge-Kutta steps in traveltime
// through the kinematic and dynamic ray equations; around the ray points the time is extrapolated to
// nearby nodes with the paraxial (hyperbolic) formula, and where rays overlap the shortest path wins.
#pragma once

#include "voklib/kernels/RayGrid.h"
#include "voklib/kernels/SharePieces.h"

#include <functional>
#include <span>
#include <vector>

namespace kaj {

/// A node that no ray reached.
inline constexpr float UnreachedTime = 1.0e9F;

struct RayShot
{
    float x = 0; ///< Of the source.
    float z = 0;
    int stepCount = 0; ///< Points of one ray at most, the start included.
    float timeStep = 0;
    int rayCount = 0;
    float firstAngle = 0; ///< Radians from the downward vertical, positive towards +x.
    float angleStep = 0;
    float minAngle = 0; ///< A ray stops when its angle leaves the range, with a margin of 0.01 in cos.
    float maxAngle = 0;
    float beamFactor = 0; ///< Scales the radius within which a ray point sets the nodes.
};

/// One point of a ray: slowness vector, position, the paraxial quantities of a point source, and the
/// velocity with its gradient.
struct RayPoint
{
    float px = 0, pz = 0, x = 0, z = 0, Q = 0, P = 0, v = 0, vx = 0, vz = 0;
};

/// The ray of takeoff angle `angle`, until it leaves the velocity grid or the angle range.
std::vector<RayPoint> traceRay(const RayGrid& grid, std::span<const float> velocities,
                               const GridCurvature& curvature, const RayShot& shot, float angle);

/// Cartesian second derivatives of traveltime at a ray point, and the velocity gradient across the ray
/// relative to the velocity.
struct TraveltimeHessian
{
    float m11 = 0, m12 = 0, m22 = 0, kappa = 0;
};
TraveltimeHessian traveltimeHessian(float P, float Q, float cosine, float sine, float vx, float vz, float v);

/// Fills `times` (the table grid's size) with traveltimes in the unit of the time step; nodes that no
/// ray reached hold UnreachedTime. `givesUp`, where given, is asked before each ray: a yes leaves the
/// times unfinished, and the result is false. `share`, where given, traces the rays of a batch on the
/// pieces that it hands out; the times are the same bytes however it cuts them.
bool raytraceShot(const RayShot& shot, const RayGrid& velocityGrid, std::span<const float> velocities,
                  const RayGrid& tableGrid, std::span<float> times, const std::function<bool()>& givesUp = {},
                  const SharePieces& share = {});

/// Continues the times downward below the reach of the rays, by the eikonal equation: a node above
/// `timeLimit` whose upper neighbour is not gets that neighbour's time plus its share of the slowness.
void eikonalFillBelowRays(const RayGrid& tableGrid, std::span<float> times,
                          std::span<const float> slownessSquared, float timeLimit);

} // namespace kaj
