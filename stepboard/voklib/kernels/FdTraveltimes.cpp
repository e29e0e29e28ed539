/*
 * Computes the first-arrival times of a point source at the nodes of a 3-D grid of
 * constant-slowness cells. ComputeTraveltimes readies the grids, times a box of nodes around the
 * source and pushes the box's sides outward plane by plane to the grid's edges. Each new plane is
 * timed from the plane behind it, then by scans within itself; where a wave has run along it, the
 * planes behind are timed again. The stencils replace a time only by an earlier one, so times must
 * start as Infinite. The box, scan requests and side flags are shared members, so one solver runs
 * one computation at a time.
 */
#include "voklib/kernels/FdTraveltimes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <numeric>
#include <thread>

namespace kaj {

namespace {

constexpr double Sqrt2 = 1.4142135623730951;
constexpr double Sqrt3 = 1.732050807568877;
constexpr int FineHalfWidth = 7; ///< Coarse nodes on each side of the source in the fine solve.
// The fine grid at full size: 7 coarse intervals on each side of the source node make 28
// half-intervals and 29 nodes, and one more half-interval at each end makes 31.
constexpr int FineCount = 31;
/// Grids smaller than this are made ready on one thread.
constexpr std::size_t SharedGridNodes = 1 << 18;

double Wide(float value) { return static_cast<double>(value); }

/// Relative rule: the drop must exceed a few units in the last place of the current time.
int AcceptRelative(float& target, float candidate)
{
    // With a target of 1.0, a candidate two float steps lower (1.19e-7) is refused and one three
    // steps lower (1.79e-7) is taken. The edge and face waves whose gains request new scans in
    // ScanBlock go through this rule, so gains of rounding size cannot keep the scans going. A NaN
    // candidate fails the comparison and is refused.
    if (Wide(target - candidate) > Wide(target) * 1.2e-7) {
        target = candidate;
        return 1;
    }
    return 0;
}

// Takes any gain, however small. None of the operators that use it makes ScanBlock request another
// scan, but their gains do count in the totals that keep a reverse pass going. A NaN candidate is
// refused here too.
int AcceptStrict(float& target, float candidate)
{
    if (target > candidate) {
        target = candidate;
        return 1;
    }
    return 0;
}

template <class... Values>
std::string Format(const char* pattern, Values... values)
{
    // snprintf cuts a longer line to 199 characters and still terminates it.
    char line[200];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

} // namespace

// A status without a text here, Success and GivenUp among them, gives an empty string.
std::string FdTraveltimeSolver::StatusText(int status)
{
    switch (status) {
    case OutOfMemory: return "   Time3D: Not enough virtual memory (malloc failed).";
    case RecursiveInitFailed: return "   Time3D: Recursive init failed.";
    case IllegalTolerance: return "   Time3D: [Init] Illegal tolerance on inhomogeneity.";
    case InfiniteSlowness: return "   Time3D: Illegal ('infinite') value(s) in array hs.";
    case NegativeSlowness: return "   Time3D: Non-physical negative value(s) in array hs.";
    case DimensionTooSmall: return "   Time3D: a dimension (nx,ny,nz) is too small or negative.";
    default: return {};
    }
}

// Called outside the shared pieces of work, so Debug runs on the thread that called
// ComputeTraveltimes.
void FdTraveltimeSolver::Log(const std::string& line) const
{
    if (Debug)
        Debug(line);
}

// ---- Operators ---------------------------------------------------------------------------------------

int FdTraveltimeSolver::EdgeWave(float& target, float from, float s1, float s2, float s3, float s4)
{
    // The wave runs one interval along a grid edge at the speed of the fastest of the four cells
    // around it, which makes it a head wave when that cell is not the one the wave came through.
    // Cells outside the grid count as infinite and so lose the minimum.
    return AcceptRelative(target, from + std::min({s1, s2, s3, s4}));
}

// A straight path of length sqrt(2) across a cell face, at the lower slowness of the two cells
// that share the face.
int FdTraveltimeSolver::FaceDiagonalWave(float& target, float from, float s1, float s2)
{
    return AcceptRelative(target, static_cast<float>(Wide(std::min(s1, s2)) * Sqrt2 + Wide(from)));
}

// A straight path of length sqrt(3) from one corner of a cell to the opposite one.
int FdTraveltimeSolver::CellDiagonalWave(float& target, float from, float s)
{
    return AcceptStrict(target, static_cast<float>(Wide(s) * Sqrt3 + Wide(from)));
}

// A plane wave crosses a cell face from the edge A-B to the target, which lies one interval from B
// at a right angle to that edge. The slope along the edge is a = tB - tA, so the slope across it
// is sqrt(s^2 - a^2). With s = 1, tA = 10 and tB = 10.6 the target gets 10.6 + 0.8 = 11.4.
int FdTraveltimeSolver::FaceTransmission(float& target, float tA, float tB, float s1, float s2)
{
    const float a = tB - tA;
    const float e = target - tB;
    if (a < 0 || e < 0)
        return 0;
    const float s = std::min(s1, s2);
    const float x = s * s - a * a;
    // The ray to the target must cross the edge between A and B, which holds for 0 <= a <= s /
    // sqrt(2). At a = 0 it comes straight from B; at the upper limit it is the face diagonal from
    // A.
    if (Wide(s) / Sqrt2 < Wide(a))
        return 0;
    // The candidate would be later than the present time, so the square root is saved.
    if (e * e < x)
        return 0;
    return AcceptRelative(target, std::sqrt(x) + tB);
}

// A wave that runs along the edge A-B sheds a conical wave to the target, which lies a face
// diagonal away from B in the plane at right angles to the edge. With s = 3, tA = 20 and tB = 21
// the target gets 21 + sqrt(2) * sqrt(8) = 25. At the limit a = s / sqrt(3) the path becomes the
// cell diagonal from A.
int FdTraveltimeSolver::EdgeDiffraction(float& target, float tA, float tB, float s)
{
    const float a = tB - tA;
    const float e = target - tB;
    if (a < 0 || e < 0)
        return 0;
    const float x = s * s - a * a;
    if (Wide(s) / Sqrt3 < Wide(a))
        return 0;
    if (Wide(e * e) < 2 * Wide(x))
        return 0;
    return AcceptStrict(target, static_cast<float>(Wide(std::sqrt(x)) * Sqrt2 + Wide(tB)));
}

// A plane wave through the triangle N, A, B, where N is one interval straight behind the target
// and A and B are N's neighbours in the same face. Both slopes must rise towards N, and the ray
// must pass through the triangle, which the bound on a^2 + b^2 + ab tests. With s = 7, a = 2, b =
// 3 and tN = 50: 4 + 9 + 6 = 19 is within 24.5, and the target gets 50 + sqrt(49 - 13) = 56.
int FdTraveltimeSolver::CornerTransmission(float& target, float tN, float tA, float tB, float s)
{
    const float a = tN - tA;
    const float b = tN - tB;
    const float e = target - tN;
    if (e < 0 || a < 0 || b < 0)
        return 0;
    const float q = b * b + a * a;
    if (Wide(b * a + q) > Wide(s * s) * 0.5)
        return 0;
    const float x = s * s - q;
    if (!(e * e > x))
        return 0;
    return AcceptStrict(target, std::sqrt(x) + tN);
}

// Plane waves through the four triangles of one cell face. A is the corner diagonally opposite N,
// B and D are the other two, and the target lies one interval from N off the face. Each triangle
// has its own validity range, so that a ray is used just where it crosses that triangle. Returns
// the number of times the target was lowered, 0 to 2.
int FdTraveltimeSolver::CellTransmission(float& target, float tA, float tB, float tD, float tN, float s,
                                         int skipCornerForm)
{
    const float a = tB - tA;
    const float b = tD - tA;
    const float a2 = a * a, b2 = b * b, s2 = s * s;
    int writes = 0;

    // From A, B and D.
    if (a >= 0 && b >= 0 && Wide(b2 + a2 + b * a) >= Wide(s2) * 0.5 && Wide(s2) >= 2 * Wide(a2) + Wide(b2) &&
        Wide(s2) >= 2 * Wide(b2) + Wide(a2)) {
        // The wave is plane over A, B and D, so the time it would have at N is tB + tD - tA, and
        // the recorded tN is not used. With s = 9, tA = 100 and tB = tD = 104, the extrapolated
        // time at N is 108 and the target gets 108 + sqrt(81 - 16 - 16) = 115.
        const float g = ((target - tD) - tB) + tA;
        if (g >= 0) {
            const float x = (s2 - a2) - b2;
            if (g * g > x)
                writes += AcceptStrict(target, std::sqrt(x) + ((tB + tD) - tA));
        }
    }

    // From the two edges that meet at N.
    const float e = target - tN;
    if (e < 0)
        return writes;
    const float c = tN - tB;
    const float d = tN - tD;
    const float c2 = c * c, d2 = d * d;
    // Squared slopes off the face for three triangles: r1 through A, B and N, r2 through B, N and
    // D, r3 through A, D and N. The smallest gives the earliest arrival. r2 is
    // CornerTransmission's formula, and TimeRows skips it because the node N makes that proposal
    // itself when its turn comes.
    float r1 = Infinite, r2 = Infinite, r3 = Infinite;
    if (a >= 0 && c >= a && Wide(s2) >= 2 * Wide(c2) + Wide(a2))
        r1 = (s2 - a2) - c2;
    if (skipCornerForm == 0 && d >= 0 && c >= 0 && Wide(s2) * 0.5 >= Wide(c2 + d2 + c * d))
        r2 = (s2 - d2) - c2;
    if (b >= 0 && d >= b && Wide(s2) >= 2 * Wide(d2) + Wide(b2))
        r3 = (s2 - d2) - b2;
    const float r = std::min({r1, r2, r3});
    if (e * e > r)
        writes += AcceptStrict(target, std::sqrt(r) + tN);
    return writes;
}

// ---- Entry, grids and the source -------------------------------------------------------------------

int FdTraveltimeSolver::ComputeTraveltimes(std::span<const float> slowness, std::span<float> times, int nx,
                                           int ny, int nz, float fx, float fy, float fz, float tolerance)
{
    // The source position is in grid intervals, counted from node 0 of each axis, and slownesses
    // are therefore times per interval. The times go straight into the caller's storage, which
    // holds a partly timed grid when the run ends early.
    m_nx = nx;
    m_ny = ny;
    m_nz = nz;
    m_source[X] = fx;
    m_source[Y] = fy;
    m_source[Z] = fz;
    m_tolerance = tolerance;
    m_times = times;
    // Reset here so that a solver whose last run was given up can be used again. m_level is left
    // alone, since InitializeRecursively sets it before it calls the fine solver.
    m_reverseLevel = 0;
    m_givenUp = false;

    int status = Success;
    try {
        status = PrepareGrids(slowness);
        if (status == Success)
            status = PropagateFromSource(InitializeSource());
    } catch (const std::bad_alloc&) {
        // Catches a failed allocation at any step on this thread: the slowness copy, the fine
        // grids or the tables of the shared pieces.
        status = OutOfMemory;
    }
    // At the top level m_slowness views this storage, so nothing may read slownesses after this
    // line.
    m_ownSlowness.reset();
    m_sideFlags = {};
    // Giving up is the caller's own wish and is returned without a report.
    if (status != Success && status != GivenUp && ReportError)
        ReportError(status);
    return status;
}

// Each axis needs two nodes to hold one cell. Nodes are stored with z fastest and x slowest, and
// the slowness at a node's index belongs to the cell that has the node as its low corner.
int FdTraveltimeSolver::PrepareGrids(std::span<const float> slowness)
{
    if (m_nx < 2 || m_ny < 2 || m_nz < 2)
        return DimensionTooSmall;
    m_last[X] = m_nx - 1;
    m_last[Y] = m_ny - 1;
    m_last[Z] = m_nz - 1;
    const std::size_t nodes =
        static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny) * static_cast<std::size_t>(m_nz);
    if (slowness.size() < nodes || m_times.size() < nodes)
        return DimensionTooSmall;
    int counts[] = {m_nx, m_ny, m_nz};
    std::ranges::sort(counts);
    // One table serves the sides of all three axes, so it takes the product of the two largest
    // counts. For 100 x 40 x 60 nodes that is 6000, enough for the sides of 2400, 6000 and 4000
    // nodes.
    m_sideFlags.assign(static_cast<std::size_t>(counts[1]) * static_cast<std::size_t>(counts[2]), 0);
    // The fine solver works directly on the arrays that InitializeRecursively made: their times
    // are already Infinite, and their slownesses are halves of values checked at the top level.
    if (m_level > 0) {
        m_slowness = slowness;
        return Success;
    }

