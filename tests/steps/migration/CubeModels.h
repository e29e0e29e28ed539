// A 3-D shot over a point diffractor, and straight-ray cube tables that cover it, for the 3-D depth
// migration tests.
#pragma once

#include "MigrationModels.h"

namespace cube {

/// A place on the map, and its numbers.
struct Station
{
    double Easting = 0;
    double Northing = 0;
    int Line = 0;
    float Location = 0;
};

/// The shot at (200, 200) into receivers every 40 m from 0 to 800 m east on three lines, 2 line spacings
/// apart, around 200 m north. The CMPs fall on a grid every 20 m east (location easting / 20 + 1) and one
/// line spacing north (line northing / spacing + 1).
inline const Station Source{200, 200, 1, 21};

inline std::vector<Station> Receivers(double lineSpacing = 25)
{
    std::vector<Station> receivers;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column <= 20; ++column)
            receivers.push_back(
                {40.0 * column, 200 + 2 * lineSpacing * (row - 1), row + 1, static_cast<float>(column + 1)});
    return receivers;
}

inline constexpr int ImageTrace = 21 + 15; ///< The receiver at (600, 200): its CMP lies at (400, 200).

inline double Slant(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

/// A diffractor at (400, 200) and 600 m depth in 2000 m/s.
inline TestData CubeShot(double lineSpacing = 25)
{
    const std::vector<Station> receivers = Receivers(lineSpacing);
    TestData shot =
        MakeGathers({.Traces = static_cast<int>(receivers.size()), .Samples = 300, .SampleInterval = 4},
                    [&](const TraceHeaderValues& header, double time) {
                        const Station& r = receivers[static_cast<std::size_t>(header.Channel - 1)];
                        const double t = (Slant(Source.Easting - 400, Source.Northing - 200, 600) +
                                          Slant(r.Easting - 400, r.Northing - 200, 600)) /
                                         2000;
                        return Ricker(time - 1000 * t);
                    });
    shot.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const Station& r = receivers[static_cast<std::size_t>(header.Channel - 1)];
        header.SourceEasting = Source.Easting;
        header.SourceNorthing = Source.Northing;
        header.SourceLine = Source.Line;
        header.SourceLocation = Source.Location;
        header.ReceiverEasting = r.Easting;
        header.ReceiverNorthing = r.Northing;
        header.ReceiverLine = r.Line;
        header.ReceiverLocation = r.Location;
        header.CmpEasting = (Source.Easting + r.Easting) / 2;
        header.CmpNorthing = (Source.Northing + r.Northing) / 2;
        header.CmpLine = static_cast<int>(std::lround(header.CmpNorthing / lineSpacing)) + 1;
        header.CmpLocation = static_cast<float>(header.CmpEasting / 20 + 1);
    });
    shot.Description.Dimension = 3;
    shot.Description.GroupInterval = 40;
    return shot;
}

/// Where a node of a table cube lies, and its numbers.
struct TableNode
{
    double Easting = 0;
    double Northing = 0;
    int Line = 0;
    float Location = 0;
    float Offset = 0;
};

/// Straight-ray tables at `velocity` (m/s), a record for each position: each of the cube's nodes, which
/// `nodeAt(node)` places, from 0 to its lines times its locations, holds the times down to each of its
/// depths.
template <typename NodeAt>
TestData StraightRayCubeTables(TableKind kind, const DatasetDescription& cube,
                               const std::vector<Station>& positions, NodeAt nodeAt, double velocity)
{
    const int nodes = cube.Records * cube.TracesPerRecord;
    TestData tables = MakeGathers({.Records = static_cast<int>(positions.size()),
                                   .Traces = nodes,
                                   .Samples = cube.SamplesPerTrace,
                                   .SampleInterval = cube.SampleInterval},
                                  [](const TraceHeaderValues&, double) { return 0.0; });
    const bool sources = kind == TableKind::Sources;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const Station& position = positions[p];
        for (int node = 0; node < nodes; ++node) {
            SeismicTrace& trace = tables.Trace(static_cast<int>(p), node);
            TraceHeaderValues& header = trace.Header;
            const TableNode place = nodeAt(node);
            header.CmpEasting = place.Easting;
            header.CmpNorthing = place.Northing;
            header.CmpLine = place.Line;
            header.CmpLocation = place.Location;
            header.Offset = place.Offset;
            (sources ? header.SourceLine : header.ReceiverLine) = position.Line;
            (sources ? header.SourceLocation : header.ReceiverLocation) = position.Location;
            (sources ? header.SourceEasting : header.ReceiverEasting) = position.Easting;
            (sources ? header.SourceNorthing : header.ReceiverNorthing) = position.Northing;
            std::vector<double> times(static_cast<std::size_t>(cube.SamplesPerTrace));
            for (int z = 0; z < cube.SamplesPerTrace; ++z)
                times[static_cast<std::size_t>(z)] =
                    1000 *
                    Slant(header.CmpEasting - position.Easting, header.CmpNorthing - position.Northing,
                          cube.SampleInterval * z) /
                    velocity;
            trace.SetSamplesDouble(times);
        }
    }
    tables.Description = DescribeCubeTables(kind, cube, static_cast<int>(positions.size()));
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {CmpLine, CmpLocation, CmpEasting, CmpNorthing, Offset, SourceLine, SourceLocation, SourceEasting,
          SourceNorthing, ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing})
        tables.Description.HeaderKeys.AddKey(key);
    return tables;
}

