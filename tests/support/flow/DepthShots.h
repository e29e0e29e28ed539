// A shot over a diffractor, 2-D and 3-D, and the straight-ray depth tables in 2000 m/s that the depth
// migrations take with it, and a shot over datuming tables, with its tables, for the steps that take
// traveltime tables.
#pragma once

#include "steps/migration/CubeModels.h"
#include "steps/migration/MigrationModels.h"
#include "steps/raytracing/DatumingModels.h"

#include <cmath>
#include <vector>

/// The datuming step's datums: from the sources' to the receivers' header value.
inline const Settings DatumingSettings{{"FromDatumHeaderValue", TraceHeaderKey::SourceDatum},
                                       {"ToDatumHeaderValue", TraceHeaderKey::ReceiverDatum},
                                       {"MigLateralAperature", 250},
                                       {"MigAngleAperature", 90},
                                       {"UpOrDown", 1}};

/// The diffractor's shot, at 200 m into receivers every 10 m from 0 to 800 m, numbered as the tables are.
inline TestData DepthShot()
{
    TestData shot = ShotOverDiffractor(200, 81, 10, 400, 600, 2000);
    NumberStations(shot);
    return shot;
}

/// Straight-ray tables in 2000 m/s at `places`, of nodes every 5 m from `first` to `last` m, numbered as
/// the shot's CMPs, depths every 10 m to 1000 m.
inline TestData DepthTables(TableKind kind, const std::vector<double>& places, double first, double last)
{
    const TableGrid grid{.LateralCount = static_cast<int>(std::lround((last - first) / 5)) + 1,
                         .FirstLateral = static_cast<float>(first),
                         .LateralInterval = 5,
                         .DepthCount = 101,
                         .FirstDepth = 0,
                         .DepthInterval = 10,
                         .PositionCount = static_cast<int>(places.size()),
                         .FirstPositionOffset = static_cast<float>(places.front()),
                         .PositionSpacing =
                             places.size() > 1 ? static_cast<float>(places[1] - places[0]) : 0};
    TestData tables =
        TablesOn(kind, grid, LocationEvery10, [](double x, double z) { return std::hypot(x, z) / 2000; });
    return tables.Change([](SeismicTrace& trace) {
        trace.Header.CmpLocation = static_cast<float>(trace.Header.CmpEasting / 5 + 1);
    });
}

/// The source table of the shot, whose nodes are the shot's CMPs, from 100 to 500 m.
inline TestData ShotSourceTable() { return DepthTables(TableKind::Sources, {200}, 100, 500); }

inline const Settings DepthGrid{{"FirstDepth", 0}, {"DepthIncrement", 10}, {"LastDepth", 1000}};

/// The receiver table of the shot, of every receiver place, whose nodes are the shot's CMPs.
inline TestData ShotReceiverTable()
{
    return DepthTables(TableKind::Receivers, PlacesEvery10(0, 800), 100, 500);
}

/// Straight-ray tables in 2000 m/s at positions every 50 m from 100 to 500 m, the receivers of the shot
/// over them.
inline TestData DatumingTables() { return StraightRayTables(2000, 9, 100); }

/// A shot at 300 m into receivers every 10 m from 100 to 500 m on the datum at 0, to be moved to 200 m.
inline TestData DatumingShot()
{
    return ShotOverTables(1, 200, [](double time) { return Ricker(time - 300); });
}

/// A field of 2000 m/s under the shot's receivers, a trace every 5 m from 0 to 800 m numbered as its CMPs,
/// depths every 10 m to 1000 m.
inline TestData ShotDepthField()
{
    TestData field = MakeGathers({.Traces = 161, .Samples = 101, .SampleInterval = 10},
                                 [](const TraceHeaderValues&, double) { return 2000.0; });
    using enum TraceHeaderKey;
    field.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = 5;
    return field.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(trace.Header.Channel);
        trace.Header.CmpEasting = 5.0 * (trace.Header.Channel - 1);
    });
}

/// The tables of the 3-D shot at `positions`, whose nodes are the shot's CMPs: lines every 25 m from 175 to
/// 225 m north, locations every 20 m from 100 to 500 m east, depths every 20 m to 1000 m.
inline TestData ShotCubeTables(TableKind kind, const std::vector<cube::Station>& positions)
{
    DatasetDescription cube{.Records = 3, .TracesPerRecord = 21, .SamplesPerTrace = 51, .SampleInterval = 20};
    cube.CmpInterval = 20;
    cube.Grid.LocationSpacing = 20;
    cube.Grid.LineSpacing = 25;
    return cube::StraightRayCubeTables(
        kind, cube, positions,
        [](int node) {
            const double northing = 175.0 + 25 * (node / 21), easting = 100.0 + 20 * (node % 21);
            return cube::TableNode{easting, northing, static_cast<int>(northing / 25) + 1,
                                   static_cast<float>(easting / 20 + 1), static_cast<float>(easting)};
        },
        2000);
}

/// The source table of the 3-D shot.
inline TestData CubeSourceTable() { return ShotCubeTables(TableKind::Sources, {cube::Source}); }
/// The receiver table of the 3-D shot, of every receiver place.
inline TestData CubeReceiverTable() { return ShotCubeTables(TableKind::Receivers, cube::Receivers()); }
