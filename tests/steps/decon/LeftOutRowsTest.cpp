/*
 * Checks that a step whose rows are left out of a flow runs as if they had been stated at their
 * documented defaults. The same input goes through the step twice, with the rows and without, and
 * the samples must be exactly equal, so a default that drifts from the value listed here fails the
 * test if it alters the output.
 */
#include "DeconTestData.h"
#include "steps/decon/SbSpecWhite.h"
#include "steps/decon/WienerSteps.h"

namespace {

struct LeftOutRows
{
    int Code;
    Settings Stated; ///< The rows as the step's help page gives them at its defaults.
};

const LeftOutRows Cases[] = {
    {SbSpecWhite::Info.Code,
     {{"LowCut1", 4},
      {"LowCut2", 30.5},
      {"LowCut3", 60.25},
      {"LowPass1", 5},
      {"LowPass2", 34.75},
      {"LowPass3", 64.5},
      {"HighPass1", 30.5},
      {"HighPass2", 60.25},
      {"HighPass3", 90},
      {"HighCut1", 34.75},
      {"HighCut2", 64.5},
      {"HighCut3", 94.25},
      {"Weights1", 1},
      {"Weights2", 1},
      {"Weights3", 1}}},
    {SbPredictiveDecon::Info.Code,
     {{"Prewhiten1Percent", 0.1},
      {"Operator1Len", 150},
      {"Apply1LinearMoveout", true},
      {"Moveout1Velocity", 2000},
      {"Window1Start", 0},
      {"Window1Length", 1000},
      {"Prediction1Len", 20}}},
};

TestData Input()
{
    // One tone lies in each flat pass that Cases states for SbSpecWhite: 20 in 5 to 30.5, 45 in
    // 34.75 to 60.25, 75 in 64.5 to 90. The offset shifts the middle tone alone.
    return MakeGathers({.Traces = 4, .Samples = 500}, [](auto& header, double time) {
        return 1000 * Sine(time, 20) + 300 * Sine(time + header.Offset / 4000.0, 45) + 50 * Sine(time, 75);
    });
}

JobOutput RunRows(int code, const Settings& stated, bool leaveOut)
{
    TestJob job;
    job.Flow.Registry.Add<SbSpecWhite>();
    job.Flow.Registry.Add<SbPredictiveDecon>();
    job.Input(Input()).Then(code, leaveOut ? Settings{} : stated);
    // The names come from the list that the other run states, so a row missing from Cases goes
    // untested.
    if (leaveOut)
        for (const Setting& row : stated)
            job.Flow.Without(row.Name);
    return RequireCompleted(job.Run());
}

} // namespace

TEST(LeftOutRows, TakeTheRowsThatTheHelpPageGives)
{
    for (const LeftOutRows& step : Cases) {
        SCOPED_TRACE(step.Code);
        EXPECT_EQ(RunRows(step.Code, step.Stated, true).Samples(),
                  RunRows(step.Code, step.Stated, false).Samples());
    }
}

TEST(LeftOutRows, AnOperatorLeftOutTakesItsDefaultVelocityAndStart)
{
    // The second gate's defaults: velocity 2500, start 1000 ms, the rest as the first's.
    const Settings stated = {{"NumberOfOps", 2},         {"Prewhiten2Percent", 0.1},
                             {"Operator2Len", 150},      {"Apply2LinearMoveout", true},
                             {"Moveout2Velocity", 2500}, {"Window2Start", 1000},
                             {"Window2Length", 1000},    {"Prediction2Len", 20}};
    const auto run = [&](bool leaveOut) {
        TestJob job;
        // At 2 ms, 1000 samples reach 2000 ms, room for a gate of 1000 ms that starts at 1000 ms.
        job.Input(MakeGathers({.Samples = 1000}, [](auto&, double time) { return 1000 * Sine(time, 20); }))
            .Then<SbPredictiveDecon>(leaveOut ? Settings{{"NumberOfOps", 2}} : stated);
        return RequireCompleted(job.Run()).Samples();
    };
    EXPECT_EQ(run(true), run(false));
}
