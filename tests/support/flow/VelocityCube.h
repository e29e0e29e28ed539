// A velocity cube in depth, as a user gives one to the 3-D ray tracing.
#pragma once

#include "support/flow/TestData.h"

#include <cmath>
#include <functional>

/// `lines` CMP lines `mesh` m apart from the northing `firstNorthing`, each of `locations` traces `mesh` m
/// apart from the easting `firstEasting`, numbered as a line's CMPs whose location 1 lies at easting 0, and
/// sampled every `mesh` m down from the surface, each sample the velocity that `velocityAt` gives at its
/// depth: one spacing on every axis, which the finite-difference solver takes as its own.
inline TestData VelocityCubeInDepth(int lines, int locations, int depths, double mesh, double firstEasting,
                                    double firstNorthing, const std::function<double(double)>& velocityAt)
{
    TestData cube = MakeGathers({.Records = lines,
                                 .Traces = locations,
                                 .Samples = depths,
                                 .SampleInterval = static_cast<float>(mesh)},
                                [&](const TraceHeaderValues&, double depth) { return velocityAt(depth); });
    cube.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(header.FieldFile);
        header.CmpNorthing = firstNorthing + mesh * (header.FieldFile - 1);
        header.CmpEasting = firstEasting + mesh * (header.Channel - 1);
        header.CmpLocation = header.Cmp = static_cast<float>(std::lround(header.CmpEasting / mesh) + 1);
    });
    using enum TraceHeaderKey;
    cube.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    cube.Description.Kind = DatasetKind::VelocityField;
    cube.Description.Dimension = 3;
    cube.Description.Grid.LineSpacing = mesh;
    cube.Description.Grid.LocationSpacing = mesh;
    cube.Description.HeaderKeys.AddKey(CmpNorthing);
    cube.UpdateDescription();
    return cube;
}
