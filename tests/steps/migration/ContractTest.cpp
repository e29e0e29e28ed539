/*
 * Gives the shared step contract one entry for each of ten migration steps, found by code, with
 * the parameters, input and links that the step needs to run. An Input hook changes or replaces
 * the dataset it is handed, and a Complete hook adds cards or tables to the job. The two must
 * agree: the tables have to cover the stations of the shot, and the slices' headers have to match
 * their description.
 */
#include "CubeModels.h"
#include "MigrationModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/MigrationSteps.h"
#include "support/cards/CardFiles.h"
#include "support/contract/StepContract.h"

namespace {

// A shot at 100 m into receivers 0 to 200 m, over tables that cover it.
void ShotOverTables(TestData& data)
{
    // The assignment replaces the whole dataset, so the stations can be numbered only after it.
    // The 21 receivers every 10 m, from 0 to 200 m, and the shot at 100 m are the places
    // LinkTables makes tables for; change both together.
    data = ShotOverDiffractor(100, 21, 10, 100, 100, 2000, 60);
    NumberStations(data);
}

void LinkCard(TestJob& job)
{
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 2000}, {4000, 2000}}))}});
}

void LinkTables(TestJob& job)
{
    LinkDepthTables(job, StraightTables(TableKind::Sources, {100}, LocationEvery10),
                    StraightTables(TableKind::Receivers, PlacesEvery10(0, 200), LocationEvery10));
}

/// Slices of a 2-D line of 8 locations at 10 to 100 Hz.
TestData ContractSlices()
{
    // Each record is one frequency, and its samples run along the line instead of down in time: 16
    // samples are two for each of the 8 locations that the trace key describes. Adding the record
    // number to the phase makes the slices differ.
    TestData data = MakeGathers(
        {.Records = 10, .Traces = 1, .Samples = 16, .SampleInterval = 4},
        [](const TraceHeaderValues& header, double time) { return std::cos(time / 4 + header.FieldFile); });
    data.Description.Kind = DatasetKind::FrequencySlices;
    data.Description.FrequencyIncrement = 10;
    data.Description.Grid = {.LineIncrement = 1, .LocationIncrement = 1};
    data.Description.TraceKey = TraceHeaderKey::CmpLocation;
    data.Description.TraceKeyFirst = 1;
    data.Description.TraceKeyLast = 8;
    data.Description.TraceKeyCount = 8;
    return data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SliceNumber = header.FieldFile;
        // Record 1 carries 10 Hz and record 10 carries 100 Hz, in step with the description's
        // FrequencyIncrement.
        header.Attribute = 10.0F * static_cast<float>(header.FieldFile);
        header.CmpLine = 1;
        header.CmpLocation = 1;
    });
}

/// Pre-stack slices of 8 CMPs, each along 4 offsets from 0 to 300, at 10 to 100 Hz.
TestData ContractPreStackSlices()
{
    TestData data = MakeGathers({.Records = 10, .Traces = 8, .Samples = 8, .SampleInterval = 4},
                                [](const TraceHeaderValues& header, double time) {
                                    // The phase differs between the traces of a record, but
                                    // depends only on the sum of record and channel: trace 2 of
                                    // record 1 equals trace 1 of record 2.
                                    return std::cos(time / 4 + header.FieldFile + header.Channel);
                                });
    data.Description.Kind = DatasetKind::FrequencySlices;
    data.Description.FrequencyIncrement = 10;
    data.Description.CmpNumberIncrement = 1;
    data.Description.TraceKey = TraceHeaderKey::Offset;
    // Four offsets from 0 to 300 lie 100 apart, and the 8 samples of a trace are two for each of
    // them.
    data.Description.TraceKeyFirst = 0;
    data.Description.TraceKeyLast = 300;
    data.Description.TraceKeyCount = 4;
    return data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SliceNumber = header.FieldFile;
        header.Attribute = 10.0F * static_cast<float>(header.FieldFile);
        header.Cmp = static_cast<float>(header.Channel);
    });
}

} // namespace

// An entry without Input runs on the contract's own data, which 901 keeps but for its offsets. The
// velocities of 912 are 1950, 2000 and 2050, centred on the card's 2000. For 917 a lambda wraps
// LinkCubeTables because its second parameter, though defaulted, keeps it from being called
// through a pointer with the job alone. The 30 and 40 Hz of 913 and 916 lie within the slices' 10
// to 100 Hz.
STEP_CONTRACT(
    RegisterMigrationSteps,
    {.Code = 906, .Parameters = {{"SpecifyTraceGeometry", true}, {"TraceSpacingValue", 25}}}, {.Code = 907},
    {.Code = 914,
     .Parameters = {{"LastDepth", 100}, {"DepthIncrement", 10}},
     .Input = ShotOverTables,
     .Complete = LinkTables},
    {.Code = 912,
     .Parameters = {{"NumberOfVelocities", 3}, {"FirstVelocity", 1950}, {"VelocityIncrement", 50}},
     .Complete = LinkCard},
    {.Code = 917,
     .Parameters = {{"LastDepth", 300}, {"DepthIncrement", 20}},
     .Input = [](TestData& data) { data = cube::CubeShot(); },
     .Complete = [](TestJob& job) { cube::LinkCubeTables(job); }},
    {.Code = 909, .Parameters = {{"ItSpecifiesSpacing", true}, {"TraceSpacing", 25}}},
    {.Code = 905, .Parameters = {{"ItSpecifiesSpacing", true}, {"TraceSpacing", 25}}},
    {.Code = 901,
     .Input = [](TestData& data) { data.Change([](SeismicTrace& trace) { trace.Header.Offset = 500; }); }},
    {.Code = 913,
     .Parameters = {{"MaxTime", 100},
                    {"MigrationStep", 5},
                    {"HighCutFrequency", 40},
                    {"HighPassFrequency", 30},
                    {"SpecifyTraceSpacing", true},
                    {"TraceSpacing", 10}},
     .Input = [](TestData& data) { data = ContractSlices(); },
     .DialogAsksAtDefaults = "the output's maximum time: the default has none",
     .NoThreads = "the image's traces take trace numbers from the process-wide counter, which goes on "
                  "from one job to the next"},
    {.Code = 916,
     .Parameters = {{"MaxTime", 100},
                    {"MigrationStep", 5},
                    {"HighCutFrequency", 40},
                    {"HighPassFrequency", 30},
                    {"SpecifyTraceSpacing", true},
                    {"TraceSpacing", 10},
                    {"UseConstantVelocity", true}},
     .Input = [](TestData& data) { data = ContractPreStackSlices(); },
     .DialogAsksAtDefaults = "the output's maximum time: the default has none",
     .NoThreads = "the image's traces take trace numbers from the process-wide counter, which goes on "
                  "from one job to the next"});