    // The storage starts uninitialized. Each piece copies its own planes before it checks them and
    // reads no others, so pieces can run in any order.
    m_ownSlowness.reset(new float[nodes]);
    m_slowness = std::span<const float>(m_ownSlowness.get(), nodes);
    // Plane by plane along x: the times unknown, the slowness copied with the cells of the last planes,
    // which lie outside the grid, infinite, and the first unfit slowness in the nodes' order.
    const auto prepare = [&](int firstX, int endX) {
        const auto plane = static_cast<std::size_t>(m_ny) * static_cast<std::size_t>(m_nz);
        for (int x = firstX; x < endX; ++x) {
            const std::size_t start = static_cast<std::size_t>(x) * plane;
            std::fill_n(m_times.begin() + static_cast<std::ptrdiff_t>(start), plane, Infinite);
            float* own = m_ownSlowness.get() + start;
            std::copy_n(slowness.begin() + static_cast<std::ptrdiff_t>(start), plane, own);
            if (x == m_last[X]) {
                std::fill_n(own, plane, Infinite);
                continue;
            }
            std::fill_n(own + static_cast<std::ptrdiff_t>(m_last[Y]) * m_nz, m_nz, Infinite);
            for (int y = 0; y < m_last[Y]; ++y)
                own[static_cast<std::ptrdiff_t>(y) * m_nz + m_last[Z]] = Infinite;
        }
        for (int x = firstX; x < std::min(endX, m_last[X]); ++x)
            for (int y = 0; y < m_last[Y]; ++y)
                for (int z = 0; z < m_last[Z]; ++z) {
                    const float s = Slowness(x, y, z);
                    if (s < 0)
                        return NegativeSlowness;
                    // Written as a negation so that a NaN, which also passes the test for negative
                    // values, is rejected here.
                    if (!(Wide(s) <= 4.99e18))
                        return InfiniteSlowness;
                }
        return Success;
    };
    if (!Share || Threads < 2 || nodes < SharedGridNodes)
        return prepare(0, m_nx);
    // About four pieces a thread. With 1000 planes and 8 threads the grain is 31 planes and there
    // are 33 pieces. Share must start each piece at a multiple of the grain, since first / grain
    // picks its status slot.
    const int grain = std::max(1, m_nx / (4 * Threads));
    std::vector<int> statuses(static_cast<std::size_t>((m_nx + grain - 1) / grain), Success);
    if (!SharePiecesOf(m_nx, grain, [&](int first, int end) {
            statuses[static_cast<std::size_t>(first / grain)] = prepare(first, end);
        }))
        return GivenUp;
    // Taking the first bad piece in x order gives the same status as a single thread would,
    // whichever piece finished first.
    const auto unfit = std::ranges::find_if(statuses, [](int status) { return status != Success; });
    return unfit == statuses.end() ? Success : *unfit;
}

int FdTraveltimeSolver::InitializeSource()
{
    int cell[3];
    bool atNode = true;
    for (int axis = X; axis <= Z; ++axis) {
        // Rounds to the nearest node, halves upwards: 4.5 gives 5. The source counts as lying at a
        // node only when all three coordinates match exactly.
        m_node[axis] = static_cast<int>(std::floor(Wide(m_source[axis]) + 0.5));
        atNode = atNode && m_source[axis] == static_cast<float>(m_node[axis]);
    }
    m_sourceAtNode = atNode;
    if (atNode) {
        Log(Format("\tPoint source at node [%d,%d,%d].", m_node[X], m_node[Y], m_node[Z]));
        for (int axis = X; axis <= Z; ++axis)
            cell[axis] = m_node[axis] == m_last[axis] ? m_node[axis] - 1 : m_node[axis];
    } else {
        Log(Format("\tPoint source at [%g,%g,%g]; Nearest node [%d,%d,%d].", Wide(m_source[X]),
                   Wide(m_source[Y]), Wide(m_source[Z]), m_node[X], m_node[Y], m_node[Z]));
        for (int axis = X; axis <= Z; ++axis) {
            const int node = m_node[axis];
            // The cell that holds the source. At 4.3 the nearest node is 4 and the cell is 4; at
            // 4.6 the node is 5, past the source, and the cell is again 4. A source on the last
            // plane takes the cell before it, as no cell starts there.
            cell[axis] = node == m_last[axis] || static_cast<float>(node) > m_source[axis] ? node - 1 : node;
        }
    }

    const float s0 = Slowness(cell[X], cell[Y], cell[Z]);
    if (m_tolerance < 0 || m_tolerance > 1)
        return IllegalTolerance;
    GrowHomogeneousBox(s0, cell);

    // Trimming can push the box off the source: for a source at 4.3 whose low side stopped at
    // once, the box starts at node 5. The source's own cell then takes its place, so the box
    // contains the source from here on.
    const bool outside = std::ranges::any_of(std::array{X, Y, Z}, [&](int axis) {
        return static_cast<float>(m_box[axis][0]) > m_source[axis] ||
               m_source[axis] > static_cast<float>(m_box[axis][1]);
    });
    if (outside)
        for (int axis = X; axis <= Z; ++axis)
            m_box[axis][0] = cell[axis], m_box[axis][1] = cell[axis] + 1;

    // The stencils assume plane waves, which is poorest close to the source where the wavefronts
    // curve most. If the uniform box ends less than 7 nodes from the source, short of the grid's
    // edge, a finer grid times the neighbourhood instead. Only the top level does this, so the
    // recursion is one level deep.
    if (m_level == 0) {
        const bool closeSide = std::ranges::any_of(std::array{X, Y, Z}, [&](int axis) {
            return (m_node[axis] - m_box[axis][0] < FineHalfWidth && m_box[axis][0] != 0) ||
                   (m_box[axis][1] - m_node[axis] < FineHalfWidth && m_box[axis][1] != m_last[axis]);
        });
        if (closeSide) {
            const int status = InitializeRecursively();
            if (status != Success)
                return status;
            for (int axis = X; axis <= Z; ++axis) {
                // The nodes that the fine solve has filled: 7 on each side of the source node, cut
                // at the grid's edges. Propagation takes every node of the box as timed.
                m_box[axis][0] = std::max(m_node[axis] - FineHalfWidth, 0);
                m_box[axis][1] = std::min(m_node[axis] + FineHalfWidth, m_last[axis]);
            }
            return Success;
        }
    }

    const auto& [bx, by, bz] = m_box;
    // The box contains the source, so no side length is negative and the product is 1 only for a
    // single cell. That cell may have faster neighbours, whose head waves InitializeNearSource
    // adds. In a larger box the slowness is uniform within the tolerance and the straight ray is
    // enough.
    if ((bx[1] - bx[0]) * (by[1] - by[0]) * (bz[1] - bz[0]) == 1) {
        InitializeNearSource();
    } else {
        for (int x = bx[0]; x <= bx[1]; ++x)
            for (int y = by[0]; y <= by[1]; ++y)
                for (int z = bz[0]; z <= bz[1]; ++z) {
                    const float ddx = static_cast<float>(x) - m_source[X];
                    const float ddy = static_cast<float>(y) - m_source[Y];
                    const float ddz = static_cast<float>(z) - m_source[Z];
                    Time(x, y, z) = s0 * std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz);
                }
    }
    Log(Format("\tHomogeneous region: x[%d->%d] y[%d->%d] z[%d->%d].", bx[0], bx[1], by[0], by[1], bz[0],
               bz[1]));
    return Success;
}

