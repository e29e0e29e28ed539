// A line of straight-ray traveltime tables in a constant velocity, and shot gathers over it, for the
// datuming tests.
#pragma once

#include "steps/kit/TraveltimeTables.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <cmath>

/// Tables from positions 0, 50 .. 600 to nodes every 10 m, 0 .. 600 along and 0 .. 400 down, at 2000 m/s.
inline TestData StraightRayTables(double velocity = 2000)
{
    const TableGrid grid{.LateralCount = 61,
                         .FirstLateral = 0,
                         .LateralInterval = 10,
                         .DepthCount = 41,
                         .FirstDepth = 0,
                         .DepthInterval = 10,
                         .PositionCount = 13,
                         .FirstPositionOffset = 0,
                         .PositionSpacing = 50};
    TestData tables = MakeGathers({.Records = grid.PositionCount,
                                   .Traces = grid.LateralCount,
                                   .Samples = grid.DepthCount,
                                   .SampleInterval = grid.DepthInterval},
                                  [](const TraceHeaderValues&, double) { return 0.0; });
    for (int position = 0; position < grid.PositionCount; ++position) {
        const double place = grid.FirstPositionOffset + position * double{grid.PositionSpacing};
        for (int t = 0; t < grid.LateralCount; ++t) {
            SeismicTrace& trace = tables.Trace(position, t);
            TraceHeaderValues& header = trace.Header;
            header.CmpEasting = t * double{grid.LateralInterval};
            header.Offset = grid.LateralAt(t);
            header.ReceiverLine = header.SourceLine = 1;
            header.ReceiverLocation = header.SourceLocation = static_cast<float>(position + 1);
            header.ReceiverEasting = header.SourceEasting = place;
            std::vector<double> times(static_cast<std::size_t>(grid.DepthCount));
            for (int z = 0; z < grid.DepthCount; ++z)
                times[static_cast<std::size_t>(z)] =
                    1000 * std::hypot(grid.LateralAt(t) - place, z * double{grid.DepthInterval}) / velocity;
            trace.SetSamplesDouble(times);
        }
    }
    tables.Description = DescribeTables(TableKind::Receivers, grid);
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {CmpEasting, CmpNorthing, Offset, SourceLine, SourceLocation,
                                     SourceEasting, ReceiverLine, ReceiverLocation, ReceiverEasting})
        tables.Description.HeaderKeys.AddKey(key);
    return tables;
}

/// One shot at 300 into receivers 100, 110 .. 500 on the datum at depth 0, with a new datum at `target`.
/// Every trace holds `signal`.
inline TestData ShotOverTables(int shots, float target, const std::function<double(double)>& signal)
{
    TestData gathers = MakeGathers({.Records = shots, .Traces = 41, .Samples = 250, .SampleInterval = 2},
                                   [&](const TraceHeaderValues&, double time) { return signal(time); });
    for (int shot = 0; shot < shots; ++shot) {
        for (int k = 0; k < 41; ++k) {
            TraceHeaderValues& header = gathers.Trace(shot, k).Header;
            header.SourceEasting = 300;
            header.ReceiverEasting = 100 + 10.0 * k;
            header.SourceDatum = 0;
            header.ReceiverDatum = target;
        }
    }
    gathers.UpdateDescription();
    return gathers;
}

/// Saves the tables and links them to the flow's last step.
inline void LinkTables(TestJob& job, const TestData& tables = StraightRayTables())
{
    SaveDataset(job.Project, "tables.sgy", tables);
    job.Flow.Link<SbSeismicFile>({{"FileName", "tables.sgy"}});
}
