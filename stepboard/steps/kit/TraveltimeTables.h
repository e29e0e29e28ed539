// The layout of a 2-D traveltime table dataset, which the ray tracing steps write and the datuming,
// depth migration and demultiple steps read.
//
// A dataset holds the one-way traveltimes from each of a line's distinct source positions (or receiver
// positions) to every node of a lateral by depth grid below the line: one record per position, in
// ascending order of line and then location; one trace per lateral node, the same in every record;
// one sample per depth node, in milliseconds. Lateral positions are straight-line distances from the
// trace of the velocity field that the tables were traced in at the end where the positions begin (its
// first, or its last where its coordinates run against them), depths count down from that field's first
// sample. A node that no ray reached holds UnreachedTableTime.
//
// Every trace carries the record's position in both its source and its receiver fields, the position's
// lateral place in User defined 1, the node's lateral place in Offset, and the CMP fields of the velocity
// trace at the same place in the record.
//
// The grid is kept in description fields that the index of a stored dataset keeps too: the lateral nodes
// as the key that runs across the traces (Offset, with its count, first and last value), the depth nodes
// as start value, sample interval and samples per trace, and the positions as the panel axis (its count,
// the first position's lateral place and the spacing of the positions).
#pragma once

#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/SeismicRecord.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>

class SegyData;

/// Milliseconds.
inline constexpr float UnreachedTableTime = 1.0e12F;

struct TableGrid
{
    int LateralCount = 0;
    float FirstLateral = 0;
    float LateralInterval = 0;
    int DepthCount = 0;
    float FirstDepth = 0;
    float DepthInterval = 0;
    int PositionCount = 0;
    float FirstPositionOffset = 0; ///< The lateral place of the first position.
    float PositionSpacing = 0;

    float LateralAt(int trace) const { return FirstLateral + static_cast<float>(trace) * LateralInterval; }
};

enum class TableKind { Sources, Receivers };

/// The description of a table dataset of that grid.
DatasetDescription DescribeTables(TableKind kind, const TableGrid& grid);

/// The grid of a table dataset, in the flow or stored; none when `data` is no table dataset.
std::optional<TableGrid> TableGridOf(const DatasetDescription& data);
/// Empty where each record of `tables` is the table of the position that `grid` places it at, by its first
/// trace's station laid along the line by `placeOf`, and its traces the nodes that `grid` places, by their
/// Offset; otherwise why not, naming the tables as `named`. Read from the index: no samples are read.
QString TablePlacesFault(SegyData& tables, const TableGrid& grid,
                         const std::function<double(const TraceHeaderValues&)>& placeOf,
                         const QString& named);
/// Empty where `milliseconds`, the times of record `record` (from 1) of a table dataset of `grid`, node
/// by node, are those of a table of the position that `grid` places it at: least at a node within a
/// lateral interval of it, and no two neighbouring nodes on one side of it with the same times at every
/// depth, as a node copied from the one before it holds; otherwise why not, naming the tables as `named`.
QString TableTimesFault(std::span<const float> milliseconds, const TableGrid& grid, int record,
                        const QString& named);
std::optional<TableKind> TableKindOf(const DatasetDescription& data);

/// Empty where record `record` (from 1) of a table dataset of `grid`, named as `named`, holds the grid's
/// lateral nodes, each at its place by its Offset; otherwise "A problem occurred reading auxiliary seismic
/// file." with the first node that is missing or out of place, both places and the node counts.
QString TableNodesMismatch(const SeismicRecord& tables, const TableGrid& grid, int record,
                           const QString& named);

// A 3-D table dataset holds the first-arrival one-way traveltimes from each source position (or receiver
// position) of a 3-D survey to every node of a velocity cube: one record per position, in the order in
// which the positions were found; one trace per cube trace, cube records outer, in the same order in every
// record; one sample per depth sample of the cube, in milliseconds. Each trace carries the position in its
// source (or receiver) line, location, easting, northing and elevation, the cube trace's CMP line,
// location, easting and northing, and in Offset its distance from the first trace of its cube record.

/// The description of the tables of `positions` positions computed in `cube`, a velocity cube of one
/// record per line.
DatasetDescription DescribeCubeTables(TableKind kind, const DatasetDescription& cube, int positions);
