// ray_costs
//
// Runs 2D Paraxial ray tracing with one fan of 3,600 rays (a full circle) from one source through a field
// of 601 x 601 nodes, and 3D Finite Difference travel-time computation with one table of a cube of 40 x 40 x
// 40 nodes 20 m apart, its velocity growing with depth, computed on a grid of 5 m, 160 x 160 x 160 nodes, and
// with one table of a cube of 60 x 60 x 60 nodes of layers and a fast block, on a grid of 240 x 240 x 240 and
// on one of 400 x 400 x 400 (a table of some seconds), at one worker and at four, and prints the fastest of
// three runs of each and the share of one worker's time that four take. The fan's rays and the large sides of
// a table's growing box are shared among the four through the job's work team.
#include "steps/raytracing/RayModels.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"
#include "support/flow/JobTiming.h"

#include <QApplication>

#include <cstdio>
#include <functional>

namespace {

/// A cube of `count` nodes on each axis, 20 m apart, of the velocity at a CMP easting and depth; record iy
/// is CMP line iy + 1.
TestData Cube(int count, const std::function<double(double easting, double depth)>& velocity)
{
    constexpr double Spacing = 20;
    TestData cube = MakeGathers({.Records = count, .Traces = count, .Samples = count, .SampleInterval = 20},
                                [&](const TraceHeaderValues& header, double depth) {
                                    return velocity((header.Channel - 1) * Spacing, depth);
                                });
    for (int iy = 0; iy < count; ++iy)
        for (int ix = 0; ix < count; ++ix) {
            TraceHeaderValues& header = cube.Trace(iy, ix).Header;
            header.CmpLine = static_cast<float>(iy + 1);
            header.CmpLocation = header.Cmp = static_cast<float>(ix + 1);
            header.CmpEasting = ix * Spacing;
            header.CmpNorthing = iy * Spacing;
        }
    using enum TraceHeaderKey;
    cube.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    cube.Description.Kind = DatasetKind::VelocityField;
    cube.Description.Dimension = 3;
    cube.Description.Grid.LineSpacing = cube.Description.Grid.LocationSpacing = Spacing;
    cube.Description.HeaderKeys.AddKey(CmpNorthing);
    cube.UpdateDescription();
    return cube;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);

    const TestData field = VelocityField({.SurfaceVelocity = 2000, .Gradient = 0.5}, 601, 10, 601, 10);
    const TestData source = Stations({{.Location = 1, .Easting = 3000}});
    TestData cubeSource = Stations({{.Location = 1, .Easting = 400}});
    cubeSource.Change([](SeismicTrace& trace) { trace.Header.SourceNorthing = 400; });
    const TestData cube = Cube(40, [](double, double depth) { return 2000 + 0.5 * depth; });
    // A slow layer, a fast one whose head waves run back up through it, and a faster block beside the source.
    const TestData layers = Cube(60, [](double easting, double depth) {
        if (easting > 700 && depth > 300 && depth < 500)
            return 5000.0;
        return depth < 200 ? 1800.0 : depth < 600 ? 3500.0 : 2800.0;
    });
    TestData layersSource = Stations({{.Location = 1, .Easting = 590}});
    layersSource.Change([](SeismicTrace& trace) { trace.Header.SourceNorthing = 610; });
    // One table of the cube from the source, on a grid of `spacing` metres.
    const auto finiteDifferences = [](const TestData& velocities, const TestData& from, double spacing) {
        return [&velocities, &from, spacing](TestJob& job) {
            job.NewFlow().Then<SbFiniteDifferencesRayTracing>(
                {{"RayTraceSources", true}, {"DefineGridSpacing", true}, {"DefinedGridSpacing", spacing}});
            LinkModel(job, velocities, from);
        };
    };
    const TimedJob measures[] = {
        {"2D Paraxial ray tracing, 3,600 rays",
         [&](TestJob& job) {
             job.NewFlow().Then<Sb2DParaxialRayTracing>({{"RayTraceSources", true},
                                                         {"NbrOfRays", 3600},
                                                         {"IncTakeOffAngle", 0.1},
                                                         {"NumberOfTimeSamples", 3000},
                                                         {"TimeSampleInterval", 0.001}});
             LinkModel(job, field, source);
         }},
        {"3D Finite Difference, 160 x 160 x 160", finiteDifferences(cube, cubeSource, 5)},
        {"3D Finite Difference, 240^3, layers", finiteDifferences(layers, layersSource, 5)},
        {"3D Finite Difference, 400^3, layers", finiteDifferences(layers, layersSource, 3)},
    };
    PrintWorkerTimes("one record", measures);
    return 0;
}
