/*
 * Makes one traveltime table for each distinct source or receiver position of a prestack dataset,
 * by a finite difference solver on a regular slowness grid. InitializeJob has a Model built once:
 * ReadCube loads the velocities, PlaceLines sets the records on a regular line axis,
 * MakeSlownessGrid turns velocities into crossing times of a cell and CollectPositions lists the
 * stations. ProcessRecord takes the position of its record number, places it on the grid with
 * GridPosition, runs the solver and passes the times, back on the cube's own axes, to FillTraces.
 * The model is only read once it is built, so records can be worked on in any order.
 */
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"

#include "numerics/CheckedConversion.h"
#include "numerics/WorkArray.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/raytracing/PrestackPositions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

const StepInfo SbFiniteDifferencesRayTracing::Info{
    .Code = 915,
    .Title = "3D Finite Difference travel-time computation",
    .Help = "MigrationSteps.html#ThreeDimFiniteDifferencesRayTracing",
    .Summary = "Makes a 3-D traveltime table for each source or receiver position of a prestack dataset by "
               "finite differences in a velocity cube.",
    .MultiThread = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>What it gives, traveltime tables and their depth sampling, follows from the linked velocity "
        "cube, its sampling and the extent of its traces. The job learns it only as the step begins, so "
        "the steps after it are judged against what they receive when its segment starts, not at the job's "
        "start.</p>"
        "<p>The cube's records are its CMP lines and their traces its locations, a location's bin size "
        "apart. Each record stands at its own CMP line, a line's bin size for each step between the line "
        "numbers: a cube made on midpoints that miss some lines has no records for them, and there the "
        "velocities are interpolated between the lines beside them, with a warning that names the lines. "
        "A cube whose lines do not follow in order, a whole number of steps apart, is refused, naming "
        "them. The tables hold the cube's own traces. The times are computed on a grid of one spacing on "
        "every axis: the cube's own where its locations, lines and depths lie equally far apart, else "
        "DefinedGridSpacing, with DefineGridSpacing on; a cube of unequal spacings without it is "
        "refused.</p>"
        "<p>A position that lies outside the cube, before its first trace or record as well as past its "
        "last, is refused, naming the position, the prestack data's port and the cube's; the tables are never traced from the "
        "position's mirror image in the cube's edge.</p>"
        "<p>The positions are read from the prestack data's index, not from its traces: the index must "
        "hold their line, location, easting and northing (and, with RecordSurface, the elevation header). "
        "A dataset indexed without them is refused, naming the columns and the Index flags of a Segy "
        "Import step (IndexSourceEasting and the rest) that rebuild the index with them.</p>",
};

namespace {

constexpr float MutedTime = 1.0e9F; ///< Milliseconds.

// One distinct station, with the values of the first trace that showed it. Line and Location tell
// stations apart, the coordinates place the station in the cube, and Record and Trace serve only
// to name it when it is refused.
struct SourceReceiverPosition
{
    float Line = 0;
    float Location = 0;
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
    /// The first trace of the prestack data at the position, from 1.
    int Record = 0;
    int Trace = 0;
};

// The CMP headers of one cube trace. They are kept so that GridPosition can find the cube's
// directions and FillTraces can label each table without reading the cube again.
struct CubeTracePosition
{
    float CmpLine = 0;
    float CmpLocation = 0;
    double CmpEasting = 0;
    double CmpNorthing = 0;
};

/// A regular axis of `count` nodes `spacing` apart, from 0.
struct Axis
{
    int count = 0;
    float spacing = 0;
};

/// The two nodes about `place` and the weight of the second; beyond the last node, the last holds.
struct Bracket
{
    int low = 0, high = 0;
    float weight = 0;
};

// On 5 nodes 10 apart, place 25 lies between nodes 2 and 3 with weight 0.5. Place 20 falls on node
// 2, where low and high are equal, and the weight is set to 0 to avoid 0 / 0. Place 47 is held at
// node 4 in the same way. The weight is not clamped, so place must not be negative.
Bracket BracketOf(float place, const Axis& axis)
{
    const float f = place / axis.spacing;
    Bracket bracket;
    bracket.low = std::clamp(static_cast<int>(std::floor(f)), 0, axis.count - 1);
    // At place 0 the ceiling would also be 0; node 1 is taken instead, with a weight of 0.
    bracket.high = bracket.low == 0 ? 1 : static_cast<int>(std::ceil(f));
    bracket.high = std::min(bracket.high, axis.count - 1);
    const float span =
        static_cast<float>(bracket.high) * axis.spacing - static_cast<float>(bracket.low) * axis.spacing;
    bracket.weight = span == 0 ? 0 : (place - static_cast<float>(bracket.low) * axis.spacing) / span;
    return bracket;
}

/// Trilinear resampling between regular grids stored x slowest, z fastest: the planes [firstX, endX) of
/// the grid resampled to.
void Resample(std::span<const float> from, const Axis (&fromAxes)[3], std::span<float> to,
              const Axis (&toAxes)[3], int firstX, int endX)
{
    // A bracket depends on one axis only, so the brackets are worked out once for each axis
    // instead of once for each node of the grid.
    std::vector<Bracket> brackets[3];
    for (int axis = 0; axis < 3; ++axis)
        for (int node = 0; node < toAxes[axis].count; ++node)
            brackets[axis].push_back(
                BracketOf(static_cast<float>(node) * toAxes[axis].spacing, fromAxes[axis]));
    const int ny = fromAxes[1].count, nz = fromAxes[2].count;
    // The index is formed in int before the cast. That holds because grids whose node count does
    // not fit an int are refused before they get here.
    const auto at = [&](int x, int y, int z) {
        return from[static_cast<std::size_t>((x * ny + y) * nz + z)];
    };
    // Writing starts at the first node of plane firstX and runs on in storage order, so calls with
    // separate ranges of planes write separate parts of the target. With 50 by 40 nodes in a
    // plane, firstX 3 starts at 6000.
    std::size_t index = static_cast<std::size_t>(firstX) * brackets[1].size() * brackets[2].size();
    for (int plane = firstX; plane < endX; ++plane)
        for (const Bracket& bx = brackets[0][static_cast<std::size_t>(plane)];
             const Bracket& by : brackets[1])
            for (const Bracket& bz : brackets[2]) {
                const auto alongZ = [&](int x, int y) {
                    return at(x, y, bz.low) * (1 - bz.weight) + at(x, y, bz.high) * bz.weight;
                };
                const auto alongY = [&](int x) {
                    return alongZ(x, by.low) * (1 - by.weight) + alongZ(x, by.high) * by.weight;
                };
                to[index++] = alongY(bx.low) * (1 - bx.weight) + alongY(bx.high) * bx.weight;
            }
}

} // namespace

