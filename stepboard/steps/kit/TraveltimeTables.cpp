/*
 * Turns a traveltime grid into a dataset description and back, and checks that the tables of a
 * dataset are those of its grid. DescribeTables and TableGridOf are a pair: each grid value must
 * be read from the field it was written to. TablePlacesFault compares stations and offsets from
 * the index, TableTimesFault looks at the times of one record, and TableNodesMismatch at the nodes
 * of a record in memory. The three checks return an empty string when they find nothing, and
 * otherwise a text for the user. Records and traces count from 1 in those texts, while LateralAt
 * counts nodes from 0.
 */
#include "steps/kit/TraveltimeTables.h"

#include "steps/kit/DatasetAgreement.h"
#include "voklib/segy/SegyData.h"

#include <algorithm>
#include <cmath>

DatasetDescription DescribeTables(TableKind kind, const TableGrid& grid)
{
    using Key = TraceHeaderKey;
    // The kind decides the dataset kind and the two leading sort keys together, so that
    // TableKindOf can recover it from Kind alone.
    const bool sources = kind == TableKind::Sources;
    DatasetDescription data{
        .Kind = sources ? DatasetKind::SourceTraveltimes : DatasetKind::ReceiverTraveltimes,
        .Dimension = 2,
        .TotalTraces = grid.PositionCount * grid.LateralCount,
        .Records = grid.PositionCount,
        .TracesPerRecord = grid.LateralCount,
        .SamplesPerTrace = grid.DepthCount,
        .SampleInterval = grid.DepthInterval,
        .StartValue = grid.FirstDepth,
        .SortKeys = {sources ? Key::SourceLine : Key::ReceiverLine,
                     sources ? Key::SourceLocation : Key::ReceiverLocation, Key::Offset, Key::None,
                     RecordFlag::OnSecondary},
        .CmpInterval = grid.LateralInterval,
        .AxisCount = grid.PositionCount,
        .PanelAxisFirst = grid.FirstPositionOffset,
        .PanelAxisLast = grid.PositionSpacing,
        .TraceKey = Key::Offset,
        .TraceKeyCount = grid.LateralCount,
        .TraceKeyFirst = grid.FirstLateral,
        .TraceKeyLast = grid.LateralAt(grid.LateralCount - 1),
        .SampleFormatCode = SampleFormat::IeeeFloat,
    };
    // The last key is derived, not part of the grid: with a first lateral of 0, an interval of 25
    // and 5 nodes it is LateralAt(4) = 100, and the range of Offset is 0 to 100. PanelAxisLast, in
    // spite of its name, carries the spacing of the positions.
    data.Ranges[Key::Offset] = {grid.FirstLateral, data.TraceKeyLast};
    return data;
}

std::optional<TableKind> TableKindOf(const DatasetDescription& data)
{
    if (data.Kind == DatasetKind::SourceTraveltimes)
        return TableKind::Sources;
    if (data.Kind == DatasetKind::ReceiverTraveltimes)
        return TableKind::Receivers;
    return std::nullopt;
}

std::optional<TableGrid> TableGridOf(const DatasetDescription& data)
{
    if (!TableKindOf(data))
        return std::nullopt;
    // The inverse of DescribeTables, field by field. A change to where one of them keeps a value
    // must be made in the other too, or grids read back from stored datasets change their meaning.
    return TableGrid{
        .LateralCount = data.TracesPerRecord,
        .FirstLateral = data.TraceKeyFirst,
        .LateralInterval = data.CmpInterval,
        .DepthCount = data.SamplesPerTrace,
        .FirstDepth = data.StartValue,
        .DepthInterval = data.SampleInterval,
        .PositionCount = data.Records,
        .FirstPositionOffset = data.PanelAxisFirst,
        .PositionSpacing = data.PanelAxisLast,
    };
}

DatasetDescription DescribeCubeTables(TableKind kind, const DatasetDescription& cube, int positions)
{
    using Key = TraceHeaderKey;
    const bool sources = kind == TableKind::Sources;
    // Each position's record holds a trace for every trace of the cube: 40 cube records of 50
    // traces give 2000 traces a record, and 3 positions give 6000 in all.
    const int traces = cube.TracesPerRecord * cube.Records;
    DatasetDescription data{
        .Kind = sources ? DatasetKind::SourceTraveltimes : DatasetKind::ReceiverTraveltimes,
        .Dimension = 3,
        .TotalTraces = positions * traces,
        .Records = positions,
        .TracesPerRecord = traces,
        .SamplesPerTrace = cube.SamplesPerTrace,
        .SampleInterval = cube.SampleInterval,
        .StartValue = cube.StartValue,
        .SortKeys = {sources ? Key::SourceLine : Key::ReceiverLine,
                     sources ? Key::SourceLocation : Key::ReceiverLocation, Key::CmpLine, Key::CmpLocation,
                     RecordFlag::OnSecondary},
        .CmpInterval = cube.CmpInterval,
        .SampleFormatCode = SampleFormat::IeeeFloat,
    };
    // The description keeps the cube's location and line spacing, because the traces of a table
    // record lie on the cube's own CMP grid.
    data.Grid.LocationSpacing = cube.Grid.LocationSpacing;
    data.Grid.LineSpacing = cube.Grid.LineSpacing;
    return data;
}

