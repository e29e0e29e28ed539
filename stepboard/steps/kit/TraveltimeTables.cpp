#include "steps/kit/TraveltimeTables.h"

DatasetDescription DescribeTables(TableKind kind, const TableGrid& grid)
{
    using Key = TraceHeaderKey;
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
    data.Grid.LocationSpacing = cube.Grid.LocationSpacing;
    data.Grid.LineSpacing = cube.Grid.LineSpacing;
    return data;
}
