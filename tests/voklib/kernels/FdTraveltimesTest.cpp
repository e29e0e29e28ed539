#include "voklib/kernels/FdTraveltimes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using testing::Contains;
using testing::HasSubstr;

namespace kaj {

class FdTraveltimeSolverProbe
{
public:
    using S = FdTraveltimeSolver;
    static int Face(float& t, float tA, float tB, float s1, float s2)
    {
        return S::FaceTransmission(t, tA, tB, s1, s2);
    }
    static int Edge(float& t, float tA, float tB, float s) { return S::EdgeDiffraction(t, tA, tB, s); }
    static int Corner(float& t, float tN, float tA, float tB, float s)
    {
        return S::CornerTransmission(t, tN, tA, tB, s);
    }
    static int Cell(float& t, float tA, float tB, float tD, float tN, float s, int skip)
    {
        return S::CellTransmission(t, tA, tB, tD, tN, s, skip);
    }
    static int EdgeWave(float& t, float from, float s)
    {
        return S::EdgeWave(t, from, s, 2 * s, S::Infinite, 3 * s);
    }
};

} // namespace kaj

namespace {

using kaj::FdTraveltimeSolver;
using Probe = kaj::FdTraveltimeSolverProbe;

struct Grid
{
    int nx, ny, nz;
    std::vector<float> slowness;
    std::vector<float> times;

    Grid(int x, int y, int z, const std::function<float(int, int, int)>& cellSlowness)
        : nx(x), ny(y), nz(z), slowness(static_cast<std::size_t>(x * y * z)),
          times(static_cast<std::size_t>(x * y * z))
    {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    slowness[Index(i, j, k)] = cellSlowness(i, j, k);
    }
    std::size_t Index(int x, int y, int z) const { return static_cast<std::size_t>((x * ny + y) * nz + z); }
    float Time(int x, int y, int z) const { return times[Index(x, y, z)]; }

    int Solve(FdTraveltimeSolver& solver, float fx, float fy, float fz, float tolerance = 0.001F)
    {
        return solver.ComputeTraveltimes(slowness, times, nx, ny, nz, fx, fy, fz, tolerance);
    }
};

/// Seconds along the circular ray of a medium whose velocity grows linearly with depth.
double GradientTime(double v0, double gradient, double distance, double z0, double z1)
{
    return std::acosh(1 + gradient * gradient * distance * distance /
                              (2 * (v0 + gradient * z0) * (v0 + gradient * z1))) /
           gradient;
}

/// In times to cross one mesh.
struct Errors
{
    double largest = 0;
    double mean = 0;
};

template <class Expected>
Errors Compare(const Grid& grid, double meshTime, Expected expected)
{
    Errors errors;
    int count = 0;
    for (int x = 0; x < grid.nx; ++x)
        for (int y = 0; y < grid.ny; ++y)
            for (int z = 0; z < grid.nz; ++z) {
                const auto [want, distance] = expected(x, y, z);
                if (distance < 0)
                    continue;
                const double error = std::abs(grid.Time(x, y, z) - want) / meshTime;
                errors.largest = std::max(errors.largest, error);
                errors.mean += error;
                ++count;
            }
    errors.mean /= count;
    return errors;
}

} // namespace