// Two grids live here: the cube's, with CubeAxes and Velocities, and that of the computation, with
// GridAxes and Slowness. Their axes are the same unless Resampled is set. TracePositions and
// RecordLines go by the cube's own records, which can be fewer than the nodes of the line axis.
struct SbFiniteDifferencesRayTracing::Model
{
    DatasetDescription Cube;
    Axis CubeAxes[3]; ///< Traces of a cube record, cube records, depth samples.
    float Mesh = 0;   ///< The grid spacing h.
    Axis GridAxes[3];
    bool Resampled = false;
    /// Of the cube, trace (ix, iy) at (ix * ny + iy) * nz, with a record on every line from the first to
    /// the last: those that the cube lacks are filled between their neighbours.
    numerics::WorkArray<float, 3> Velocities;
    numerics::WorkArray<float> Slowness;                        ///< h / velocity on the grid.
    std::vector<std::vector<CubeTracePosition>> TracePositions; ///< [record][ix], of the cube's own records
    std::vector<int> RecordLines; ///< Of each of the cube's own records, its iy on the regular line axis.
    std::vector<SourceReceiverPosition> Positions;
};

void SbFiniteDifferencesRayTracing::Describe(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.AddPort(PrestackPort);
    table.Add("RayTraceSources", RayTraceSources, "tables of the source positions; off, of the receivers");
    table.Add("RayTraceReceivers", RayTraceReceivers, "shown by the dialog; RayTraceSources decides");
    table.Add("DefineGridSpacing", DefineGridSpacing,
              "compute on a regular grid of DefinedGridSpacing, resampled from the cube");
    table.Add("DefinedGridSpacing", DefinedGridSpacing, "the grid spacing, in the cube's length unit")
        .Above(0)
        .CheckedIf(DefineGridSpacing, "with DefineGridSpacing on");
    table.Add("RecordSurface", RecordSurface, "positions lie at the depth of an elevation header, not at 0");
    table.Add("SrcElevationHeaderValue", SrcElevationHeaderValue, "header key of the positions' depth");
    table.Add("Mute", Mute, "with RecordSurface: samples above the position's depth hold 1.0e9 ms");
}

bool SbFiniteDifferencesRayTracing::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    ProcessEmptyRecords();
    // Every copy opens the ports, the datasets that the flow's own step opened, so that its refusals name
    // them; the model is built once.
    if (!IsCopy())
        Console()->Message("Scanning auxiliary files for geometry...");
    if (!m_velocity.Open(*this, VelocityPort, {.Place = 0}) ||
        !m_prestack.Open(*this, PrestackPort, {.Place = 1}))
        return false;
    if (!m_velocity || !m_prestack)
        return Fail("No Auxiliary Prestack data file detected, please correect and resubmit");
    // BuildModel reports its own refusals, so an empty result just ends the initialization.
    m_model = SharedBuilt<Model>([this](Model& model) { return BuildModel(model); });
    if (!m_model)
        return false;
    // The output can be described only now, as its number of records is the number of positions
    // found.
    const TableKind kind = RayTraceSources ? TableKind::Sources : TableKind::Receivers;
    SetOutputDataset(std::make_shared<SeismicData>(
        DescribeCubeTables(kind, m_model->Cube, static_cast<int>(m_model->Positions.size())), Console()));
    return true;
}

// Each step runs only if the one before it succeeded. MakeSlownessGrid needs the velocities with
// the gaps between the lines already filled.
bool SbFiniteDifferencesRayTracing::BuildModel(Model& model)
{
    return ReadCube(model) && MakeSlownessGrid(model) && CollectPositions(model);
}

