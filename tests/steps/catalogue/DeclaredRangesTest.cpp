/*
 * Checks that steps of the catalogue refuse parameter values outside the ranges that their rows
 * declare, and accept values just inside them or otherwise sound. A table pairs a refused and a
 * taken parameter list for each step code. Each pair is first put to the step's own parameter
 * table, without a job; then the refused list alone is run in a flow on shots, where the job must
 * fail with the same words on its console.
 */
#include "CatalogueShots.h"
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"
#include "support/core/Printers.h"
#include "support/flow/TestJob.h"
#include "support/flow/WorkerCounts.h"

#include <gmock/gmock.h>

namespace {

struct RangeCase
{
    int Code;
    // Holds the switches beside the bad value as well, such as UseWindowOne and LimitOffset-1 for
    // 1203.
    StepParameterList Refused;
    // The start of the objection, beginning with the row's name. Some entries stop at "must be",
    // so the bounds that follow in the message are not checked there.
    const char* Says;
    // The same rows at values that mean something, which the job takes.
    StepParameterList Taken;
};

// Gives the objection of the step's parameter table to these values, or an empty string where it
// has none. The values are set before the table is asked for, so that it judges them and not the
// defaults.
QString ObjectionTo(int code, const StepParameterList& parameters)
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    step->SetParameters(parameters);
    return step->Parameters().Objection(nullptr);
}

/// The step with `parameters`, between six shots and the output.
JobOutput RunWith(int code, const StepParameterList& parameters)
{
    TestJob job;
    job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    // The flow takes Settings, so each name and value is carried over in the list's order.
    Settings settings;
    for (const StepParameter& parameter : parameters)
        settings.emplace_back(parameter.Name, parameter.Value);
    job.Input(Shots(6)).Then(code, settings);
    return job.Run();
}

} // namespace

// A row's range refuses, before the job runs and naming the row, the values that would run to an output
// that no value means: crossed ranges, limits that every trace or none would pass, layers of no thickness
// or velocity. Beside each, a sound value is taken. A job refuses them so at every worker count.
TEST(DeclaredRanges, ValuesThatMeanNothingAreRefusedOnTheirRows)
{
    // Where a taken value lies on the bound, it shows whether the bound is included: for 1203 a
    // minimum of 500 refuses a maximum of 100 but takes 500, while for 2015 a velocity of 0 is
    // refused and 1 is taken.
    const RangeCase cases[] = {
        {1203,
         {{"UseWindowOne", true}, {"LimitOffset-1", true}, {"MinOffset-1", 500}, {"MaxOffset-1", 100}},
         "MaxOffset-1 must be at least MinOffset-1",
         {{"UseWindowOne", true}, {"LimitOffset-1", true}, {"MinOffset-1", 500}, {"MaxOffset-1", 500}}},
        {1213,
         {{"StartOffset", 500}, {"EndOffset", 100}},
         "EndOffset must be at least StartOffset",
         {{"StartOffset", -500}, {"EndOffset", 100}}},
        {1214,
         {{"ReportAdjacentKills", true}, {"AdjacentTraceLimit", 0}},
         "AdjacentTraceLimit must be at least 1",
         {{"ReportAdjacentKills", true}, {"AdjacentTraceLimit", 1}}},
        {1217, {{"SpectralSembCutoff", 101}}, "SpectralSembCutoff must be", {{"SpectralSembCutoff", 100}}},
        {1217,
         {{"ApplyLowCut", true}, {"LowCutRolloff", -6}},
         "LowCutRolloff must be at least 0",
         {{"ApplyLowCut", true}, {"LowCutRolloff", 0}}},
        {1218,
         {{"SpecifyWindows", false},
          {"UseSpectrum", false},
          {"SpecifyVelocity", false},
          {"UseAuxiliaryNoise", true},
          {"AuxiliaryMinChannel", 10},
          {"AuxiliaryMaxChannel", 5}},
         "AuxiliaryMinChannel must be at most AuxiliaryMaxChannel",
         {{"SpecifyWindows", false},
          {"UseSpectrum", false},
          {"SpecifyVelocity", false},
          {"UseAuxiliaryNoise", true},
          {"AuxiliaryMinChannel", 5},
          {"AuxiliaryMaxChannel", 5}}},
        {1305,
         {{"EventsPerTrace", 1}, {"StartChannel1", 20}, {"StopChannel1", 10}},
         "StopChannel1 must be at least StartChannel1",
         {{"EventsPerTrace", 1}, {"StartChannel1", -20}, {"StopChannel1", 10}}},
        {1316, {{"Dimension", 4}}, "Dimension must be", {{"Dimension", 3}}},
        {1815,
         {{"WinMinOffset", 500}, {"WinMaxOffset", 100}},
         "WinMaxOffset must be at least WinMinOffset",
         {{"WinMinOffset", -500}, {"WinMaxOffset", 100}}},
        {2015,
         {{"UseCakelayeredModel", true}, {"NbrOfCakeLayers", 1}, {"CakeVelocity1", 0}},
         "CakeVelocity1 must be above 0",
         {{"UseCakelayeredModel", true}, {"NbrOfCakeLayers", 1}, {"CakeVelocity1", 1}}},
        {2202,
         {{"WeatheringDepth", -1}},
         "WeatheringDepth must be from 0 to 30000",
         {{"WeatheringDepth", 0}}},
        {2303,
         {{"DoRangeLimit", true}, {"UseAbsoluteValues", false}, {"MinValue", 100}, {"MaxValue", 50}},
         "MaxValue must be at least MinValue",
         // Magnitudes are compared as they come.
         {{"DoRangeLimit", true}, {"UseAbsoluteValues", true}, {"MinValue", 100}, {"MaxValue", -50}}},
        {2307,
         {{"SignatureType", 3}, {"SignatureTrace", 0}},
         "SignatureTrace must be at least 1",
         {{"SignatureType", 3}, {"SignatureTrace", 1}}},
    };
    for (const RangeCase& range : cases) {
        // Code 1217 stands twice in the table, so a failure there is told apart by the row named
        // in the message.
        SCOPED_TRACE(range.Code);
        EXPECT_THAT(ObjectionTo(range.Code, range.Refused).toStdString(), testing::StartsWith(range.Says));
        // The taken values are judged by the table only; no job runs on them.
        EXPECT_EQ(ObjectionTo(range.Code, range.Taken), "");
        // Declared before the run and alive until the end of this pass, so that it covers the job
        // below.
        const AtEveryWorkerCount everyCount;
        const JobOutput refused = RunWith(range.Code, range.Refused);
        EXPECT_TRUE(refused.Failed());
        // The console may hold other text around the objection, so it is searched for and not
        // matched from the start.
        EXPECT_THAT(refused.Console, testing::HasSubstr(range.Says));
    }
}