TEST(FdTraveltimes, OperatorsTimePlaneWavesAndOnlyLowerTimes)
{
    constexpr float Unknown = FdTraveltimeSolver::Infinite;
    const float ulpBelowOne = std::nextafter(1.0F, 0.0F);
    struct Case
    {
        const char* name;
        std::function<int(float&)> apply;
        float before;
        int writes;
        float after;
    };
    const Case cases[] = {
        {"face, level front", [](float& t) { return Probe::Face(t, 1, 1, 0.5F, 0.3F); }, Unknown, 1, 1.3F},
        {"face, too steep", [](float& t) { return Probe::Face(t, 0, 0.71F, 1, 1); }, Unknown, 0, Unknown},
        {"edge diffraction, level front", [](float& t) { return Probe::Edge(t, 1, 1, 0.5F); }, Unknown, 1,
         float(1 + 0.5 * std::sqrt(2.0))},
        {"edge diffraction, too steep", [](float& t) { return Probe::Edge(t, 0, 0.6F, 1); }, Unknown, 0,
         Unknown},
        {"corner, level front", [](float& t) { return Probe::Corner(t, 1, 1, 1, 0.5F); }, Unknown, 1, 1.5F},
        {"cell, level front", [](float& t) { return Probe::Cell(t, 1, 1, 1, 1, 0.5F, 0); }, Unknown, 1, 1.5F},
        {"cell, without the corner form", [](float& t) { return Probe::Cell(t, 1, 1, 1, 1, 0.5F, 1); },
         Unknown, 1, 1.5F},
        {"a later time is kept", [](float& t) { return Probe::Corner(t, 1, 1, 1, 0.5F); }, 1.2F, 0, 1.2F},
        {"edge wave, the fastest cell", [](float& t) { return Probe::EdgeWave(t, 1, 0.25F); }, Unknown, 1,
         1.25F},
        // A relative rule ignores a drop of one unit in the last place; a strict rule does not.
        {"relative rule", [&](float& t) { return Probe::EdgeWave(t, 0, ulpBelowOne); }, 1, 0, 1},
        {"strict rule", [&](float& t) { return Probe::Corner(t, 0, 0, 0, ulpBelowOne); }, 1, 1, ulpBelowOne},
    };
    for (const Case& test : cases) {
        float time = test.before;
        EXPECT_EQ(test.apply(time), test.writes) << test.name;
        EXPECT_FLOAT_EQ(time, test.after) << test.name;
    }
}

TEST(FdTraveltimes, AUniformGridIsTimedAlongStraightRays)
{
    // 20 m meshes at 2000 m/s: 0.01 s a mesh.
    Grid grid(9, 8, 7, [](int, int, int) { return 0.01F; });
    FdTraveltimeSolver solver;
    std::vector<std::string> lines;
    solver.Debug = [&](const std::string& line) { lines.push_back(line); };
    ASSERT_EQ(grid.Solve(solver, 3.5F, 2, 0), 0);
    EXPECT_THAT(lines, Contains("\tPoint source at [3.5,2,0]; Nearest node [4,2,0]."));
    EXPECT_THAT(lines, Contains("\tHomogeneous region: x[0->8] y[0->7] z[0->6]."));
    for (int x = 0; x < grid.nx; ++x)
        for (int z = 0; z < grid.nz; ++z)
            EXPECT_FLOAT_EQ(grid.Time(x, 5, z), 0.01F * std::hypot(std::hypot(x - 3.5F, 3.0F), float(z)));
}

TEST(FdTraveltimes, AConstantVelocityAboveASlowerLayerIsTimedByFiniteDifferences)
{
    // The slower layer below stops the exact box close to the source, so that the nodes above it are
    // timed on a fine grid and then by the operators; no path through the layer is quicker.
    constexpr int n = 16;
    const float s = 0.01F;
    Grid grid(n, n, n, [&](int, int, int z) { return z >= 4 ? 2 * s : s; });
    FdTraveltimeSolver solver;
    std::vector<std::string> lines;
    solver.Debug = [&](const std::string& line) { lines.push_back(line); };
    ASSERT_EQ(grid.Solve(solver, 5, 6, 1), 0);
    // 31 fine nodes on each axis, less 2 (7 - xs) + 1 where the source lies within 7 of the low end.
    EXPECT_THAT(lines, Contains("\tRecursive initialization: level 1"));
    EXPECT_THAT(lines, Contains("\tRediscretized timefield dimensions: 26 28 18"));
    EXPECT_THAT(lines, Contains("\tStarting F.D. computation..."));
    const Errors errors = Compare(grid, s, [&](int x, int y, int z) {
        const double distance = std::sqrt(double((x - 5) * (x - 5) + (y - 6) * (y - 6) + (z - 1) * (z - 1)));
        return std::pair{s * distance, z > 4 ? -1.0 : distance};
    });
    // Measured: 0.12 and 0.032 of the mesh time, the largest a few meshes from the source where the
    // front is most curved; the scheme is exact only for plane fronts.
    EXPECT_LT(errors.largest, 0.15);
    EXPECT_LT(errors.mean, 0.04);
}