/// Straight-ray tables on a cube of 5 lines every 25 m north around 200 m, locations 0 to 800 m east every
/// 20 m and depths 0 to 1000 m every 20 m, in 2000 m/s.
inline TestData CubeTables(TableKind kind, const std::vector<Station>& positions)
{
    DatasetDescription cube{.Records = 5, .TracesPerRecord = 41, .SamplesPerTrace = 51, .SampleInterval = 20};
    cube.CmpInterval = 20;
    cube.Grid.LocationSpacing = 20;
    cube.Grid.LineSpacing = 25;
    return StraightRayCubeTables(
        kind, cube, positions,
        [&](int node) {
            const int line = node / cube.TracesPerRecord, location = node % cube.TracesPerRecord;
            const double northing = 150.0 + 25 * line, easting = 20.0 * location;
            return TableNode{easting, northing, static_cast<int>(northing / 25) + 1,
                             static_cast<float>(location + 1), static_cast<float>(easting)};
        },
        2000);
}

/// Links the source table and then the receiver table.
inline void LinkCubeTables(TestJob& job, bool swap = false)
{
    const TestData sources = CubeTables(TableKind::Sources, {Source});
    const TestData receivers = CubeTables(TableKind::Receivers, Receivers());
    SaveDataset(job.Project, "sources.sgy", swap ? receivers : sources);
    SaveDataset(job.Project, "receivers.sgy", swap ? sources : receivers);
    job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}});
    job.Flow.Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
}

} // namespace cube

namespace cube {

/// The velocity cube of the 3-D ray tracing: 2000 m/s on lines every 20 m from 120 to 280 m north (CMP line
/// northing / 20 + 1), locations every 20 m from -20 to 820 m east (CMP location easting / 20 + 1) and
/// depths to 1000 m every 20 m. No station lies on its edge.
inline TestData VelocityCube()
{
    TestData cube = MakeGathers({.Records = 9, .Traces = 43, .Samples = 51, .SampleInterval = 20},
                                [](const TraceHeaderValues&, double) { return 2000.0; });
    cube.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int line = header.FieldFile - 1, location = header.Channel - 1;
        header.CmpNorthing = 120.0 + 20 * line;
        header.CmpEasting = 20.0 * location - 20;
        header.CmpLine = static_cast<int>(header.CmpNorthing / 20) + 1;
        header.CmpLocation = header.Cmp = static_cast<float>(location);
    });
    using enum TraceHeaderKey;
    cube.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    cube.Description.Kind = DatasetKind::VelocityField;
    cube.Description.Dimension = 3;
    cube.Description.Grid.LineSpacing = 20;
    cube.Description.Grid.LocationSpacing = 20;
    cube.Description.HeaderKeys.AddKey(CmpNorthing);
    cube.UpdateDescription();
    return cube;
}

/// The positions as the ray tracing reads them: one trace each, in its source and receiver fields.
inline TestData PositionsOf(const std::vector<Station>& stations)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(stations.size()), .Samples = 10},
                                [](const TraceHeaderValues&, double) { return 1.0; });
    data.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const Station& station = stations[static_cast<std::size_t>(header.Channel - 1)];
        header.SourceLine = header.ReceiverLine = station.Line;
        header.SourceLocation = header.ReceiverLocation = station.Location;
        header.SourceEasting = header.ReceiverEasting = station.Easting;
        header.SourceNorthing = header.ReceiverNorthing = station.Northing;
    });
    DeclareStations(data, 40);
    data.UpdateDescription();
    return data;
}

} // namespace cube