// Loads the whole cube into one array, ordered by trace, then record, then depth, and keeps the
// CMP headers of its traces. The line axis has one node a record at first; PlaceLines, called
// last, widens it where lines are absent.
bool SbFiniteDifferencesRayTracing::ReadCube(Model& model)
{
    const SegyData& cube = *m_velocity;
    model.Cube = cube;
    const int nx = cube.TracesPerRecord, ny = cube.NumberOfRecords(), nz = cube.SamplesPerTrace;
    // A cube record is a line of CMPs: its traces lie a location apart, the records a line apart.
    model.CubeAxes[0] = {nx, std::abs(static_cast<float>(cube.Grid.LocationSpacing))};
    // Only the size of a bin counts here, as GridPosition takes the directions from the CMP
    // coordinates.
    model.CubeAxes[1] = {ny, std::abs(static_cast<float>(cube.Grid.LineSpacing))};
    model.CubeAxes[2] = {nz, cube.SampleInterval};
    // Two nodes on each axis are the least that span a cell.
    if (nx < 2 || ny < 2 || nz < 2) {
        PortMismatch few{.Words = "the velocity cube must have at least 2 traces, records and samples",
                         .Named = m_velocity.Named(),
                         .Trace = 0};
        const std::pair<const char*, int> counts[] = {
            {"traces a record", nx}, {"records", ny}, {"samples a trace", nz}};
        for (const auto& [what, count] : counts)
            if (count < 2)
                few.Differences.push_back({what, QString::number(count), "at least 2", "the step's"});
        return Refuse(few.Told());
    }
    // BracketOf divides by these spacings, so a 0 must not get past this point. The test is for
    // above 0, which NaN fails too.
    if (!std::ranges::all_of(model.CubeAxes, [](const Axis& axis) { return axis.spacing > 0; })) {
        PortMismatch unspaced{.Words = "the velocity cube has no bin sizes or depth interval",
                              .Named = m_velocity.Named(),
                              .Trace = 0};
        const char* names[] = {"CMP spacing along a line", "line spacing", "depth interval"};
        for (int axis = 0; axis < 3; ++axis)
            if (!(model.CubeAxes[axis].spacing > 0))
                unspaced.Differences.push_back(
                    {names[axis], QString::number(model.CubeAxes[axis].spacing), "above 0", "the step's"});
        return Refuse(unspaced.Told());
    }
    // The product is formed in double, where it cannot wrap: 2000 by 2000 by 1000 samples make
    // 4e9, more than an int holds. The int indices into the array rely on this.
    if (!numerics::fits_integer<int>(double(nx) * ny * nz))
        return Refuse(QString("the velocity cube %1 has too many samples").arg(m_velocity.Named()));
    model.Cube.Records = ny;
    model.Velocities = numerics::WorkArray<float, 3>(nz, ny, nx);
    std::vector<float> samples(static_cast<std::size_t>(nz));
    // A line that lacks a CMP or holds one twice has another count of traces than most: the cube's traces
    // spread over its records give the count of a line, against which the first such line is refused at the
    // first trace that stands elsewhere than the first line's trace of its number.
    const int typical =
        cube.TotalTraces > 0 ? static_cast<int>(std::lround(double(cube.TotalTraces) / ny)) : nx;
    // Builds the refusal of a record with an unusual number of traces and points at the first
    // trace that is out of place. Against locations 1, 2, 3, 4 a record holding 1, 2, 4 differs at
    // its third trace. For the first record there is nothing to compare with yet, so only the
    // counts are told.
    const auto uneven = [&](const SeismicRecord& record, int number, int wanted) {
        PortMismatch told{.Words = "the records of the velocity cube must each hold a line of as many CMPs",
                          .Named = m_velocity.Named(),
                          .Record = number,
                          .Trace = 0};
        const int common = std::min(wanted, record.TraceCount());
        for (int ix = 0; ix < common && !model.TracePositions.empty(); ++ix) {
            const CubeTracePosition& known = model.TracePositions.front()[static_cast<std::size_t>(ix)];
            const float location = record[ix].HeaderValueFloat(TraceHeaderKey::CmpLocation);
            if (std::abs(location - known.CmpLocation) > 0.01F) {
                told.Trace = ix + 1;
                told.Differences.push_back({"CMP location", QString::number(location),
                                            QString::number(known.CmpLocation), "its first record's"});
                break;
            }
        }
        told.Differences.push_back({"traces", QString::number(record.TraceCount()), QString::number(wanted),
                                    number == 1 ? "its other records'" : "its first record's"});
        return Refuse(told.Told());
    };
    for (int iy = 0; iy < ny; ++iy) {
        const SeismicRecord* record = m_velocity.Read(*this, iy + 1);
        if (!record)
            return false;
        if (record->TraceCount() != typical)
            return uneven(*record, iy + 1, typical);
        // All records so far have the typical count, and that count is not the description's. The
        // refusal waits for the last record, so that a single uneven record, which can be named,
        // is told first.
        if (record->TraceCount() != nx) {
            // The cube's description counts more traces a record than its records hold.
            if (iy + 1 < ny)
                continue;
            return Refuse(PortMismatch{.Words = "the velocity cube's description does not count its traces",
                                       .Named = m_velocity.Named(),
                                       .Trace = 0,
                                       .Differences = {{"traces a record", QString::number(nx),
                                                        QString::number(typical), "its records'"}}}
                              .Told());
        }
        std::vector<CubeTracePosition>& line = model.TracePositions.emplace_back();
        for (int ix = 0; ix < nx; ++ix) {
            const SeismicTrace& trace = (*record)[ix];
            trace.GetSamples(samples);
            // Records are read one by one, but their traces lie apart in the array: with 10
            // records of 100 samples, trace 2 of record 3, both from 0, starts at (2 * 10 + 3) *
            // 100 = 2300.
            std::ranges::copy(samples,
                              model.Velocities.begin() + static_cast<std::ptrdiff_t>((ix * ny + iy) * nz));
            line.push_back({trace.HeaderValueFloat(TraceHeaderKey::CmpLine),
                            trace.HeaderValueFloat(TraceHeaderKey::CmpLocation),
                            trace.HeaderValue(TraceHeaderKey::CmpEasting),
                            trace.HeaderValue(TraceHeaderKey::CmpNorthing)});
        }
    }
    return PlaceLines(model);
}