// Grows the box of cells around the source cell while its cells keep the source cell's slowness; then
// turns it into a box of nodes, without the last layer of each side that met a different cell.
void FdTraveltimeSolver::GrowHomogeneousBox(float s0, const int cell[3])
{
    for (int axis = X; axis <= Z; ++axis)
        m_box[axis][0] = m_box[axis][1] = cell[axis];
    // The tolerance is a fraction of the source cell's slowness: 0.01 with a slowness of 0.5
    // accepts cells from about 0.495 to 0.505.
    const float threshold = m_tolerance * s0;
    bool stopped[3][2] = {};

    // Checks just the one layer of cells that the moved side has added, over the box's present
    // extent on the other two axes. The rest was checked when it was added, so the whole box stays
    // uniform.
    const auto layerDiffers = [&](int axis, int plane) {
        int low[3], high[3];
        for (int other = X; other <= Z; ++other)
            low[other] = m_box[other][0], high[other] = m_box[other][1];
        low[axis] = high[axis] = plane;
        for (int x = low[X]; x <= high[X]; ++x)
            for (int y = low[Y]; y <= high[Y]; ++y)
                for (int z = low[Z]; z <= high[Z]; ++z)
                    if (std::abs(Slowness(x, y, z) - s0) > threshold)
                        return true;
        return false;
    };

    for (;;) {
        bool moved = false, anyStopped = false;
        for (int end = 0; end < 2; ++end)
            for (int axis = X; axis <= Z; ++axis) {
                if (stopped[axis][end])
                    continue;
                int& bound = m_box[axis][end];
                const bool canMove = end == 0 ? bound > 0 : bound < m_last[axis] - 1;
                if (!canMove)
                    continue;
                const int step = end == 0 ? -1 : 1;
                bound += step;
                if (layerDiffers(axis, bound)) {
                    bound -= step;
                    stopped[axis][end] = true;
                    anyStopped = true;
                } else {
                    moved = true;
                }
            }
        // A round tries all six sides. The growth ends after the first round in which a side met a
        // different cell, even if other sides could still move, or when every side is at the
        // grid's edge.
        if (!moved || anyStopped)
            break;
    }

    for (int axis = X; axis <= Z; ++axis) {
        // Cells 3 to 8 have the nodes 3 to 9. If the low side stopped at a different cell, node 3
        // lies on that cell's face and a head wave could reach it before the direct wave, so the
        // box becomes 4 to 9.
        ++m_box[axis][1];
        if (stopped[axis][0])
            ++m_box[axis][0];
        if (stopped[axis][1])
            --m_box[axis][1];
    }
}

