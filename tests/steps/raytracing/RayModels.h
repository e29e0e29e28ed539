// Small velocity fields and lines of positions for the ray tracing tests, with the traveltimes that a
// medium of constant gradient gives.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <cmath>

struct GradientMedium
{
    double SurfaceVelocity = 2000;
    double Gradient = 0; ///< Per unit of depth.

    double VelocityAt(double depth) const { return SurfaceVelocity + Gradient * depth; }

    /// Seconds from (x0, z0) to (x1, z1), along the circular ray of a linear gradient.
    double Traveltime(double x0, double z0, double x1, double z1) const
    {
        const double distance = std::hypot(x1 - x0, z1 - z0);
        if (Gradient == 0)
            return distance / SurfaceVelocity;
        return std::acosh(1 +
                          Gradient * Gradient * distance * distance / (2 * VelocityAt(z0) * VelocityAt(z1))) /
               Gradient;
    }
};

/// One record: trace k at easting k * interval, velocities down its samples at `depthInterval`.
inline TestData VelocityField(const GradientMedium& medium, int traces, float interval, int depths,
                              float depthInterval)
{
    TestData field =
        MakeGathers({.Traces = traces, .Samples = depths, .SampleInterval = depthInterval},
                    [&](const TraceHeaderValues&, double depth) { return medium.VelocityAt(depth); });
    for (int k = 0; SeismicTrace & trace : field.Records[0]) {
        trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(k + 1);
        trace.Header.CmpEasting = k++ * double{interval};
    }
    using enum TraceHeaderKey;
    field.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = interval;
    field.UpdateDescription();
    return field;
}

struct Station
{
    int Line = 1;
    float Location = 0;
    double Easting = 0;
};

/// One trace for each station, which is both its source and its receiver.
inline TestData Stations(const std::vector<Station>& stations, float groupInterval = 25)
{
    TestData line =
        MakeGathers({.Traces = int(stations.size()), .Samples = 10}, [](auto&, double) { return 1.0; });
    for (std::size_t k = 0; k < stations.size(); ++k) {
        TraceHeaderValues& header = line.Records[0][int(k)].Header;
        header.SourceLine = header.ReceiverLine = stations[k].Line;
        header.SourceLocation = header.ReceiverLocation = stations[k].Location;
        header.SourceEasting = header.ReceiverEasting = stations[k].Easting;
    }
    DeclareStations(line, groupInterval);
    line.UpdateDescription();
    return line;
}

/// Saves both and links them, the field first, to the flow's last step.
inline void LinkModel(TestJob& job, const TestData& field, const TestData& stations)
{
    SaveDataset(job.Project, "field.sgy", field);
    SaveDataset(job.Project, "stations.sgy", stations);
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "stations.sgy"}});
}
