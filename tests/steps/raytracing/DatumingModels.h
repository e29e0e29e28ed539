// A line of straight-ray traveltime tables in a constant velocity, and shot gathers over it, for the
// datuming tests.
#pragma once

#include "steps/kit/TraveltimeTables.h"
#include "steps/migration/MigrationModels.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <cmath>

/// Tables from `positions` positions every 50 m from `firstPosition`, numbered every 50 m from 1 at 0 m, to
/// nodes every 10 m, 0 .. 600 along and 0 .. 400 down, at `velocity`.
inline TestData StraightRayTables(double velocity = 2000, int positions = 13, float firstPosition = 0)
{
    const TableGrid grid{.LateralCount = 61,
                         .FirstLateral = 0,
                         .LateralInterval = 10,
                         .DepthCount = 41,
                         .FirstDepth = 0,
                         .DepthInterval = 10,
                         .PositionCount = positions,
                         .FirstPositionOffset = firstPosition,
                         .PositionSpacing = 50};
    return TablesOn(
        TableKind::Receivers, grid,
        [](double place) { return static_cast<int>(std::lround(place / 50)) + 1; },
        [velocity](double x, double z) { return std::hypot(x, z) / velocity; });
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