// A cube holds a record for each CMP line that its geometry had midpoints on. Each record stands on the
// line axis at its own line: lines that the cube lacks are gaps, filled with velocities interpolated
// between the lines beside them.
bool SbFiniteDifferencesRayTracing::PlaceLines(Model& model)
{
    // Within a record the first trace gives the line number; the others are not looked at here.
    std::vector<float> lines;
    for (const std::vector<CubeTracePosition>& record : model.TracePositions)
        lines.push_back(record.front().CmpLine);
    const auto ny = static_cast<int>(lines.size());
    std::vector<float> steps;
    for (int iy = 1; iy < ny; ++iy)
        steps.push_back(lines[iy] - lines[iy - 1]);
    model.RecordLines.resize(lines.size());
    // Lines a step apart, or records that carry no line numbers, stand one after the other.
    if (std::ranges::all_of(steps, [&](float step) { return step == steps.front(); })) {
        std::iota(model.RecordLines.begin(), model.RecordLines.end(), 0);
        return true;
    }

    const float lineStep = std::ranges::min(steps, {}, [](float step) { return std::abs(step); });
    for (int iy = 1; iy < ny; ++iy) {
        const float apart = steps[static_cast<std::size_t>(iy - 1)] / lineStep;
        if (!(lineStep != 0 && apart >= 1 && std::abs(apart - std::round(apart)) < 0.01F &&
              numerics::fits_integer<int>(double(apart) + model.RecordLines[iy - 1])))
            return Refuse(PortMismatch{
                .Words = "the records of the velocity cube are not its CMP lines in order, each a whole "
                         "number of line steps from the one before",
                .Named = m_velocity.Named(),
                .Record = iy + 1,
                .Differences = {{"CMP line", QString::number(lines[iy]),
                                 QString::number(lines[iy - 1]) +
                                     QString(", the lines lying %1 apart").arg(lineStep),
                                 "record " + QString::number(iy) + "'s"}},
                .Why = "a cube holds one record a line, as Create Velocity Field makes it"}
                              .Told());
        model.RecordLines[iy] = model.RecordLines[iy - 1] + static_cast<int>(std::lround(apart));
    }
    const int lineCount = model.RecordLines.back() + 1;
    if (!numerics::fits_integer<int>(double(lineCount) * model.CubeAxes[0].count * model.CubeAxes[2].count))
        return Refuse(QString("the velocity cube %1 spans too many CMP lines, from %2 to %3")
                          .arg(m_velocity.Named())
                          .arg(lines.front())
                          .arg(lines.back()));

    QStringList missing;
    for (int iy = 1; iy < ny; ++iy)
        for (int gap = model.RecordLines[iy - 1] + 1; gap < model.RecordLines[iy]; ++gap)
            missing << QString::number(lines.front() + static_cast<float>(gap) * lineStep);
    Console()->Warning(QString("the velocity cube %1 has no record for CMP line %2: the velocities there are "
                               "interpolated between the lines beside them")
                           .arg(m_velocity.Named(), missing.join(", ")));

    const int nx = model.CubeAxes[0].count, nz = model.CubeAxes[2].count;
    // A second array is needed because a wider line axis moves the start of nearly all the
    // columns.
    numerics::WorkArray<float, 3> placed(nz, lineCount, nx);
    const auto column = [nz](std::span<const float> cube, int lineTotal, int ix, int iy) {
        return cube.subspan(static_cast<std::size_t>((ix * lineTotal + iy) * nz),
                            static_cast<std::size_t>(nz));
    };
    // Copies the column of each record to its own line and then fills the lines up to the next
    // record. The last record has no gap after it.
    for (int ix = 0; ix < nx; ++ix)
        for (int iy = 0; iy < ny; ++iy) {
            const int line = model.RecordLines[iy];
            const auto own = column(model.Velocities.span(), ny, ix, iy);
            std::ranges::copy(own,
                              placed.begin() + static_cast<std::ptrdiff_t>((ix * lineCount + line) * nz));
            if (iy + 1 == ny)
                continue;
            const int nextLine = model.RecordLines[iy + 1];
            const auto next = column(model.Velocities.span(), ny, ix, iy + 1);
            for (int gap = line + 1; gap < nextLine; ++gap) {
                // With records at nodes 1 and 4, nodes 2 and 3 get weights 1/3 and 2/3, so
                // velocities of 2000 and 2300 are filled with 2100 and 2200.
                const float weight = static_cast<float>(gap - line) / static_cast<float>(nextLine - line);
                std::ranges::transform(
                    own, next, placed.begin() + static_cast<std::ptrdiff_t>((ix * lineCount + gap) * nz),
                    [weight](float from, float to) { return from + (to - from) * weight; });
            }
        }
    // The array and the line count must change together, since the index of a column is worked out
    // from that count.
    model.Velocities = std::move(placed);
    model.CubeAxes[1].count = lineCount;
    return true;
}