QString TablePlacesFault(SegyData& tables, const TableGrid& grid,
                         const std::function<double(const TraceHeaderValues&)>& placeOf, const QString& named)
{
    SeismicTrace header;
    // One percent of the finer spacing. Positions are allowed at least 1 m whatever this gives:
    // spacings of 50 m and 25 m make it 0.25 m, so 1 m applies, while 400 m and 200 m make it 2 m.
    const double tolerance = 0.01 * std::min(grid.PositionSpacing, grid.LateralInterval);
    for (int record = 1; record <= grid.PositionCount; ++record) {
        // The first trace is enough for the position, as every trace of a record carries the same
        // one. A record that the index lacks ends the check here, before its header is used.
        if (!tables.HeaderFromIndexAt(header, record, 1))
            return PortMismatch{.Words = "the traveltime tables lack a record",
                                .Named = named,
                                .Record = record,
                                .Trace = 0,
                                .Differences = {{"records", QString::number(tables.NumberOfRecords()),
                                                 QString::number(grid.PositionCount), "their description's"}}}
                .Told();
        const double place = placeOf(header.Header);
        // Record 3 of positions every 50 m from 100 m is expected at 200 m. The product is taken
        // in double precision, so that rounding does not build up along a long line. The
        // comparison below is negated so that a place that is not a number is refused too.
        const double expected = grid.FirstPositionOffset + (record - 1) * double{grid.PositionSpacing};
        if (!(std::abs(place - expected) <= std::max(tolerance, 1.0)))
            return PortMismatch{.Named = named,
                                .Record = record,
                                .Differences = {{"position along their line", QString("%1 m").arg(place),
                                                 QString("%1 m").arg(expected), "their description's"}},
                                .Why = QString("their description has %1 positions every %2 m from %3 m")
                                           .arg(grid.PositionCount)
                                           .arg(grid.PositionSpacing)
                                           .arg(grid.FirstPositionOffset)}
                .Told();
    }
    // Three nodes of the first record stand for the rest: the first fixes the start, the second
    // the interval, and the last shows a wrong count or an interval that drifts.
    // TableNodesMismatch is the check that compares node by node.
    for (const int trace : {1, 2, grid.LateralCount}) {
        if (!tables.HeaderFromIndexAt(header, 1, trace)) {
            // Counts the nodes up to the first gap, for the message only. The header is
            // overwritten on the way, which does no harm because the function returns right after.
            int held = 0;
            while (held < grid.LateralCount && tables.HeaderFromIndexAt(header, 1, held + 1))
                ++held;
            return PortMismatch{.Words = "the traveltime tables' first record lacks a node",
                                .Named = named,
                                .Trace = 0,
                                .Differences = {{"nodes", QString::number(held),
                                                 QString::number(grid.LateralCount), "their description's"}}}
                .Told();
        }
        // The allowance below takes in the rounding of Offset: a node at 12.5 m may be stored as
        // 12 or 13, half a metre off, and still passes.
        const double expected = grid.LateralAt(trace - 1);
        // Offsets are stored as whole numbers.
        if (!(std::abs(header.Header.Offset - expected) <= 0.5 + tolerance))
            return PortMismatch{
                .Named = named,
                .Trace = trace,
                .Differences = {{"node along their line", QString("%1 m").arg(header.Header.Offset),
                                 QString("%1 m").arg(expected), "their description's"}},
                .Why = QString("their description has %1 nodes every %2 m from %3 m")
                           .arg(grid.LateralCount)
                           .arg(grid.LateralInterval)
                           .arg(grid.FirstLateral)}
                .Told();
    }
    return {};
}

