// First-arrival traveltimes from a point source to every node of a regular 3-D grid, by finite
// differences on the nodes. Times near the source are exact (on a grid of half the mesh when the medium
// changes close to it); then a box of timed nodes grows one side at a time, each new side being timed
// from the plane behind it by local operators for transmitted, diffracted and head waves. Where a time in
// a side came from within the side, the planes behind it are swept again while that lowers times.
//
// Grids hold nx * ny * nz floats, node (x, y, z) at (x * ny + y) * nz + z. A slowness is that of the
// cell whose lowest corner is the node, times the mesh size: the time to cross one mesh. The last plane
// on each axis holds no cell, and the solver treats it as infinitely slow without writing to the
// caller's grid, so that several solvers may share one slowness grid.
//
// Given a way to share work, a large side is timed on several threads with the same result: the nodes
// timed from the plane behind are cut into bands of rows, each band taking, in the nodes' order, the
// proposals that fall on its own rows, also those of the rows next to it; the in-plane scans are cut into
// bands of columns that follow each other row by row, each band starting a row once the band before has
// ended it.
#pragma once

#include "voklib/kernels/SharePieces.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kaj {

class FdTraveltimeSolver
{
public:
    /// Stands for an infinite time and an infinite slowness.
    static constexpr float Infinite = 5.0e18F;

    enum Status {
        Success = 0,
        OutOfMemory = -3,
        RecursiveInitFailed = -4,
        IllegalTolerance = -5,
        InfiniteSlowness = -6,
        NegativeSlowness = -7,
        DimensionTooSmall = -8,
        GivenUp = -9, ///< GivesUp said yes; no failure, and not reported.
    };

    /// The text of a failure, empty for success.
    static std::string StatusText(int status);

    /// Progress lines; none are made while it is empty.
    std::function<void(const std::string&)> Debug;
    /// Each failure once, the failed fine-grid solve's own before the coarse grid's.
    std::function<void(int status)> ReportError;
    /// Asked before each side of the growing box, where given: a yes leaves the times unfinished. Where
    /// the sides are shared it is also asked on the threads that share them.
    std::function<bool()> GivesUp;
    /// Where given, large sides are timed on `Threads` threads through it. The bands of a scan wait for
    /// the band before them, so it must begin its pieces in order (or all at once), as a step's ShareWork
    /// does, and never run a piece on a thread that waits for an earlier one.
    SharePieces Share;
    int Threads = 1;

    /// The source (fx, fy, fz) in meshes must lie within the grid. `tolerance` is the relative
    /// slowness difference under which neighbouring cells count as homogeneous, from 0 to 1.
    int ComputeTraveltimes(std::span<const float> slowness, std::span<float> times, int nx, int ny, int nz,
                           float fx, float fy, float fz, float tolerance);

private:
    enum Axis { X, Y, Z };

    /// A side of the box: the plane of nodes w along W, with the in-plane axes U and V.
    struct SideFrame
    {
        Axis W;
        int strideW, strideU, strideV;
        int nW, nU, nV;
        int farLimit; ///< Far-layer cells at or beyond it count as infinite.
    };

    /// A pending in-plane scan and the node it starts from.
    struct ScanRequest
    {
        int pending = 0;
        int startU = 0;
        int startV = 0;
    };
    using ScanRequests = std::array<std::array<ScanRequest, 2>, 2>; ///< [U forward][V forward]
    struct SideView;
    struct Scan;
    struct Band;
    struct Rectangle
    {
        int lowU, highU, lowV, highV;
    };

    int Index(int x, int y, int z) const { return (x * m_ny + y) * m_nz + z; }
    float& Time(int x, int y, int z) { return m_times[static_cast<std::size_t>(Index(x, y, z))]; }
    float Slowness(int x, int y, int z) const { return m_slowness[static_cast<std::size_t>(Index(x, y, z))]; }

    int PrepareGrids(std::span<const float> slowness);
    int InitializeSource();
    void GrowHomogeneousBox(float s0, const int cell[3]);
    void InitializeNearSource();
    void InitializeCell(float ox, float oy, float oz, int cx, int cy, int cz);
    int InitializeRecursively();
    int PropagateFromSource(int start);
    void Log(const std::string& line) const;

    SideFrame Frame(Axis axis) const;
    int UpdateSide(Axis axis, int lowU, int highU, int lowV, int highV, int w, int dir);
    int TimeFromBehind(const SideView& view, int lowU, int highU, int lowV, int highV, int prev, int side,
                       int nearLayer);
    int TimeBand(const SideView& view, const Rectangle& side, int prev, int plane, int nearLayer,
                 int firstRow, int endRow, ScanRequests& requests);
    template <bool Filtered>
    int TimeRows(const Band& band, int firstSource, int endSource, ScanRequests& requests);
    int ScanSide(const SideFrame& frame, int du, int dv, int lowU, int highU, int lowV, int highV, int prev,
                 int side, int nearLayer);
    int ScanBlock(const Scan& scan, int firstRow, int endRow, int firstColumn, int endColumn,
                  ScanRequests& requests);
    ScanRequest& Request(int du, int dv) { return m_requests[du > 0 ? 1 : 0][dv > 0 ? 1 : 0]; }
    template <class Requests>
    static auto& Request(Requests& requests, int du, int dv)
    {
        return requests[du > 0 ? 1 : 0][dv > 0 ? 1 : 0];
    }
    /// Adds what pieces did to requests that stood at `before`: the pieces' counts and widest starts.
    static void MergeRequests(ScanRequests& into, const ScanRequests& before,
                              const std::vector<ScanRequests>& pieces);
    /// Runs work(first, end) over [0, count) in pieces of at most `grain`, shared where it pays.
    bool SharePiecesOf(int count, int grain, const std::function<void(int first, int end)>& work);
    /// Waits until `done` reaches `rows`; false once the work is given up.
    bool WaitForRows(const std::atomic<int>& done, int rows);
    bool GivenUpHere() const { return m_givenUp.load(std::memory_order_relaxed); }

    // Each operator proposes a time for a target node and writes it when it is lower, under the
    // operator's acceptance rule; it gives the number of writes.
    static int FaceTransmission(float& target, float tA, float tB, float s1, float s2);
    static int EdgeDiffraction(float& target, float tA, float tB, float s);
    static int CornerTransmission(float& target, float tN, float tA, float tB, float s);
    static int CellTransmission(float& target, float tA, float tB, float tD, float tN, float s,
                                int skipCornerForm);
    static int EdgeWave(float& target, float from, float s1, float s2, float s3, float s4);
    static int FaceDiagonalWave(float& target, float from, float s1, float s2);
    static int CellDiagonalWave(float& target, float from, float s);

    friend class FdTraveltimeSolverProbe;

    int m_nx = 0, m_ny = 0, m_nz = 0;
    int m_last[3] = {};
    float m_source[3] = {}; ///< fx, fy, fz in meshes.
    int m_node[3] = {};     ///< The nearest node xs, ys, zs.
    bool m_sourceAtNode = false;
    float m_tolerance = 0;
    int m_level = 0;
    int m_box[3][2] = {}; ///< Inclusive node bounds x0, x1, y0, y1, z0, z1.

    std::span<const float> m_slowness;      ///< The caller's, or m_ownSlowness.
    std::unique_ptr<float[]> m_ownSlowness; ///< At level 0, with the last planes infinite.
    std::span<float> m_times;
    std::vector<int> m_sideFlags;
    ScanRequests m_requests;
    std::atomic<bool> m_givenUp = false; ///< A shared side was given up.
    int m_reverseLimit = 0;
    int m_reverseLevel = 0;
};

} // namespace kaj