namespace {

/// The solver takes a grid value as the slowness of the cell whose lowest corner is its node: each cell
/// gets the mean of its eight corners' slownesses, so that a field that changes along an axis is crossed at
/// the slowness of each cell's own span, not at that of its first node, half a mesh away from its middle.
/// A node of a last plane bounds no cell and keeps its own.
void CellSlowness(std::span<const float> nodes, const Axis (&grid)[3], std::span<float> cells, int firstPlane,
                  int endPlane)
{
    const int nx = grid[0].count, ny = grid[1].count, nz = grid[2].count;
    const auto at = [&](int x, int y, int z) {
        return (static_cast<std::size_t>(x) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(nz) +
               static_cast<std::size_t>(z);
    };
    for (int x = firstPlane; x < endPlane; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z) {
                if (x == nx - 1 || y == ny - 1 || z == nz - 1) {
                    cells[at(x, y, z)] = nodes[at(x, y, z)];
                    continue;
                }
                double sum = 0;
                // The three bits of corner choose the lower or upper node on x, y and z: corner 5,
                // binary 101, is the node at x + 1, y, z + 1.
                for (int corner = 0; corner < 8; ++corner)
                    sum += nodes[at(x + (corner & 1), y + ((corner >> 1) & 1), z + ((corner >> 2) & 1))];
                cells[at(x, y, z)] = static_cast<float>(sum / 8);
            }
}

} // namespace

// Sets up the grid of the computation, either the cube's own or one of DefinedGridSpacing, and
// fills it with the slowness of each cell. Both ways end in one mesh for the three axes, which the
// solver is given as a single scaled slowness.
bool SbFiniteDifferencesRayTracing::MakeSlownessGrid(Model& model)
{
    const Axis(&cube)[3] = model.CubeAxes;
    if (DefineGridSpacing) {
        model.Mesh = DefinedGridSpacing;
        model.Resampled = true;
        for (int axis = 0; axis < 3; ++axis) {
            // The count comes from nodes times spacing, so the grid can reach a little past the
            // cube: 101 nodes 25 m apart on a mesh of 10 m give ceil(252.5) = 253 nodes, the last
            // at 2520 m against the cube's 2500 m. Beyond the cube's last node Resample holds the
            // last value.
            const float extent = static_cast<float>(cube[axis].count) * cube[axis].spacing / model.Mesh;
            // The range is tested while the value is still a float, before it is made an int.
            if (!numerics::fits_integer<int>(std::ceil(extent)))
                return Refuse(
                    QString("the grid spacing gives a grid of too many nodes: DefinedGridSpacing %1 is "
                            "too fine for the velocity cube")
                        .arg(DefinedGridSpacing));
            model.GridAxes[axis] = {numerics::truncate_to<int>(std::ceil(extent)), model.Mesh};
        }
    } else {
        // The spacings are compared exactly, so even a slight difference between them calls for
        // DefineGridSpacing.
        if (cube[0].spacing != cube[1].spacing || cube[0].spacing != cube[2].spacing) {
            const float finest = std::min({cube[0].spacing, cube[1].spacing, cube[2].spacing});
            PortMismatch uneven{.Words = "The velocity cube is not regularly samples in Inline/Xline/Depth "
                                         "Dirrections, Please use the Grid spacing option",
                                .Named = m_velocity.Named(),
                                .Trace = 0,
                                .Why = QString("set DefineGridSpacing on and DefinedGridSpacing to the "
                                               "spacing of the computation, such as %1, the finest of the "
                                               "three")
                                           .arg(finest)};
            if (cube[1].spacing != cube[0].spacing)
                uneven.Differences.push_back({"line spacing", QString::number(cube[1].spacing),
                                              QString::number(cube[0].spacing), "its CMP spacing"});
            if (cube[2].spacing != cube[0].spacing)
                uneven.Differences.push_back({"depth interval", QString::number(cube[2].spacing),
                                              QString::number(cube[0].spacing), "its CMP spacing"});
            return Fail(uneven.Told());
        }
        model.Mesh = cube[0].spacing;
        std::ranges::copy(cube, model.GridAxes);
    }
    // Three counts that each fit an int can still have a product that does not, so the product is
    // tested in double. The arrays below are sized from it.
    const double nodes = double(model.GridAxes[0].count) * model.GridAxes[1].count * model.GridAxes[2].count;
    if (!numerics::fits_integer<int>(nodes) || model.GridAxes[0].count < 2 || model.GridAxes[1].count < 2 ||
        model.GridAxes[2].count < 2)
        return Refuse(
            QString("the grid spacing gives a grid of too many nodes, or fewer than 2 on an axis: %1 "
                    "gives %2 by %3 by %4 nodes")
                .arg(DefineGridSpacing ? QString("DefinedGridSpacing %1").arg(DefinedGridSpacing)
                                       : QString("the velocity cube's spacing, %1,").arg(model.Mesh))
                .arg(model.GridAxes[0].count)
                .arg(model.GridAxes[1].count)
                .arg(model.GridAxes[2].count));

    const auto [nxg, nyg, nzg] = model.GridAxes;
    numerics::WorkArray<float, 3> resampled;
    if (model.Resampled)
        resampled = numerics::WorkArray<float, 3>(nzg.count, nyg.count, nxg.count);
    // Without resampling the cube's own array serves directly and no copy is made. Otherwise the
    // span points at the array that the work below fills.
    const std::span<const float> velocities = model.Resampled ? resampled.span() : model.Velocities.span();
    numerics::WorkArray<float> nodeSlowness(static_cast<int>(nodes));
    // Plane by plane on the job's threads: a fine grid holds millions of nodes.
    const auto plane = static_cast<std::size_t>(nyg.count) * static_cast<std::size_t>(nzg.count);
    // Each share resamples its planes and then inverts those same planes, so it needs nothing that
    // another share makes.
    if (!ShareWork(nxg.count, [&](int first, int end) {
            if (model.Resampled)
                Resample(model.Velocities.span(), cube, resampled.span(), model.GridAxes, first, end);
            const auto planes = velocities.subspan(first * plane, (end - first) * plane);
            // The value is the time to cross one mesh: 10 m at 2000 m/s gives 0.005 s.
            std::ranges::transform(planes, nodeSlowness.begin() + static_cast<std::ptrdiff_t>(first * plane),
                                   [&](float v) { return model.Mesh / v; });
        }))
        return false;
    model.Slowness = numerics::WorkArray<float>(static_cast<int>(nodes));
    // This has to be a second pass after the first is complete: a cell also reads the nodes of
    // plane x + 1, which may have been another share's work.
    return ShareWork(nxg.count, [&](int first, int end) {
        CellSlowness(nodeSlowness.span(), model.GridAxes, model.Slowness.span(), first, end);
    });
}

// Walks the index of the prestack data and keeps each station once, in the order of first
// appearance. That order numbers the output records: shots 5, 5, 7, 5 give table 1 for shot 5 and
// table 2 for shot 7.
bool SbFiniteDifferencesRayTracing::CollectPositions(Model& model)
{
    using Key = TraceHeaderKey;
    const SegyData& prestack = *m_prestack;
    std::vector<TraceHeaderKey> keys = PositionKeys(RayTraceSources);
    // The elevation key is asked for only when it will be read, so an index without it still
    // serves a job with RecordSurface off.
    if (RecordSurface)
        keys.push_back(SrcElevationHeaderValue);
    if (!IndexHoldsPositions(*this, prestack, keys, RayTraceSources ? "source" : "receiver"))
        return false;
    SeismicTrace trace;
    SeismicTrace previous;
    // The index runs in sort order, so that a record begins where the keys that make one change.
    const std::vector<TraceHeaderKey> recordKeys = PairingKeys::Of(prestack.SortKeys).Records;
    int record = 0, traceOfRecord = 0;
    for (int n = 0; n < prestack.TotalTraces && prestack.HeaderFromIndex(trace, n); ++n) {
        // The first trace has no predecessor to be compared with, so it opens record 1 by itself.
        if (n == 0 || !KeyMismatch(trace, previous, recordKeys).isEmpty()) {
            ++record;
            traceOfRecord = 0;
        }
        ++traceOfRecord;
        previous = trace;
        const SourceReceiverPosition candidate{
            .Line = trace.HeaderValueFloat(RayTraceSources ? Key::SourceLine : Key::ReceiverLine),
            .Location = trace.HeaderValueFloat(RayTraceSources ? Key::SourceLocation : Key::ReceiverLocation),
            .Easting = trace.HeaderValueDouble(RayTraceSources ? Key::SourceEasting : Key::ReceiverEasting),
            .Northing =
                trace.HeaderValueDouble(RayTraceSources ? Key::SourceNorthing : Key::ReceiverNorthing),
            .Elevation = RecordSurface ? trace.HeaderValueDouble(SrcElevationHeaderValue) : 0,
            .Record = record,
            .Trace = traceOfRecord,
        };
        // A station is known when both line and location lie within 0.1 of one already listed; its
        // coordinates stay those of its first trace. Each trace is compared with the whole list,
        // so the time grows with traces times stations.
        const bool known = std::ranges::any_of(model.Positions, [&](const SourceReceiverPosition& position) {
            return std::abs(position.Line - candidate.Line) < 0.1F &&
                   std::abs(position.Location - candidate.Location) < 0.1F;
        });
        if (!known)
            model.Positions.push_back(candidate);
    }
    if (model.Positions.empty())
        return Refuse(QString("%1 gives no %2 positions")
                          .arg(Printable(prestack.DataFileName()), RayTraceSources ? "source" : "receiver"));
    return true;
}

void SbFiniteDifferencesRayTracing::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    // These are the station, CMP and offset headers that FillTraces writes. The two must be kept
    // in step: a further header filled there needs its key declared here.
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    const auto own = RayTraceSources ? std::array{SourceLine, SourceLocation, SourceEasting, SourceNorthing,
                                                  SourceElevation}
                                     : std::array{ReceiverLine, ReceiverLocation, ReceiverEasting,
                                                  ReceiverNorthing, ReceiverElevation};
    for (const TraceHeaderKey key : own)
        keys.DeclareAddedKey(key);
    for (const TraceHeaderKey key : {CmpLine, CmpLocation, CmpEasting, CmpNorthing, Offset})
        keys.DeclareAddedKey(key);
}