TEST(FdTraveltimes, AConstantGradientGivesTheTimesOfCircularRays)
{
    // 10 m meshes, 2000 m/s at the top growing by 1 per metre: 0.5 % a mesh, so nothing is homogeneous.
    constexpr int n = 18;
    constexpr double mesh = 10, v0 = 2000, gradient = 1;
    Grid grid(n, n, n, [&](int, int, int z) { return float(mesh / (v0 + gradient * mesh * (z + 0.5))); });
    FdTraveltimeSolver solver;
    ASSERT_EQ(grid.Solve(solver, 8, 8, 0), 0);
    const Errors errors = Compare(grid, mesh / v0, [&](int x, int y, int z) {
        const double distance = mesh * std::sqrt((x - 8.0) * (x - 8.0) + (y - 8.0) * (y - 8.0) + z * z);
        return std::pair{GradientTime(v0, gradient, distance, 0, mesh * z), distance};
    });
    // Measured: 0.32 and 0.15 of the mesh time at the top. Nothing near the source is homogeneous, so
    // the fine grid starts from a single plane of exact times and the first-order error of the curved
    // front close to the source is carried outward; times straight below the source are exact.
    EXPECT_LT(errors.largest, 0.4);
    EXPECT_LT(errors.mean, 0.2);
    for (int z = 1; z < n; ++z)
        EXPECT_NEAR(grid.Time(8, 8, z), GradientTime(v0, gradient, mesh * z, 0, mesh * z), 1e-5) << z;
}