void FdTraveltimeSolver::InitializeNearSource()
{
    // A source at a node is a corner of up to eight cells, and each is started with the source at
    // its own corner: for a = 1 the cell is the one below, with the source at offset 1. Nodes
    // shared by cells keep the earliest time, so the order does not matter. Times set outside the
    // one-cell box stay valid, since later steps can only lower them.
    if (m_sourceAtNode) {
        const auto [xs, ys, zs] = m_node;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int c = 0; c < 2; ++c)
                    if (xs - a >= 0 && xs - a < m_last[X] && ys - b >= 0 && ys - b < m_last[Y] &&
                        zs - c >= 0 && zs - c < m_last[Z])
                        InitializeCell(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                                       xs - a, ys - b, zs - c);
        return;
    }
    int cell[3];
    bool onPlane[3];
    for (int axis = X; axis <= Z; ++axis) {
        const int node = m_node[axis];
        cell[axis] = static_cast<float>(node) > m_source[axis] ? node - 1 : node;
        onPlane[axis] = m_source[axis] == static_cast<float>(node);
    }
    // The source's own cell, and those across each node plane that it lies on.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c) {
                const int across[3] = {a, b, c};
                int at[3];
                float offset[3];
                bool wanted = true;
                for (int axis = X; axis <= Z; ++axis) {
                    if (across[axis] && !onPlane[axis])
                        wanted = false;
                    at[axis] = cell[axis] - across[axis];
                    // Seen from a cell across a node plane, the source lies on its high side,
                    // hence the offset of 1. In the source's own cell it is the distance from the
                    // low side.
                    offset[axis] = across[axis] ? 1.0F : m_source[axis] - static_cast<float>(cell[axis]);
                    if (at[axis] < 0)
                        wanted = false;
                }
                if (wanted)
                    InitializeCell(offset[X], offset[Y], offset[Z], at[X], at[Y], at[Z]);
            }
}

// The direct wave to the corners of the cell, and head waves along its faces and edges where a
// neighbouring cell is faster. A node beyond the grid (of a cell on its last plane) gets nothing.
void FdTraveltimeSolver::InitializeCell(float ox, float oy, float oz, int cx, int cy, int cz)
{
    // The offsets give the source's position within the cell, from 0 at its low side to 1 at its
    // high side on each axis.
    const int c[3] = {cx, cy, cz};
    const float offset[3] = {ox, oy, oz};
    const float s0 = Slowness(cx, cy, cz);
    const auto lower = [&](const int node[3], float candidate) {
        for (int axis = X; axis <= Z; ++axis)
            if (node[axis] < 0 || node[axis] > m_last[axis])
                return;
        float& time = Time(node[X], node[Y], node[Z]);
        time = std::min(time, candidate);
    };
    /// Along an axis, from the source to the cell's low (0) or high (1) side.
    const auto distance = [&](int axis, int side) { return side == 0 ? offset[axis] : 1 - offset[axis]; };
    const auto neighbourExists = [&](int axis, int side) {
        return side == 0 ? c[axis] > 0 : c[axis] < m_last[axis] - 1;
    };
    const auto slownessAt = [&](const int at[3]) { return Slowness(at[X], at[Y], at[Z]); };

    // Direct waves.
    if (cx >= 0 && cx < m_last[X] && cy >= 0 && cy < m_last[Y] && cz >= 0 && cz < m_last[Z])
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k) {
                    const float dx = distance(X, i), dy = distance(Y, j), dz = distance(Z, k);
                    const int node[3] = {cx + i, cy + j, cz + k};
                    lower(node, s0 * std::sqrt(dx * dx + dy * dy + dz * dz));
                }

    // Head waves along the faces.
    for (int axis = X; axis <= Z; ++axis)
        for (int side = 0; side < 2; ++side) {
            if (!neighbourExists(axis, side))
                continue;
            int beyond[3] = {cx, cy, cz};
            beyond[axis] += side == 0 ? -1 : 1;
            const float s1 = slownessAt(beyond);
            if (!(s1 < s0))
                continue;
            // The wave goes down to the face at the critical angle, runs along it at the
            // neighbour's speed and so takes g * d + s1 * r. With s0 = 5, s1 = 3, d = 0.5 and r =
            // 1, g is 4 and the time is 2 + 3 = 5, against 5.59 for the direct wave.
            const float g = std::sqrt(s0 * s0 - s1 * s1);
            const float d = distance(axis, side);
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k) {
                    const float du = distance(u, j), dv = distance(v, k);
                    const float r = std::sqrt(du * du + dv * dv);
                    // The head wave exists only beyond the critical distance, r > d * s1 / g.
                    // Nearer nodes would get a time that no ray has.
                    if (!(g * r > s1 * d))
                        continue;
                    int node[3];
                    node[axis] = c[axis] + side;
                    node[u] = c[u] + j;
                    node[v] = c[v] + k;
                    lower(node, g * d + s1 * r);
                }
        }

    // Head waves along the edges; `along` is the edge's direction.
    for (int along = X; along <= Z; ++along) {
        const int u = (along + 1) % 3, v = (along + 2) % 3;
        for (int su = 0; su < 2; ++su)
            for (int sv = 0; sv < 2; ++sv) {
                if (!neighbourExists(u, su) || !neighbourExists(v, sv))
                    continue;
                const int stepU = su == 0 ? -1 : 1, stepV = sv == 0 ? -1 : 1;
                int cellU[3] = {cx, cy, cz}, cellV[3] = {cx, cy, cz}, cellUV[3] = {cx, cy, cz};
                cellU[u] += stepU;
                cellV[v] += stepV;
                cellUV[u] += stepU;
                cellUV[v] += stepV;
                // The edge touches three cells besides the source's, and the wave along it takes
                // the fastest. The critical-distance test and the time have the same form as for a
                // face, with d now the distance to the edge and the run along the edge.
                const float s1 = std::min({slownessAt(cellU), slownessAt(cellV), slownessAt(cellUV)});
                if (!(s1 < s0))
                    continue;
                const float g = std::sqrt(s0 * s0 - s1 * s1);
                const float du = distance(u, su), dv = distance(v, sv);
                const float d = std::sqrt(du * du + dv * dv);
                for (int end = 0; end < 2; ++end) {
                    const float a = distance(along, end);
                    if (!(g * a > s1 * d))
                        continue;
                    int node[3];
                    node[along] = c[along] + end;
                    node[u] = c[u] + su;
                    node[v] = c[v] + sv;
                    lower(node, g * d + s1 * a);
                }
            }
    }
}