// The position in grid units, from the first trace of the first cube record along its traces and across
// the records, and the samples to mute above it.
bool SbFiniteDifferencesRayTracing::GridPosition(int index, float place[3], int& muted) const
{
    const Model& model = *m_model;
    const SourceReceiverPosition& position = model.Positions[static_cast<std::size_t>(index)];
    const auto easting = static_cast<float>(position.Easting),
               northing = static_cast<float>(position.Northing);
    // Only the size of the elevation counts: 120 and -120 both give 120. With RecordSurface off it
    // is 0.
    float depth = std::abs(static_cast<float>(position.Elevation));
    // For a cube with a start value the depth is measured back from that value: a start of 500 and
    // an elevation of 120 give 380. An elevation larger than the start gives a negative depth,
    // which the range test at the end refuses.
    if (model.Cube.StartValue != 0 && RecordSurface)
        depth = model.Cube.StartValue - depth;
    // Counts in samples of the cube, not of the computing grid, since the mute is applied to the
    // finished traces. A depth of 23 at an interval of 10 mutes 3 samples, those at 0, 10 and 20.
    // The clamp keeps the count within a trace, on which the fill in FillTraces relies.
    muted = Mute && RecordSurface
                ? numerics::truncate_to<int>(std::clamp(std::ceil(depth / model.CubeAxes[2].spacing), 0.0F,
                                                        static_cast<float>(model.CubeAxes[2].count)))
                : 0;

    const CubeTracePosition& first = model.TracePositions.front().front();
    const CubeTracePosition& last = model.TracePositions.front().back();
    const double alongEasting = last.CmpEasting - first.CmpEasting,
                 alongNorthing = last.CmpNorthing - first.CmpNorthing;
    // If the first record starts and ends at one place, a length of 1 avoids 0 / 0 and leaves the
    // angle at 0.
    double length = std::sqrt(alongNorthing * alongNorthing + alongEasting * alongEasting);
    if (length == 0)
        length = 1;
    // The arcsine covers only half a turn, so the sign keeps the cosine from having to be
    // negative. For a record due east the sine is -1: along then gives the easting and across
    // gives minus the northing, so records further north have negative values of across.
    const double sine = (alongNorthing < 0 ? 1 : -1) * alongEasting / length;
    const auto angle = static_cast<float>(std::asin(sine));
    const auto cosine = static_cast<float>(std::cos(angle));
    const auto sineF = static_cast<float>(std::sin(angle));
    const auto a = static_cast<float>(easting - first.CmpEasting),
               b = static_cast<float>(northing - first.CmpNorthing);
    // Distances along the first record's traces and across the records, whose sign the cube's own corners
    // give: a position before the cube's first trace or record lies outside it, not at its mirror image.
    const auto along = [&](double e, double n) { return n * cosine - e * sineF; };
    const auto across = [&](double e, double n) { return n * sineF + e * cosine; };
    const CubeTracePosition& lastRecord = model.TracePositions.back().front();
    // For a first record that runs toward smaller northings, along falls from trace to trace, and
    // this sign is negative.
    const double alongSign = along(alongEasting, alongNorthing);
    const double acrossSign =
        across(lastRecord.CmpEasting - first.CmpEasting, lastRecord.CmpNorthing - first.CmpNorthing);
    const double x = along(a, b), y = across(a, b);
    // A thousandth of the mesh allows for rounding: with a mesh of 10 m, a position 0.005 m before
    // the first trace still passes, one 0.02 m before it does not. A sign of 0 gives no direction
    // to judge by and switches its test off.
    const double slack = 1e-3 * double{model.Mesh};
    if ((alongSign != 0 && x * alongSign < 0 && std::abs(x) > slack) ||
        (acrossSign != 0 && y * acrossSign < 0 && std::abs(y) > slack))
        return false;
    // The size alone can be used now, as positions on the wrong side have been turned away: at x =
    // -250 in a cube whose along values fall, a mesh of 10 gives node 25.
    place[0] = static_cast<float>(std::abs(x) / model.Mesh);
    place[1] = static_cast<float>(std::abs(y) / model.Mesh);
    place[2] = depth / model.Mesh;
    // The last node itself is still allowed. The negated form also refuses a NaN place.
    for (int axis = 0; axis < 3; ++axis)
        if (!(place[axis] >= 0 && place[axis] <= static_cast<float>(model.GridAxes[axis].count - 1)))
            return false;
    return true;
}

