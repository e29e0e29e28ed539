/*
 * Tests ray tracing through a gridded velocity, from the pieces up to a whole fan of rays. Most
 * inputs have a closed-form answer: a quadratic surface, a straight curve, a velocity linear in
 * depth, a flat wavefront. A velocity is sampled onto a RayGrid, its second derivatives are
 * computed once, and both go with a RayShot into traceRay; raytraceShot takes the samples alone
 * and fills a table of times. The two grid arguments of raytraceShot are the same here, so the
 * times lie on the velocity's own nodes.
 */
#include "voklib/kernels/ParaxialRays.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::FloatNear;

namespace {

using namespace kaj;

// Depth runs fastest: node (ix, iz) sits at ix * nz + iz, the layout that the kernels index.
// Coordinates are formed in float and only then widened for the callback.
std::vector<float> Sampled(const RayGrid& grid, double (*value)(double x, double z))
{
    std::vector<float> values(static_cast<std::size_t>(grid.Size()));
    for (int ix = 0; ix < grid.nx; ++ix)
        for (int iz = 0; iz < grid.nz; ++iz)
            values[static_cast<std::size_t>(ix * grid.nz + iz)] =
                static_cast<float>(value(grid.ox + ix * grid.dx, grid.oz + iz * grid.dz));
    return values;
}

double Quadratic(double x, double z)
{
    return 3 + 0.5 * x - 0.25 * z + 0.125 * x * x + 0.0625 * x * z - 0.5 * z * z;
}

} // namespace

TEST(RayGrid, InterpolationIsExactForAQuadraticInsideTheGrid)
{
    // Nodes span x from -1 to 1.5 and z from 2 to 3. The points below stay within x -0.5 to 1 and
    // z 2.25 to 2.75, where the four surrounding nodes are interior ones; next to the border the
    // zero curvature of the outer nodes would spoil the exact match.
    const RayGrid grid = RayGrid::Make(6, -1, 0.5F, 5, 2, 0.25F);
    const std::vector<float> values = Sampled(grid, Quadratic);
    const GridCurvature curvature = gridSecondDerivatives(grid, values);
    EXPECT_EQ(curvature.zz[0], 0); // border nodes
    for (const auto& [x, z] : {std::pair{-0.3F, 2.3F}, {0.1F, 2.55F}, {0.45F, 2.7F}}) {
        const GridSample sample = gridValueAndDerivatives(grid, values, curvature, x, z);
        EXPECT_THAT(sample.v, FloatNear(static_cast<float>(Quadratic(x, z)), 1e-4F));
        EXPECT_THAT(sample.vx, FloatNear(0.5F + 0.25F * x + 0.0625F * z, 1e-4F));
        EXPECT_THAT(sample.vz, FloatNear(-0.25F + 0.0625F * x - z, 1e-4F));
        EXPECT_THAT(sample.vxx, FloatNear(0.25F, 1e-4F));
        EXPECT_THAT(sample.vxz, FloatNear(0.0625F, 1e-4F));
        EXPECT_THAT(sample.vzz, FloatNear(-1, 1e-4F));
    }
}

TEST(RayGrid, AStraightCurveIsResampledEvenlyWithDownwardNormals)
{
    const std::vector<float> x{0, 100}, z{0, 0};
    const ResampledCurve curve = resampleCurve(10, x, z);
    ASSERT_EQ(curve.points.size(), 11U);
    // A request for 10 over a length of 100 gives 11 equal pieces of 9.09 with a point in the
    // middle of each, so the first lies at 4.55 and the last at 95.45.
    EXPECT_FLOAT_EQ(curve.spacing, 100.0F / 11);
    EXPECT_THAT(curve.points.front().x, FloatNear(100.0F / 22, 1e-3F));
    EXPECT_THAT(curve.points.back().x, FloatNear(100 - 100.0F / 22, 1e-3F));
    for (const CurvePoint& point : curve.points) {
        EXPECT_FLOAT_EQ(point.normalX, 0);
        EXPECT_FLOAT_EQ(point.normalZ, 1);
    }

    // A slope of 30 degrees: the depth at each position, and the dip from the vertical.
    const std::vector<float> slopeX{0, 100}, slopeZ{0, static_cast<float>(100 * std::tan(M_PI / 6))};
    const ResampledCurve slope = resampleCurve(1, slopeX, slopeZ);
    std::vector<float> depths(11), dips(11);
    // Positions 0 and 100 lie half a spacing beyond the outermost points, so the first and last of
    // the eleven depths hold only if the slope is extended past them.
    sampleCurveDepthAndAngle(0, 10, slope, depths, dips);
    for (int k = 0; k < 11; ++k) {
        EXPECT_THAT(depths[k], FloatNear(static_cast<float>(10 * k * std::tan(M_PI / 6)), 1e-3F)) << k;
        EXPECT_THAT(dips[k], FloatNear(static_cast<float>(-M_PI / 6), 1e-4F)) << k;
    }
    // Too few samples to extrapolate: the curve's ends hold.
    std::vector<float> two(2, -1), twoDips(2);
    // The two positions are -10 and 110, off either end. The initial -1 makes an unwritten depth
    // fail.
    sampleCurveDepthAndAngle(-10, 120, slope, two, twoDips);
    EXPECT_THAT(two[0], FloatNear(slope.points.front().z, 1e-6F));
    EXPECT_THAT(two[1], FloatNear(slope.points.back().z, 1e-6F));
}