// Times the nodes within 7 of the source on a grid of half the mesh, and takes those that lie on nodes
// of this grid.
int FdTraveltimeSolver::InitializeRecursively()
{
    // Filled with Infinite because the fine solver does not prepare its arrays. They have the full
    // 31 nodes a side; a grid cut by an edge uses the front part, indexed with its real counts.
    std::vector<float> fineSlowness(FineCount * FineCount * FineCount, Infinite);
    std::vector<float> fineTimes(FineCount * FineCount * FineCount, Infinite);
    Log(Format("\tRecursive initialization: level %d", m_level + 1));

    int counts[3], sourceNode[3], firstCell[3], parity[3];
    const int sizes[3] = {m_nx, m_ny, m_nz};
    for (int axis = X; axis <= Z; ++axis) {
        // For source node 20 in a wide grid the fine grid starts in the middle of cell 12: fine
        // node 1 is coarse node 13, fine node 15 is node 20 and fine node 29 is node 27. Coarse
        // nodes therefore have odd fine indices, which is parity 1.
        const int node = m_node[axis];
        counts[axis] = FineCount;
        sourceNode[axis] = 15;
        firstCell[axis] = node - 8;
        parity[axis] = 1;
        // A low edge within reach cuts the fine grid at node 0. For source node 5 the cut is 5,
        // which leaves 26 nodes with the source at fine node 10, and coarse nodes have even
        // indices.
        if (node <= FineHalfWidth) {
            const int cut = 2 * (FineHalfWidth - node) + 1;
            firstCell[axis] = 0;
            counts[axis] -= cut;
            sourceNode[axis] -= cut;
            parity[axis] = 0;
        }
        // A high edge cuts the far end in the same way. For source node 25 of 30 it removes 7
        // nodes, and the last fine node, 23, is coarse node 29. Near both edges both cuts apply.
        if (node >= sizes[axis] - 8)
            counts[axis] -= 2 * (node - sizes[axis] + 8) + 1;
    }

    // The coarse cell under each fine node, advancing after every fine node of the other parity.
    const auto coarseIndices = [&](int axis) {
        std::vector<int> indices(static_cast<std::size_t>(counts[axis]));
        int coarse = firstCell[axis];
        for (int m = 0; m < counts[axis]; ++m) {
            indices[static_cast<std::size_t>(m)] = coarse;
            if (m % 2 != parity[axis])
                ++coarse;
        }
        return indices;
    };
    const std::vector<int> cellX = coarseIndices(X), cellY = coarseIndices(Y), cellZ = coarseIndices(Z);
    const auto [fnx, fny, fnz] = counts;
    // A fine cell keeps its coarse cell's slowness but is half as wide, so the time per interval
    // is halved and the fine times come out in the units of the coarse grid.
    for (int m = 0; m < fnx; ++m)
        for (int n = 0; n < fny; ++n)
            for (int k = 0; k < fnz; ++k)
                fineSlowness[static_cast<std::size_t>((m * fny + n) * fnz + k)] =
                    0.5F * Slowness(cellX[static_cast<std::size_t>(m)], cellY[static_cast<std::size_t>(n)],
                                    cellZ[static_cast<std::size_t>(k)]);

    float fineSource[3];
    for (int axis = X; axis <= Z; ++axis)
        fineSource[axis] = static_cast<float>(2 * (Wide(m_source[axis]) - m_node[axis]) + sourceNode[axis]);
    Log(Format("\tRediscretized timefield dimensions: %d %d %d", fnx, fny, fnz));

    // Share and Threads are not passed on. The callbacks are, so a failure in here reaches
    // ReportError first with its own status and then from the outer solver as RecursiveInitFailed.
    FdTraveltimeSolver fine;
    fine.Debug = Debug;
    fine.ReportError = ReportError;
    fine.GivesUp = GivesUp;
    fine.m_level = m_level + 1;
    const int status = fine.ComputeTraveltimes(fineSlowness, fineTimes, fnx, fny, fnz, fineSource[X],
                                               fineSource[Y], fineSource[Z], m_tolerance);
    if (status == GivenUp)
        return GivenUp;
    if (status != Success)
        return RecursiveInitFailed;
    // Steps over the fine nodes that coincide with coarse ones and writes them to the coarse
    // times; the nodes halfway between are dropped.
    for (int m = parity[X]; m < fnx; m += 2)
        for (int n = parity[Y]; n < fny; n += 2)
            for (int k = parity[Z]; k < fnz; k += 2)
                Time(firstCell[X] + parity[X] + (m - parity[X]) / 2,
                     firstCell[Y] + parity[Y] + (n - parity[Y]) / 2,
                     firstCell[Z] + parity[Z] + (k - parity[Z]) / 2) =
                    fineTimes[static_cast<std::size_t>((m * fny + n) * fnz + k)];
    return Success;
}

// ---- Propagation -------------------------------------------------------------------------------------

int FdTraveltimeSolver::PropagateFromSource(int start)
{
    if (start != Success)
        return start;
    Log("\tStarting F.D. computation...");
    static constexpr const char* SideNames[] = {"\t\tnx_side %d->%d", "\t\tny_side %d->%d",
                                                "\t\tnz_side %d->%d"};
    // The rectangle of a side of axis W is the box along the two other axes, in x, y, z order.
    const auto update = [&](Axis axis, int w, int dir) {
        const int u = axis == X ? Y : X, v = axis == Z ? Y : Z;
        UpdateSide(axis, m_box[u][0], m_box[u][1], m_box[v][0], m_box[v][1], w, dir);
    };
    // Goes round the six sides until none can move. A side is timed over the box's current extent,
    // including what earlier sides of the same round have added, so the box is fully timed after
    // every step.
    for (bool moved = true; moved;) {
        moved = false;
        for (int end = 0; end < 2; ++end)
            for (const Axis axis : {X, Y, Z}) {
                int& bound = m_box[axis][end];
                if (end == 0 ? bound <= 0 : bound >= m_last[axis])
                    continue;
                if (GivesUp && GivesUp())
                    return GivenUp;
                const int dir = end == 0 ? -1 : 1;
                // The bound moves first, so that it names the plane to be timed; the plane behind
                // it, bound - dir, already holds times over the same rectangle.
                bound += dir;
                Log(Format(SideNames[axis], bound - dir, bound));
                update(axis, bound, dir);
                if (GivenUpHere())
                    return GivenUp;
                moved = true;
            }
    }
    return Success;
}

// Describes the grid as seen along one axis, so that the stencils are written once for all six
// sides. For 10 x 20 x 30 nodes the strides are 600, 30 and 1. farLimit is the number of cells
// along the axis.
FdTraveltimeSolver::SideFrame FdTraveltimeSolver::Frame(Axis axis) const
{
    const int strides[3] = {m_ny * m_nz, m_nz, 1};
    const int sizes[3] = {m_nx, m_ny, m_nz};
    const int u = axis == X ? Y : X, v = axis == Z ? Y : Z;
    return {.W = axis,
            .strideW = strides[axis],
            .strideU = strides[u],
            .strideV = strides[v],
            .nW = sizes[axis],
            .nU = sizes[u],
            .nV = sizes[v],
            .farLimit = m_last[axis]};
}

namespace {

/// Sides smaller than this many nodes, and scans of fewer columns a thread than this, stay on one thread:
/// sharing them costs more than it saves.
constexpr int SharedSideNodes = 2048;
constexpr int SharedScanColumns = 16;

} // namespace

/// The time and slowness tables seen from one side: T(w; u, v) and S(c; u, v), with cells beyond the
/// grid's low planes (index -1) and the far layer beyond its limit counting as infinite.
struct FdTraveltimeSolver::SideView
{
    float* times;
    const float* slowness;
    int strideW, strideU, strideV;
    int farLimit;

    float& T(int w, int u, int v) const { return times[w * strideW + u * strideU + v * strideV]; }
    float S(int c, int u, int v) const
    {
        // Indices below 0 are tested because they would read another row or lie before the table.
        // High ones are not, since the last planes of the top-level copy hold Infinite.
        if (u < 0 || v < 0)
            return FdTraveltimeSolver::Infinite;
        return slowness[c * strideW + u * strideU + v * strideV];
    }
    float Far(int c, int u, int v) const
    {
        // Guards the layer beyond the side, which does not exist when the side is the grid's first
        // or last plane.
        if (c < 0 || c >= farLimit)
            return FdTraveltimeSolver::Infinite;
        return S(c, u, v);
    }
};

/// Rows [firstRow, endRow) of a side timed from the plane behind it.
struct FdTraveltimeSolver::Band
{
    SideView view;
    Rectangle side;
    // p is the plane that the times come from, w the side and cw the layer of cells between the
    // two.
    int p, w, cw, firstRow, endRow;
};

/// One in-plane scan: its start node (us, vs) and directions, the side w, the plane p behind it and the
/// layers of cells next to the side.
struct FdTraveltimeSolver::Scan
{
    SideView view;
    int du, dv, us, vs, p, w, cw, far, nV;
};

// Joins the requests of pieces that each began with a copy of `before`. Pending counts add their
// gains: 2 before, with pieces at 3 and 5, gives 2 + 1 + 3 = 6. Starts widen to the outermost one,
// the lowest index for a scan towards higher indices and the highest for the other. `before` must
// not be the same object as `into`, which is overwritten first.
void FdTraveltimeSolver::MergeRequests(ScanRequests& into, const ScanRequests& before,
                                       const std::vector<ScanRequests>& pieces)
{
    for (const int du : {-1, 1})
        for (const int dv : {-1, 1}) {
            ScanRequest& merged = Request(into, du, dv);
            const ScanRequest& start = Request(before, du, dv);
            merged = start;
            for (const ScanRequests& piece : pieces) {
                const ScanRequest& own = Request(piece, du, dv);
                merged.pending += own.pending - start.pending;
                merged.startU =
                    du < 0 ? std::max(merged.startU, own.startU) : std::min(merged.startU, own.startU);
                merged.startV =
                    dv < 0 ? std::max(merged.startV, own.startV) : std::min(merged.startV, own.startV);
            }
        }
}