bool SbFiniteDifferencesRayTracing::ProcessRecord()
{
    const Model& model = *m_model;
    const int record = CurrentRecordNumber();
    // Output record n belongs to position n - 1 of the list, so a number outside the list has no
    // table.
    if (record < 1 || record > std::ssize(model.Positions))
        return Refuse(QString("record %1 is asked for, but there are %2 positions")
                          .arg(record)
                          .arg(model.Positions.size()));

    float place[3];
    int muted = 0;
    if (!GridPosition(record - 1, place, muted)) {
        const SourceReceiverPosition& position = model.Positions[static_cast<std::size_t>(record - 1)];
        const auto at = [](double easting, double northing) {
            return QString("(%1, %2)").arg(easting).arg(northing);
        };
        // The message quotes the first and the last CMP of the whole cube, opposite corners of it,
        // so that the station can be compared with them.
        const CubeTracePosition& first = model.TracePositions.front().front();
        const CubeTracePosition& last = model.TracePositions.back().back();
        const QString station = RayTraceSources ? "source" : "receiver";
        return Fail(PortMismatch{
            .Words = QString("The Source/Receiver Lay out or right on the edge of the velocity cube. "
                             "(Record #%1)")
                         .arg(record),
            .Named = m_prestack.Named(),
            .Record = position.Record,
            .Trace = position.Trace,
            .Differences = {{station + " easting and northing", at(position.Easting, position.Northing),
                             at(first.CmpEasting, first.CmpNorthing) + " to " +
                                 at(last.CmpEasting, last.CmpNorthing),
                             "the velocity cube's from"}},
            .Why = QString("the cube is %1: its first CMP at %2, its last at %3, and a %4 at or beyond "
                           "its edge has no traveltimes")
                       .arg(m_velocity.Named(), at(first.CmpEasting, first.CmpNorthing),
                            at(last.CmpEasting, last.CmpNorthing), station)}
                        .Told());
    }

    const auto [nxg, nyg, nzg] = model.GridAxes;
    numerics::WorkArray<float> times(static_cast<int>(model.Slowness.size()));
    // The solver is kept from record to record, but this callback holds the number of the current
    // one, so it is set anew each time.
    m_solver.ReportError = [this, record](int status) {
        Console()->Error(QString("%1 (Record #%2)")
                             .arg(QString::fromStdString(kaj::FdTraveltimeSolver::StatusText(status)))
                             .arg(record),
                         true);
    };
    // Clearing it first stops the debug lines when the console no longer asks for them.
    m_solver.Debug = nullptr;
    if (Console()->ShowsDebug())
        m_solver.Debug = [this](const std::string& line) { Console()->Debug(QString::fromStdString(line)); };
    // A large cube takes long: a stop gives the record up between the sides of the growing box, and the
    // large sides are timed on the job's threads.
    m_solver.GivesUp = [this] { return GivesUpRecord(); };
    m_solver.Threads = WorkThreads();
    // The solver passes the grain second and the work third, while ShareWork takes them the other
    // way round.
    m_solver.Share = [this](int count, int grain, const std::function<void(int, int)>& work) {
        return ShareWork(count, work, grain);
    };
    const int status = m_solver.ComputeTraveltimes(model.Slowness.span(), times.span(), nxg.count, nyg.count,
                                                   nzg.count, place[0], place[1], place[2], 0.001F);
    // A record that was given up ends with a plain false. Any other status but success goes
    // through FailJob.
    if (status == kaj::FdTraveltimeSolver::GivenUp)
        return false;
    if (status != kaj::FdTraveltimeSolver::Success)
        return FailJob();
    const auto plane = static_cast<std::size_t>(nyg.count) * static_cast<std::size_t>(nzg.count);
    if (!ShareWork(nxg.count, [&](int first, int end) {
            // The slowness was made from velocities per second, so the solver's times are in
            // seconds; tables hold milliseconds, as MutedTime does. 0.75 becomes 750.
            for (float& time : times.span().subspan(first * plane, (end - first) * plane))
                time *= 1000.0F;
        }))
        return false;

    if (model.Resampled) {
        const auto [nx, ny, nz] = model.CubeAxes;
        numerics::WorkArray<float, 3> onCube(nz.count, ny.count, nx.count);
        // The same resampling runs in the other direction, from the grid back to the cube's axes.
        // It covers the filled lines too, because FillTraces finds its columns by line node.
        Resample(times.span(), model.GridAxes, onCube.span(), model.CubeAxes, 0, nx.count);
        FillTraces(record - 1, onCube.span(), muted);
    } else {
        FillTraces(record - 1, times.span(), muted);
    }
    return true;
}