QString TableTimesFault(std::span<const float> milliseconds, const TableGrid& grid, int record,
                        const QString& named)
{
    const auto depths = static_cast<std::size_t>(grid.DepthCount);
    // The node count is tested before it is converted, since a negative one would become a huge
    // unsigned size. The columns cut out below rely on the exact size checked here.
    if (grid.LateralCount < 1 || milliseconds.size() != depths * static_cast<std::size_t>(grid.LateralCount))
        return PortMismatch{
            .Words = "the traveltime tables must hold a time for each node at each depth",
            .Named = named,
            .Record = record,
            .Trace = 0,
            .Differences = {{"times", QString::number(milliseconds.size()),
                             QString("%1, %2 nodes at %3 depths")
                                 .arg(depths * static_cast<std::size_t>(std::max(grid.LateralCount, 0)))
                                 .arg(grid.LateralCount)
                                 .arg(grid.DepthCount),
                             "their description's"}}}
            .Told();
    // The times lie node by node, so with 200 depths node 3 has the samples 600 to 799.
    const auto column = [&](int node) {
        return milliseconds.subspan(static_cast<std::size_t>(node) * depths, depths);
    };
    // Half the marker is the limit, so a marker that lost a little precision still counts as
    // unreached. A time that is not a number compares false and is unreached as well.
    const auto reached = [](float time) { return time < UnreachedTableTime / 2; };
    const double position = grid.FirstPositionOffset + (record - 1) * double{grid.PositionSpacing};
    // Stays -1 while no time is reached, and a table without any reached node then passes the test
    // of place. On equal times the earlier node is kept, because only a smaller time replaces it.
    int least = -1;
    float leastTime = 0;
    for (int node = 0; node < grid.LateralCount; ++node)
        for (const float time : column(node))
            if (reached(time) && (least < 0 || time < leastTime)) {
                least = node;
                leastTime = time;
            }
    // The nearest node need not be the one with the least time, so a whole lateral interval is
    // allowed, with one percent for rounding. With nodes every 25 m and a position at 110 m, those
    // at 100 m and 125 m pass and the one at 75 m is refused.
    if (least >= 0 && !(std::abs(grid.LateralAt(least) - position) <= 1.01 * grid.LateralInterval))
        return PortMismatch{
            .Words = QString("the table of a position %1 m along the line is the table of "
                             "another place")
                         .arg(position),
            .Named = named,
            .Record = record,
            .Trace = least + 1,
            .Differences = {{"least time at the node", QString("%1 m").arg(grid.LateralAt(least)),
                             QString("%1 m").arg(position), "the position's"}}}
            .Told();
    // Two nodes on one side of the position lie at other distances from it, and no ray reaches both at
    // the same time at every depth.
    for (int node = 1; node < grid.LateralCount; ++node) {
        const double before = grid.LateralAt(node - 1), here = grid.LateralAt(node);
        // Nodes on either side of the position may be equally far from it, as 100 m and 125 m are
        // from 112.5 m, and may then rightly hold the same times. A node exactly at the position
        // is still compared with its neighbours.
        if (before < position && here > position)
            continue;
        const std::span<const float> first = column(node - 1), second = column(node);
        // Two neighbours that no ray reached both hold the marker at every depth and are equal
        // without being copies, so at least one reached time is required.
        if (std::ranges::any_of(first, reached) && std::ranges::equal(first, second))
            return PortMismatch{
                .Words = "the traveltime tables hold a node that is a copy of its neighbour",
                .Named = named,
                .Record = record,
                .Trace = node + 1,
                .Differences = {{"times at the node", QString("%1 m").arg(here), QString("%1 m").arg(before),
                                 QString("those of node %1 at").arg(node)}},
                .Why = "a node at another distance from the position takes other times"}
                .Told();
    }
    return {};
}

QString TableNodesMismatch(const SeismicRecord& tables, const TableGrid& grid, int record,
                           const QString& named)
{
    // Offsets are stored as whole numbers.
    const double tolerance = 0.5 + 0.01 * grid.LateralInterval;
    int node = 0;
    // Stops at the first node that is missing or out of place, which is the one the message names.
    // An Offset 0.75 m away still passes where nodes are 25 m apart.
    while (node < tables.TraceCount() && node < grid.LateralCount &&
           std::abs(tables[node].Header.Offset - grid.LateralAt(node)) <= tolerance)
        ++node;
    // Both counts must match, so a record with extra traces fails even when its first nodes are
    // right. With 6 traces for a grid of 5 nodes, the message names node 6, at the trace's Offset,
    // where the grid has "none".
    if (node == grid.LateralCount && tables.TraceCount() == grid.LateralCount)
        return {};
    const QString count = QString("%1 nodes, the grid's %2").arg(tables.TraceCount()).arg(grid.LateralCount);
    const QString held =
        node < tables.TraceCount() ? QString("%1 m").arg(tables[node].Header.Offset) : "none";
    const QString wanted = node < grid.LateralCount ? QString("%1 m").arg(grid.LateralAt(node)) : "none";
    return PortMismatch{.Words = "A problem occurred reading auxiliary seismic file.",
                        .Named = named,
                        .Record = record,
                        .Trace = node + 1,
                        .Differences = {{"node at", held, wanted, "the grid's"}},
                        .Why = "the record holds " + count}
        .Told();
}