// False means that some pieces may not have run, whether Share failed or the run was given up. The
// caller must then return without using the pieces' results; m_givenUp carries the news up to
// ComputeTraveltimes.
bool FdTraveltimeSolver::SharePiecesOf(int count, int grain,
                                       const std::function<void(int first, int end)>& work)
{
    if (Share(count, grain, work))
        return !GivenUpHere();
    m_givenUp = true;
    return false;
}

bool FdTraveltimeSolver::WaitForRows(const std::atomic<int>& done, int rows)
{
    // The acquire load pairs with the release store in ScanSide, so the times of the finished rows
    // are visible once the count is. It spins for 64 rounds, then yields, and asks GivesUp every
    // 1024 rounds, so a band whose predecessor has stopped does not wait for ever.
    for (int round = 0; done.load(std::memory_order_acquire) < rows; ++round) {
        if (round < 64)
            continue;
        if (GivenUpHere())
            return false;
        if (round % 1024 == 0 && GivesUp && GivesUp()) {
            m_givenUp = true;
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Times one plane from the plane behind it, w - dir, and returns the number of writes. A reverse
// pass ends at a plane that returns 0; giving up returns 0 as well, so callers check GivenUpHere
// besides.
int FdTraveltimeSolver::UpdateSide(Axis axis, int lowU, int highU, int lowV, int highV, int w, int dir)
{
    if (GivenUpHere())
        return 0;
    const SideFrame frame = Frame(axis);
    const SideView view{m_times.data(), m_slowness.data(), frame.strideW,
                        frame.strideU,  frame.strideV,     frame.farLimit};
    const char letter[] = {"xyz"[axis], 0};
    const char* sideName = axis == X ? "Xside" : axis == Y ? "Yside" : "Zside";

    // Set by the outermost call alone: the plane after the new side, which has no times yet. A
    // reversal within a reversal moves outward again and has to stop before it.
    if (m_reverseLevel == 0)
        m_reverseLimit = w + dir;
    const int p = w - dir;
    // A cell has the index of its low node, so the layer between the planes has the lower index of
    // the two.
    const int cw = dir == 1 ? p : w;

    ScanRequest& ff = Request(1, 1);
    ScanRequest& fb = Request(1, -1);
    ScanRequest& bb = Request(-1, -1);
    ScanRequest& bf = Request(-1, 1);
    // Each request starts empty, at the end that its scan runs towards, so that the first node to
    // ask for it moves the start by a plain minimum or maximum.
    ff = {0, highU, highV};
    fb = {0, highU, lowV};
    bb = {0, lowU, lowV};
    bf = {0, lowU, highV};

    int writes = TimeFromBehind(view, lowU, highU, lowV, highV, p, w, cw);
    if (GivenUpHere())
        return 0;

    const auto flags = std::span(m_sideFlags).first(static_cast<std::size_t>(frame.nU * frame.nV));
    std::ranges::fill(flags, 0);
    // A side one node wide has no corner cells, so TimeFromBehind cannot make a scan pending. All
    // four are requested here over the full length.
    if (lowU == highU || lowV == highV) {
        ff = {1, lowU, lowV};
        fb = {1, lowU, highV};
        bb = {1, highU, highV};
        bf = {1, highU, lowV};
    }

    // Each scan clears its own request and can raise those of the two directions next to it. The
    // rounds go on until none is pending.
    for (bool ran = true; ran && !GivenUpHere();) {
        ran = false;
        if (ff.pending) {
            Log("\tff");
            writes += ScanSide(frame, 1, 1, ff.startU, highU, ff.startV, highV, p, w, cw);
            ran = true;
        }
        if (fb.pending) {
            Log("\tfb");
            writes += ScanSide(frame, 1, -1, fb.startU, highU, lowV, fb.startV, p, w, cw);
            ran = true;
        }
        if (bb.pending) {
            Log("\tbb");
            writes += ScanSide(frame, -1, -1, lowU, bb.startU, lowV, bb.startV, p, w, cw);
            ran = true;
        }
        if (bf.pending) {
            Log("\tbf");
            writes += ScanSide(frame, -1, 1, lowU, bf.startU, bf.startV, highV, p, w, cw);
            ran = true;
        }
    }
    if (GivenUpHere())
        return 0;

    // A raised flag marks a node whose best time came along the side and not from the plane
    // behind. Such a wave can also reach the planes behind earlier than their present times, so
    // they are timed again in the opposite direction.
    if (std::ranges::any_of(flags, [](int flag) { return flag != 0; })) {
        const int level = ++m_reverseLevel;
        Log(Format("\tReverse#%d from %s %d", level, sideName, w));
        const int reverse = -dir;
        int q = p;
        if (q != m_reverseLimit)
            while (q >= 0 && q < frame.nW) {
                Log(Format("\tupdate side %s=%d", letter, q));
                // Recurses with the same rectangle, and overwrites m_requests and m_sideFlags, so
                // nothing below may rely on this side's. A plane without gains has nothing new to
                // pass on, which ends the pass.
                if (UpdateSide(axis, lowU, highU, lowV, highV, q, reverse) == 0)
                    break;
                Log(Format("\t%s=%d <R#%d>updated", letter, q, level));
                q += reverse;
                if (q == m_reverseLimit)
                    break;
            }
        Log(Format("\tEnd Reverse#%d", level));
        --m_reverseLevel;
    }
    return writes;
}

// Times the side w from the plane p behind it: each node of p proposes times for the node in front of it
// and for that node's eight neighbours in the side, from the times of p alone. A node of the side takes
// its proposals in the order of the nodes of p that make them, so a band of rows gives the same times as
// the whole side where it also takes the proposals of the two rows next to it.
int FdTraveltimeSolver::TimeFromBehind(const SideView& view, int lowU, int highU, int lowV, int highV, int p,
                                       int w, int cw)
{
    const Rectangle side{lowU, highU, lowV, highV};
    const int rows = highU - lowU + 1;
    // A band gets at least 4 rows or so: 100 rows on 8 threads make 8 bands of 13 rows, the last
    // with 9.
    const int bands = std::min(Threads, rows / 4);
    if (!Share || bands < 2 || rows * (highV - lowV + 1) < SharedSideNodes)
        return TimeBand(view, side, p, w, cw, lowU, highU + 1, m_requests);

    const int grain = (rows + bands - 1) / bands;
    std::vector<ScanRequests> requests(static_cast<std::size_t>((rows + grain - 1) / grain), m_requests);
    std::vector<int> writes(requests.size(), 0);
    if (!SharePiecesOf(rows, grain, [&](int first, int end) {
            const auto piece = static_cast<std::size_t>(first / grain);
            writes[piece] = TimeBand(view, side, p, w, cw, lowU + first, lowU + end, requests[piece]);
        }))
        return 0;
    // The argument is a copy because the merge writes to m_requests while it still needs the
    // requests from before the bands.
    MergeRequests(m_requests, ScanRequests(m_requests), requests);
    return std::accumulate(writes.begin(), writes.end(), 0);
}

// The proposals of the nodes of rows [firstRow - 1, endRow] that fall on rows [firstRow, endRow); only the
// band's own rows widen the scans' requests.
int FdTraveltimeSolver::TimeBand(const SideView& view, const Rectangle& side, int p, int w, int cw,
                                 int firstRow, int endRow, ScanRequests& requests)
{
    const Band band{view, side, p, w, cw, firstRow, endRow};
    // The source rows reach one row beyond the band on each side, cut at the side's ends. A band
    // of rows 20 to 29 reads rows 19 to 30: 19, 20, 29 and 30 go through the filter, and 21 to 28
    // cannot propose outside the band.
    const int first = std::max(side.lowU, firstRow - 1), end = std::min(side.highU, endRow) + 1;
    // Widened here, and put in place at the end, so that threads write nothing next to each other's.
    ScanRequests own = requests;
    int writes = 0;
    if (end - first < 4) {
        writes = TimeRows<true>(band, first, end, own);
    } else {
        // Only the two rows at each end of the band have neighbours outside it.
        writes = TimeRows<true>(band, first, first + 2, own) +
                 TimeRows<false>(band, first + 2, end - 2, own) + TimeRows<true>(band, end - 2, end, own);
    }
    requests = own;
    return writes;
}

// The proposals of the nodes of rows [firstSource, endSource); Filtered, only those that fall within the
// band. Without it every row's neighbours lie within the band.
template <bool Filtered>
int FdTraveltimeSolver::TimeRows(const Band& band, int firstSource, int endSource, ScanRequests& requests)
{
    const auto [view, side, p, w, cw, firstRow, endRow] = band;
    const auto [lowU, highU, lowV, highV] = side;
    const auto inBand = [&](int row) { return !Filtered || (row >= firstRow && row < endRow); };
    ScanRequest& ff = Request(requests, 1, 1);
    ScanRequest& fb = Request(requests, 1, -1);
    ScanRequest& bb = Request(requests, -1, -1);
    ScanRequest& bf = Request(requests, -1, 1);
    int writes = 0;
    for (int u = firstSource; u < endSource; ++u) {
        const bool ownRow = inBand(u), upRow = inBand(u + 1), downRow = inBand(u - 1);
        for (int v = lowV; v <= highV; ++v) {
            const float t = view.T(p, u, v);
            // The four cells around the node in the layer cw; a 1 in the name stands for the cell
            // on the low side, first along u, then along v.
            const float s00 = view.S(cw, u, v), s10 = view.S(cw, u - 1, v);
            const float s11 = view.S(cw, u - 1, v - 1), s01 = view.S(cw, u, v - 1);
            if (ownRow) {
                float& target = view.T(w, u, v);
                writes += EdgeWave(target, t, s00, s10, s11, s01);
                // The node straight behind the target, with two of its neighbours, forms a
                // triangle in each of the four cells.
                if (u < highU && v < highV)
                    writes += CornerTransmission(target, t, view.T(p, u + 1, v), view.T(p, u, v + 1), s00);
                if (u > lowU && v < highV)
                    writes += CornerTransmission(target, t, view.T(p, u - 1, v), view.T(p, u, v + 1), s10);
                if (u > lowU && v > lowV)
                    writes += CornerTransmission(target, t, view.T(p, u - 1, v), view.T(p, u, v - 1), s11);
                if (u < highU && v > lowV)
                    writes += CornerTransmission(target, t, view.T(p, u + 1, v), view.T(p, u, v - 1), s01);
            }

            // A neighbour that is no earlier than this node lies ahead of the wave, so the wave
            // may pass from here across the face to the node in front of that neighbour. The scans
            // that run towards higher u must then start no later than this row.
            const bool uUp = u < highU && view.T(p, u + 1, v) >= t;
            if (uUp && ownRow) {
                ff.startU = std::min(ff.startU, u);
                fb.startU = std::min(fb.startU, u);
            }
            if (uUp && upRow) {
                writes += FaceDiagonalWave(view.T(w, u + 1, v), t, s00, s01);
                writes += FaceTransmission(view.T(w, u + 1, v), t, view.T(p, u + 1, v), s00, s01);
            }
            const bool uDown = u > lowU && view.T(p, u - 1, v) >= t;
            if (uDown && ownRow) {
                bf.startU = std::max(bf.startU, u);
                bb.startU = std::max(bb.startU, u);
            }
            if (uDown && downRow) {
                writes += FaceDiagonalWave(view.T(w, u - 1, v), t, s10, s11);
                writes += FaceTransmission(view.T(w, u - 1, v), t, view.T(p, u - 1, v), s10, s11);
            }
            const bool vUp = v < highV && view.T(p, u, v + 1) >= t;
            if (vUp && ownRow) {
                ff.startV = std::min(ff.startV, v);
                bf.startV = std::min(bf.startV, v);
                writes += FaceDiagonalWave(view.T(w, u, v + 1), t, s00, s10);
                writes += FaceTransmission(view.T(w, u, v + 1), t, view.T(p, u, v + 1), s00, s10);
            }
            const bool vDown = v > lowV && view.T(p, u, v - 1) >= t;
            if (vDown && ownRow) {
                fb.startV = std::max(fb.startV, v);
                bb.startV = std::max(bb.startV, v);
                writes += FaceDiagonalWave(view.T(w, u, v - 1), t, s11, s01);
                writes += FaceTransmission(view.T(w, u, v - 1), t, view.T(p, u, v - 1), s11, s01);
            }

            // Through the cells at the corners, FF, BF, BB, FB.
            const struct
            {
                bool holds;
                int uc, vc;
                float s;
                ScanRequest& request;
            } corners[] = {{uUp && vUp, u + 1, v + 1, s00, ff},
                           {uDown && vUp, u - 1, v + 1, s10, bf},
                           {uDown && vDown, u - 1, v - 1, s11, bb},
                           {uUp && vDown, u + 1, v - 1, s01, fb}};
            // A corner cell takes part only if times do not fall along both of its directions.
            // Such a node also makes the scan of that quadrant pending, and in a shared run the
            // band that owns the row does so.
            for (const auto& corner : corners) {
                if (!corner.holds)
                    continue;
                if (ownRow)
                    corner.request.pending = 1;
                if (!(corner.uc > u ? upRow : downRow))
                    continue;
                float& at = view.T(w, corner.uc, corner.vc);
                // The node's two neighbours on the cell's edges in p. Together with t and the time
                // diagonally opposite they are the four corners that CellTransmission expects.
                const float tU = view.T(p, corner.uc, v), tV = view.T(p, u, corner.vc);
                writes += CellDiagonalWave(at, t, corner.s);
                writes += EdgeDiffraction(at, t, tU, corner.s);
                writes += EdgeDiffraction(at, t, tV, corner.s);
                writes += CellTransmission(at, t, tU, tV, view.T(p, corner.uc, corner.vc), corner.s, 1);
            }
        }
    }
    return writes;
}

// Carries times across the side within its plane, from the start node towards the far ends: du and dv
// are +1 for a scan towards higher indices, -1 towards lower. A node takes times from the node before it
// in its row and in its column; bands of columns therefore run one behind the other, a band timing a row
// once the band before it has timed that row.
int FdTraveltimeSolver::ScanSide(const SideFrame& frame, int du, int dv, int lowU, int highU, int lowV,
                                 int highV, int prev, int side, int nearLayer)
{
    const SideView view{m_times.data(), m_slowness.data(), frame.strideW,
                        frame.strideU,  frame.strideV,     frame.farLimit};
    const int p = prev, w = side, cw = nearLayer;
    // The layer on the other side of w, one step on in the direction of travel. The scans read it
    // because a wave along the side may run faster there.
    const int far = cw + (w - p);
    const int us = du < 0 ? highU : lowU, ue = du < 0 ? lowU : highU;
    const int vs = dv < 0 ? highV : lowV, ve = dv < 0 ? lowV : highV;
    const auto flag = [&](int u, int v) -> int& {
        return m_sideFlags[static_cast<std::size_t>(u * frame.nV + v)];
    };

    int writes = 0;
    // The nodes of the start column have no node before them along v, so they take just the edge
    // wave from the row before and the transmission from the plane behind.
    for (int u = us + du; (ue - u) * du >= 0 && us != ue; u += du) {
        const int uFrom = u - du, cu = std::min(u, uFrom);
        float& target = view.T(w, u, vs);
        const int edge = EdgeWave(target, view.T(w, uFrom, vs), view.S(cw, cu, vs - 1), view.S(cw, cu, vs),
                                  view.Far(far, cu, vs - 1), view.Far(far, cu, vs));
        const int face = FaceTransmission(target, view.T(p, uFrom, vs), view.T(w, uFrom, vs),
                                          view.S(cw, cu, vs), view.S(cw, cu, vs - 1));
        // Order matters: the transmission is tried after the edge wave and clears the flag if it
        // is still earlier, since that time came from the plane behind.
        if (edge)
            flag(u, vs) = 1;
        if (face)
            flag(u, vs) = 0;
        writes += edge + face;
    }
    for (int v = vs + dv; (ve - v) * dv >= 0 && vs != ve; v += dv) {
        const int vFrom = v - dv, cv = std::min(v, vFrom);
        float& target = view.T(w, us, v);
        const int edge = EdgeWave(target, view.T(w, us, vFrom), view.S(cw, us - 1, cv), view.S(cw, us, cv),
                                  view.Far(far, us - 1, cv), view.Far(far, us, cv));
        const int face = FaceTransmission(target, view.T(p, us, vFrom), view.T(w, us, vFrom),
                                          view.S(cw, us, cv), view.S(cw, us - 1, cv));
        if (edge)
            flag(us, v) = 1;
        if (face)
            flag(us, v) = 0;
        writes += edge + face;
    }

    const Scan scan{view, du, dv, us, vs, p, w, cw, far, frame.nV};
    const int rows = (ue - us) * du, columns = (ve - vs) * dv;
    // Bands of at least 16 columns: 100 columns on 4 threads make 4 bands of 25.
    const int bands = std::min(Threads, columns / SharedScanColumns);
    if (rows > 0 && columns > 0) {
        if (!Share || bands < 2 || rows * columns < SharedSideNodes) {
            writes += ScanBlock(scan, 1, rows + 1, 1, columns + 1, m_requests);
        } else {
            const int width = (columns + bands - 1) / bands;
            const int pieces = (columns + width - 1) / width;
            std::vector<ScanRequests> requests(static_cast<std::size_t>(pieces), m_requests);
            std::vector<int> pieceWrites(requests.size(), 0);
            // Rows that each band has timed, each on a cache line of its own.
            struct alignas(64) Timed
            {
                std::atomic<int> rows = 0;
            };
            std::vector<Timed> timed(requests.size());
            if (!SharePiecesOf(pieces, 1, [&](int piece, int) {
                    const int first = piece * width, end = std::min(first + width, columns);
                    ScanRequests& own = requests[static_cast<std::size_t>(piece)];
                    int sum = 0;
                    for (int row = 1; row <= rows; ++row) {
                        // A node reads the column before it in its own row and in the row before.
                        // The first column of a band therefore needs the neighbouring band to have
                        // finished this row. Share must not hold back a piece until a later one
                        // returns, or the later one would wait in vain.
                        if (piece > 0 && !WaitForRows(timed[static_cast<std::size_t>(piece - 1)].rows, row))
                            return;
                        sum += ScanBlock(scan, row, row + 1, first + 1, end + 1, own);
                        timed[static_cast<std::size_t>(piece)].rows.store(row, std::memory_order_release);
                    }
                    pieceWrites[static_cast<std::size_t>(piece)] = sum;
                }))
                return 0;
            MergeRequests(m_requests, ScanRequests(m_requests), requests);
            writes += std::accumulate(pieceWrites.begin(), pieceWrites.end(), 0);
        }
    }

    // A scan asks only for (du, -dv) and (-du, dv), so clearing its own request drops nothing that
    // it has just found.
    ScanRequest& own = Request(du, dv);
    own = {0, du < 0 ? lowU : highU, dv < 0 ? lowV : highV};
    return writes;
}

// The nodes of rows [firstRow, endRow) and columns [firstColumn, endColumn) of a scan, counted from its
// start node in its directions; neither counts from 0, which the scan's first row and column hold.
int FdTraveltimeSolver::ScanBlock(const Scan& geometry, int firstRow, int endRow, int firstColumn,
                                  int endColumn, ScanRequests& requests)
{
    const auto [view, du, dv, us, vs, p, w, cw, far, nV] = geometry;
    const auto flag = [&](int u, int v) -> int& { return m_sideFlags[static_cast<std::size_t>(u * nV + v)]; };
    // Works on a copy so that concurrent bands do not write next to each other in the vector of
    // requests.
    ScanRequests own = requests;
    // A request widens its start towards the end that its scan starts from.
    const auto widen = [&](int ru, int rv, int u, int v) {
        ScanRequest& request = Request(own, ru, rv);
        ++request.pending;
        request.startU = ru < 0 ? std::max(request.startU, u) : std::min(request.startU, u);
        request.startV = rv < 0 ? std::max(request.startV, v) : std::min(request.startV, v);
    };

    int writes = 0;
    for (int row = firstRow; row < endRow; ++row)
        for (int column = firstColumn; column < endColumn; ++column) {
            const int u = us + du * row, v = vs + dv * column;
            const int uFrom = u - du, vFrom = v - dv;
            const int cu = std::min(u, uFrom), cv = std::min(v, vFrom);
            const float s0 = view.S(cw, cu, cv), s0Far = view.Far(far, cu, cv);
            float& target = view.T(w, u, v);

            // Waves that cross the cell from the plane behind: through its face at vFrom, through
            // its face at uFrom, and off the edge that joins the two planes at the node diagonally
            // before this one.
            const int fromPrev =
                CellTransmission(target, view.T(p, uFrom, vFrom), view.T(p, u, vFrom),
                                 view.T(w, uFrom, vFrom), view.T(w, u, vFrom), s0, 0) +
                CellTransmission(target, view.T(p, uFrom, vFrom), view.T(p, uFrom, v),
                                 view.T(w, uFrom, vFrom), view.T(w, uFrom, v), s0, 0) +
                EdgeDiffraction(target, view.T(p, uFrom, vFrom), view.T(w, uFrom, vFrom), s0);
            if (fromPrev)
                flag(u, v) = 0;

            const int edgeU = EdgeWave(target, view.T(w, uFrom, v), view.S(cw, cu, v - 1), view.S(cw, cu, v),
                                       view.Far(far, cu, v - 1), view.Far(far, cu, v));
            const int faceU = FaceTransmission(target, view.T(p, uFrom, v), view.T(w, uFrom, v),
                                               view.S(cw, cu, v), view.S(cw, cu, v - 1));
            // A time carried straight along u may also be the earliest for nodes on the other side
            // of this column, which this scan does not visit. The scan with dv reversed is
            // therefore requested from the node that gave the time: if node (10, 6) gains from (9,
            // 6) in an ff scan, fb must start at u = 9 or lower and v = 6 or higher.
            if (edgeU || faceU) {
                widen(du, -dv, uFrom, v);
                flag(u, v) = edgeU ? 1 : 0;
            }

            const int edgeV = EdgeWave(target, view.T(w, u, vFrom), view.S(cw, u - 1, cv), view.S(cw, u, cv),
                                       view.Far(far, u - 1, cv), view.Far(far, u, cv));
            const int faceV = FaceTransmission(target, view.T(p, u, vFrom), view.T(w, u, vFrom),
                                               view.S(cw, u, cv), view.S(cw, u - 1, cv));
            // The mirror case along v, which asks for the scan with du reversed.
            if (edgeV || faceV) {
                widen(-du, dv, u, vFrom);
                flag(u, v) = edgeV ? 1 : 0;
            }

            // Waves that stay within the side: the diagonal and the two transmissions across the
            // face between the near and far cells. A gain raises the flag, since the time did not
            // come from the plane behind.
            const int within =
                FaceDiagonalWave(target, view.T(w, uFrom, vFrom), s0, s0Far) +
                FaceTransmission(target, view.T(w, uFrom, vFrom), view.T(w, u, vFrom), s0, s0Far) +
                FaceTransmission(target, view.T(w, uFrom, vFrom), view.T(w, uFrom, v), s0, s0Far);
            if (within)
                flag(u, v) = 1;
            writes += fromPrev + edgeU + faceU + edgeV + faceV + within;
        }
    requests = own;
    return writes;
}

} // namespace kaj