// Writes one table: a trace for each trace of the cube, in the cube's record order, with the
// station's headers, the CMP's headers and the times.
void SbFiniteDifferencesRayTracing::FillTraces(int index, std::span<const float> times, int muted)
{
    const Model& model = *m_model;
    const SourceReceiverPosition& position = model.Positions[static_cast<std::size_t>(index)];
    const auto [nx, ny, nz] = model.CubeAxes;
    const auto records = static_cast<int>(model.TracePositions.size());
    // Only the cube's own records get traces, not the lines filled between them: 200 traces on
    // lines at nodes 0, 1 and 3 give 600 traces, though the line axis has 4 nodes.
    Output().Resize(nx.count * records);
    std::vector<float> samples(static_cast<std::size_t>(nz.count));
    for (int iy = 0; iy < records; ++iy)
        for (int ix = 0; ix < nx.count; ++ix) {
            SeismicTrace& trace = Output()[iy * nx.count + ix];
            TraceHeaderValues& header = trace.Header;
            // Resetting the header first makes sure that nothing is left in it from earlier use of
            // the trace.
            header = {};
            header.SampleInterval = nz.spacing;
            header.TraceType = 1;
            if (RayTraceSources) {
                header.SourceLine = static_cast<int>(position.Line);
                header.SourceLocation = position.Location;
                header.SourceEasting = position.Easting;
                header.SourceNorthing = position.Northing;
                header.SourceElevation = position.Elevation;
            } else {
                header.ReceiverLine = static_cast<int>(position.Line);
                header.ReceiverLocation = position.Location;
                header.ReceiverEasting = position.Easting;
                header.ReceiverNorthing = position.Northing;
                header.ReceiverElevation = position.Elevation;
            }
            const CubeTracePosition& cmp =
                model.TracePositions[static_cast<std::size_t>(iy)][static_cast<std::size_t>(ix)];
            header.CmpLine = cmp.CmpLine;
            header.CmpLocation = cmp.CmpLocation;
            header.CmpEasting = cmp.CmpEasting;
            header.CmpNorthing = cmp.CmpNorthing;
            // The offset is the distance along the cube record from its first trace, not the
            // distance to the station: the fourth trace at a spacing of 25 gets 75.
            header.Offset = static_cast<float>(ix) * nx.spacing;
            const int line = model.RecordLines[static_cast<std::size_t>(iy)];
            // The times are stored by trace first and cover the filled lines as well, so the
            // record number has to be turned into its line node. Using iy itself would read the
            // wrong line after the first gap.
            const auto column = times.subspan(static_cast<std::size_t>((ix * ny.count + line) * nz.count),
                                              static_cast<std::size_t>(nz.count));
            std::ranges::copy(column, samples.begin());
            // The copy above has just overwritten the whole buffer, so the mute of the trace
            // before does not linger, and a muted count of 0 changes nothing.
            std::fill_n(samples.begin(), muted, MutedTime);
            trace.SetSamples(samples);
        }
}

// What it gives follows from its tables, which only the job's start settles.
bool SbFiniteDifferencesRayTracing::DescribeGiven(DatasetDescription&) const { return false; }