TEST(FdTraveltimes, AFasterLayerBelowSendsHeadWavesBackUp)
{
    // 4 meshes of slowness 0.02 over slowness 0.01: beyond about 14 meshes the head wave along the
    // interface reaches the surface first, which only the reverse sweeps can bring back up.
    constexpr int nx = 24;
    constexpr float slow = 0.02F, fast = 0.01F;
    Grid grid(nx, 4, 8, [&](int, int, int z) { return z < 4 ? slow : fast; });
    FdTraveltimeSolver solver;
    std::vector<std::string> lines;
    solver.Debug = [&](const std::string& line) { lines.push_back(line); };
    ASSERT_EQ(grid.Solve(solver, 1, 1, 0), 0);
    const double headDelay = 2 * 4 * std::sqrt(1 - (fast / slow) * (fast / slow)) * slow;
    for (int x = 2; x < nx; ++x) {
        const double distance = x - 1;
        const double expected = std::min(distance * slow, distance * fast + headDelay);
        EXPECT_NEAR(grid.Time(x, 1, 0), expected, 0.2 * fast) << x;
    }
    EXPECT_LT(grid.Time(nx - 1, 1, 0), (nx - 2) * slow * 0.9);
    const auto count = [&](const std::string& start) {
        return std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_GT(count("\tReverse#1 from Zside"), 0);
    EXPECT_EQ(count("\tReverse#"), count("\tEnd Reverse#"));
}

TEST(FdTraveltimes, ASourceOnTheLastPlaneOfAnAxisIsTimed)
{
    // The fine grid around the source ends on the source's plane.
    Grid grid(12, 10, 10, [](int, int, int z) { return 0.01F * (1 + 0.05F * float(z)); });
    FdTraveltimeSolver solver;
    ASSERT_EQ(grid.Solve(solver, 11, 4.25F, 3.5F), 0);
    EXPECT_NEAR(grid.Time(11, 4, 3), 0.01F * (1 + 0.05F * 3) * std::hypot(0.25F, 0.5F), 2e-4);
    for (const float time : grid.times)
        EXPECT_LT(time, 1.0F);
}

TEST(FdTraveltimes, RefusesWhatItCannotSolve)
{
    struct Case
    {
        const char* name;
        int nx;
        float badSlowness;
        float tolerance;
        int status;
    };
    const Case cases[] = {
        {"a single plane", 1, 0.01F, 0.001F, -8},
        {"a negative slowness", 5, -0.01F, 0.001F, -7},
        {"an infinite slowness", 5, 1e19F, 0.001F, -6},
        {"an undefined slowness", 5, std::nanf(""), 0.001F, -6},
        {"a tolerance above 1", 5, 0.01F, 1.5F, -5},
    };
    for (const Case& test : cases) {
        Grid grid(test.nx, 5, 5,
                  [&](int x, int, int z) { return x == 0 && z == 2 ? test.badSlowness : 0.01F; });
        FdTraveltimeSolver solver;
        std::vector<int> reported;
        solver.ReportError = [&](int status) { reported.push_back(status); };
        EXPECT_EQ(grid.Solve(solver, 0, 2, 2, test.tolerance), test.status) << test.name;
        EXPECT_EQ(reported, std::vector<int>{test.status}) << test.name;
        EXPECT_THAT(FdTraveltimeSolver::StatusText(test.status), HasSubstr("Time3D")) << test.name;
    }
}

// A solve that is told to give up ends at the next side of its box, also within the fine grid near the
// source, says so, and reports no failure; told nothing, the same solve times every node.
TEST(FdTraveltimes, ASolveThatIsToldToGiveUpEndsAtTheNextSideWithoutAFailure)
{
    constexpr int n = 16;
    Grid grid(n, n, n, [](int, int, int z) { return z >= 4 ? 0.02F : 0.01F; });
    for (const int sidesBefore : {0, 3, 40}) {
        SCOPED_TRACE(sidesBefore);
        FdTraveltimeSolver solver;
        int asked = 0;
        std::vector<int> reported;
        solver.GivesUp = [&] { return asked++ >= sidesBefore; };
        solver.ReportError = [&](int status) { reported.push_back(status); };
        EXPECT_EQ(grid.Solve(solver, 5, 6, 1), FdTraveltimeSolver::GivenUp);
        EXPECT_EQ(asked, sidesBefore + 1);
        EXPECT_TRUE(reported.empty());
    }
    FdTraveltimeSolver solver;
    int asked = 0;
    solver.GivesUp = [&] { return ++asked < 0; };
    ASSERT_EQ(grid.Solve(solver, 5, 6, 1), FdTraveltimeSolver::Success);
    EXPECT_GT(asked, 40);
    EXPECT_TRUE(
        std::ranges::all_of(grid.times, [](float time) { return time < FdTraveltimeSolver::Infinite; }));
}

namespace {

/// Three layers, a thin fast layer under part of the first and a fast block in the second.
float LayersAndAFastBlock(int x, int y, int z)
{
    if (x > 40 && z > 20 && z < 30)
        return 0.004F;
    if (y < 12 && z > 8 && z < 12)
        return 0.003F;
    return z < 14 ? 0.02F : z < 34 ? 0.01F : 0.014F;
}

} // namespace

// Large sides are timed on several threads, in bands of rows and columns that depend on the thread
// count: in a medium of layers and a fast block, whose head waves send the scans and the reverse sweeps
// across the sides, every thread count gives the times of one thread to the bit.
TEST(FdTraveltimes, SidesSharedAmongThreadsGiveTheTimesOfOneThread)
{
    Grid grid(72, 64, 64, LayersAndAFastBlock);
    FdTraveltimeSolver alone;
    ASSERT_EQ(grid.Solve(alone, 30.3F, 17.6F, 0.4F), FdTraveltimeSolver::Success);
    const std::vector<float> expected = grid.times;

    for (const int threads : {2, 3, 4, 7}) {
        SCOPED_TRACE(threads);
        // Every piece on a thread of its own, all at once, so that the bands of a scan wait for each other.
        int shares = 0, scans = 0;
        FdTraveltimeSolver shared;
        shared.Threads = threads;
        shared.Share = [&](int count, int grain, const std::function<void(int, int)>& work) {
            ++shares;
            scans += grain == 1 ? 1 : 0;
            std::vector<std::thread> pieces;
            for (int first = 0; first < count; first += grain)
                pieces.emplace_back(work, first, std::min(first + grain, count));
            for (std::thread& piece : pieces)
                piece.join();
            return true;
        };
        std::ranges::fill(grid.times, 0.0F);
        ASSERT_EQ(grid.Solve(shared, 30.3F, 17.6F, 0.4F), FdTraveltimeSolver::Success);
        EXPECT_GT(shares, 100) << "too few sides were shared to tell";
        EXPECT_GT(scans, 20) << "too few scans were shared to tell";
        const auto differs = std::ranges::mismatch(grid.times, expected);
        EXPECT_EQ(differs.in1, grid.times.end()) << "node " << differs.in1 - grid.times.begin() << ": "
                                                 << *differs.in1 << " against " << *differs.in2;
    }
}

// A shared solve that is given up while the bands of a scan wait for each other ends without a failure,
// also where the piece that a band waits for is passed over.
TEST(FdTraveltimes, ASharedSolveThatIsGivenUpEndsWithoutAFailure)
{
    Grid grid(72, 64, 64, LayersAndAFastBlock);
    int shares = 0;
    std::atomic<bool> givesUp = false;
    FdTraveltimeSolver solver;
    std::vector<int> reported;
    solver.ReportError = [&](int status) { reported.push_back(status); };
    solver.GivesUp = [&] { return givesUp.load(); };
    solver.Threads = 4;
    solver.Share = [&](int count, int grain, const std::function<void(int, int)>& work) {
        // In a scan of some side after the first few, its second band is passed over, as a stop does.
        ++shares;
        std::vector<std::thread> threads;
        bool passedOver = false;
        for (int first = 0; first < count; first += grain) {
            if (shares > 40 && grain == 1 && first == 1) {
                givesUp = passedOver = true;
                continue;
            }
            threads.emplace_back(work, first, std::min(first + grain, count));
        }
        for (std::thread& thread : threads)
            thread.join();
        return !passedOver;
    };
    EXPECT_EQ(grid.Solve(solver, 30.3F, 17.6F, 0.4F), FdTraveltimeSolver::GivenUp);
    EXPECT_TRUE(reported.empty());
}

TEST(FdTraveltimes, AGradientIsTimedAsLateAsAConstantVelocityThatFillsNoExactBox)
{
    // 12.5 m meshes, 2000 m/s at the surface growing by 0.5 per metre: nothing near the source is
    // homogeneous. Beside it, a constant velocity whose cells differ by parts in a million, timed with no
    // tolerance, so that it too starts from the source's cells alone. Both are late between the axes and
    // the diagonals by what the plane-wave operators lose on a curved front, up to about 5 % of the time
    // two or three meshes out (measured 4.9 % for both); the gradient nowhere adds a tenth of a per cent
    // (measured 0.07 %), so that the lateness is the method's, not a slowness read in the wrong cell.
    constexpr int n = 33, source = 16;
    constexpr double mesh = 12.5, v0 = 2000, gradient = 0.5;
    Grid bent(n, n, n, [&](int, int, int z) { return float(mesh / (v0 + gradient * mesh * (z + 0.5))); });
    Grid straight(n, n, n, [&](int x, int y, int z) {
        return float(mesh / v0) * (1 + 1e-6F * float((7 * x + 3 * y + z) % 5));
    });
    FdTraveltimeSolver solver;
    ASSERT_EQ(bent.Solve(solver, source, source, 0), 0);
    ASSERT_EQ(straight.Solve(solver, source, source, 0, 0), 0);
    double bentLate = 0, straightLate = 0, addedLateness = 0;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 1; z < n; ++z) {
                const double distance =
                    mesh *
                    std::sqrt(double((x - source) * (x - source) + (y - source) * (y - source) + z * z));
                const double bentError =
                    bent.Time(x, y, z) / GradientTime(v0, gradient, distance, 0, mesh * z) - 1;
                const double straightError = straight.Time(x, y, z) / (distance / v0) - 1;
                bentLate = std::max(bentLate, bentError);
                straightLate = std::max(straightLate, straightError);
                addedLateness = std::max(addedLateness, bentError - straightError);
            }
    EXPECT_GT(straightLate, 0.02);
    EXPECT_NEAR(bentLate, straightLate, 0.005);
    EXPECT_LT(addedLateness, 0.001);
}