TEST(ParaxialRays, AVerticalRayStaysVerticalAndStopsAtTheGridsEdge)
{
    const RayGrid grid = RayGrid::Make(5, 0, 10, 11, 0, 10);
    // The velocity does not change with x, so nothing can turn a ray that starts straight down; px
    // and x are therefore compared exactly.
    const std::vector<float> velocities = Sampled(grid, [](double, double z) { return 1000 + 2 * z; });
    const RayShot shot{
        .x = 20, .z = 0, .stepCount = 1000, .timeStep = 0.001F, .minAngle = 0, .maxAngle = 1.5F};
    const std::vector<RayPoint> ray =
        traceRay(grid, velocities, gridSecondDerivatives(grid, velocities), shot, 0);
    ASSERT_GT(ray.size(), 10U);
    // The bottom at depth 100 is reached after ln(1.2) / 2 = 0.091 s, about 91 steps. Using up all
    // 1000 steps would mean that the edge did not stop the ray.
    ASSERT_LT(ray.size(), 1000U);
    for (const RayPoint& point : ray) {
        EXPECT_EQ(point.px, 0);
        EXPECT_EQ(point.x, 20);
    }
    EXPECT_LE(ray.back().z, 100);
    // Depth after time t in v = 1000 + 2 z: (1000 / 2)(exp(2 t) - 1).
    const float time = static_cast<float>(ray.size() - 1) * shot.timeStep;
    EXPECT_THAT(ray.back().z, FloatNear(static_cast<float>(500 * std::expm1(2.0 * time)), 1e-3F));

    // A source left of the grid's first column yields no points at all, not even its own.
    const RayShot outside{.x = -5, .z = 0, .stepCount = 10, .timeStep = 0.001F, .maxAngle = 1.5F};
    EXPECT_TRUE(traceRay(grid, velocities, gridSecondDerivatives(grid, velocities), outside, 0).empty());
}

// A fan that is told to give up stops before its next ray; told nothing, it traces all of them and gives the
// same times as a fan without the question.
TEST(ParaxialRays, AFanThatIsToldToGiveUpStopsBeforeItsNextRay)
{
    const RayGrid grid = RayGrid::Make(5, 0, 10, 11, 0, 10);
    const std::vector<float> velocities = Sampled(grid, [](double, double z) { return 1000 + 2 * z; });
    // Angles run from -1 to -1 + 60 / 30 = 1 radian, a fan symmetric about the vertical.
    const RayShot shot{.x = 20,
                       .z = 0,
                       .stepCount = 1000,
                       .timeStep = 0.001F,
                       .rayCount = 61,
                       .firstAngle = -1.0F,
                       .angleStep = 1.0F / 30,
                       .minAngle = 0,
                       .maxAngle = 1.5F,
                       .beamFactor = 0.01F};
    std::vector<float> plain(static_cast<std::size_t>(grid.Size())), asked(plain.size());
    ASSERT_TRUE(raytraceShot(shot, grid, velocities, grid, plain));
    int rays = 0;
    // The count is never below zero, so the answer is always to go on, and the count shows that
    // the question is put once for each of the 61 rays.
    EXPECT_TRUE(raytraceShot(shot, grid, velocities, grid, asked, [&] { return ++rays < 0; }));
    EXPECT_EQ(rays, 61);
    EXPECT_EQ(asked, plain);
    rays = 0;
    // The eleventh question is the first answered with yes, so ten rays are traced and the count
    // stops at 11.
    EXPECT_FALSE(raytraceShot(shot, grid, velocities, grid, asked, [&] { return ++rays > 10; }));
    EXPECT_EQ(rays, 11);
}

TEST(ParaxialRays, TheEikonalFillContinuesAFlatFrontByTheSlowness)
{
    const RayGrid table = RayGrid::Make(4, 0, 10, 4, 0, 5);
    // Only the top node of the four columns gets a front time; the rest start as unreached, apart
    // from the two set below.
    std::vector<float> times(16, UnreachedTime);
    for (int ix = 0; ix < 4; ++ix)
        times[static_cast<std::size_t>(ix * 4)] = 0.5F;
    times[4 * 2 + 3] = 2.0F;  // above the limit and above a filled node: filled
    times[4 * 3 + 3] = 0.75F; // within the limit: kept
    // The kernel takes the slowness squared, here for a velocity of 2000.
    const std::vector<float> slowness(16, 1.0F / (2000.0F * 2000.0F));
    eikonalFillBelowRays(table, times, slowness, 1.0F);
    // One step down adds 5 / 2000 = 0.0025, so a column reads 0.5, 0.5025, 0.505, 0.5075; the 2.0
    // must have become 0.5075. Column 3 is left out because it holds the kept time.
    for (int ix = 0; ix < 3; ++ix)
        for (int iz = 1; iz < 4; ++iz)
            EXPECT_THAT(times[static_cast<std::size_t>(ix * 4 + iz)],
                        FloatNear(0.5F + iz * 5 / 2000.0F, 1e-6F));
    EXPECT_EQ(times[4 * 3 + 3], 0.75F);
}
