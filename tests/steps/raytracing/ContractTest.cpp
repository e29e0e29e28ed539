/*
 * Hands four step codes to the shared step contract, each with the parameters, input or linked
 * files it runs with. The two helpers link a small velocity model and its stations to a job, and
 * go in as Complete entries, so each call builds its own model.
 */
#include "DatumingModels.h"
#include "RayModels.h"
#include "steps/raytracing/RaytracingSteps.h"
#include "support/contract/StepContract.h"

namespace {

void LinkSmallModel(TestJob& job)
{
    LinkModel(job, VelocityField({.SurfaceVelocity = 2000, .Gradient = 0.5}, 12, 50, 12, 50),
              Stations({{.Location = 1, .Easting = 100},
                        {.Location = 2, .Easting = 200},
                        {.Location = 3, .Easting = 300},
                        {.Location = 4, .Easting = 400}}));
}

void LinkSmallCube(TestJob& job)
{
    TestData cube = MakeGathers({.Records = 3, .Traces = 4, .Samples = 5, .SampleInterval = 25},
                                [](const TraceHeaderValues&, double) { return 2000.0; });
    cube.Change([](SeismicTrace& trace) {
        // FieldFile and Channel count from 1, so the 3 records of 4 traces span eastings 0 to 75
        // and northings 0 to 50, around both stations.
        trace.Header.CmpEasting = 25.0 * (trace.Header.Channel - 1);
        trace.Header.CmpNorthing = 25.0 * (trace.Header.FieldFile - 1);
    });
    // Must stay equal to the 25 m steps written into the headers above.
    cube.Description.Grid.LineSpacing = cube.Description.Grid.LocationSpacing = 25;
    LinkModel(job, cube, Stations({{.Location = 1, .Easting = 20}, {.Location = 2, .Easting = 40}}));
}

} // namespace

// LinkTables is wrapped in a lambda because its default tables argument is lost when a function is
// passed as a callable.
STEP_CONTRACT(
    RegisterRaytracingSteps,
    {.Code = 910,
     .Parameters = {{"NumberOfTimeSamples", 300}, {"NbrOfRays", 31}},
     .Complete = LinkSmallModel,
     .BeginsFlow = [](TestJob&) {}},
    {.Code = 902, .Parameters = {{"Increment", 4}, {"NumberOutputSamples", 200}, {"ConstantVelocity", 2000}}},
    {.Code = 911,
     .Parameters = {{"FromDatumHeaderValue", TraceHeaderKey::SourceDatum}, {"MigLateralAperature", 100}},
     .Input = [](TestData& data) { data = ShotOverTables(2, 100, [](double t) { return t < 300 ? 0 : 1; }); },
     .Complete = [](TestJob& job) { LinkTables(job); }},
    {.Code = 915, .Complete = LinkSmallCube, .BeginsFlow = [](TestJob&) {}});
