/*
 * Runs both linear moveout steps on synthetic gathers whose event has a known arrival time, and
 * checks where its peak lies afterwards. Samples are 2 ms apart, so an event brought back to 200
 * ms peaks at sample 100 unless a bulk shift is added. Refused settings are recognised by the text
 * on the job's console.
 */
#include "Gathers.h"
#include "steps/velocity/SbApplyLMO.h"
#include "steps/velocity/SbOffsetDependentLMO.h"
#include "support/flow/PaddedRecord.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

// The event travels at 1.5 m/ms, or 1500 m/s, from 200 ms at offset 0. Offsets run down to -1100
// m, hence the absolute value; the last trace has its peak at 200 + 1100 / 1.5 = 933 ms.
TestData DirectWave()
{
    return MakeGathers(
        {.Traces = 12, .Samples = 1000, .OffsetInterval = -100},
        [](auto& header, double time) { return Ricker(time - 200 - std::abs(header.Offset) / 1.5); });
}

} // namespace

TEST(LinearMoveout, FlattensTheDirectWaveAndTheInverseRestoresIt)
{
    // The bulk shift comes on top of the flattening: 200 + 20 = 220 ms, sample 110.
    const JobOutput flat =
        RunStep<SbApplyLMO>(DirectWave(), {{"LinearMoveoutVelocity", 1500}, {"BulkShift", 20}});
    EXPECT_THAT(Peaks(flat.Records[0]), Each(110));

    // The inverse undoes both the moveout and the bulk shift, so it needs the same values for
    // each.
    const JobOutput restored = RunStep<SbApplyLMO>(
        flat, {{"LinearMoveoutVelocity", 1500}, {"BulkShift", 20}, {"ApplyInverse", true}});
    for (int trace = 0; trace < 12; ++trace) {
        EXPECT_NEAR(flat.Samples(0, trace)[110], 1, 1e-4);
        EXPECT_LT(LargestDifference(restored.Samples(0, trace), DirectWave().Samples(0, trace)), 1e-4);
    }
}

TEST(LinearMoveout, WholeSamplesAreRoundedAndAShiftPastTheEndGivesZeros)
{
    // Mode 102 rounds 0.8 ms (0.4 samples) to no shift, 1.8 ms (0.9) to one sample later, -3.2 ms
    // (-1.6) to two earlier, and 7.2 ms (3.6) to four, which empties the trace.
    const std::tuple<int, double, std::vector<double>> cases[] = {
        {102, 0.8, {1, 2, 3, 4}}, {102, 1.8, {0, 1, 2, 3}}, {102, -3.2, {3, 4, 0, 0}},
        {102, 7.2, {0, 0, 0, 0}}, {101, 8, {0, 0, 0, 0}},   {101, -50, {0, 0, 0, 0}},
    };
    for (const auto& [mode, milliseconds, expected] : cases) {
        const Settings shift{{"ApplicationMode", mode}, {"BulkShift", milliseconds}};
        EXPECT_EQ(RunStep<SbApplyLMO>(MakeTraces({{1, 2, 3, 4}}), shift).Samples(), expected) << milliseconds;
    }
}

TEST(LinearMoveout, ATraceMovedOutOfItselfKeepsTheTailOfItsLastSamplesAsWithZerosAfterIt)
{
    // At 998 m/s the far traces of a gather of 2 s at 8 ms move up by more than their length, that of
    // offset 2000 m by half a sample more, and the interpolation's tail of the event 10 ms before their end
    // is left in their first samples.
    ExpectAsPadded<SbApplyLMO>({.Samples = 250, .Interval = 8, .Gather = true}, {.After = 125},
                               {{"LinearMoveoutVelocity", 998}});
}

TEST(LinearMoveout, UsesTheDepthInAVspZeroesDeadTracesAndMarksOthersLive)
{
    // The depth takes over the offset's value and the offset becomes 0: a step that still read the
    // offset would leave the last trace's peak near sample 467.
    TestData gather = DirectWave().Change([](SeismicTrace& trace) {
        trace.Header.VspTrueDepth = std::exchange(trace.Header.Offset, 0);
        trace.Header.TraceType = trace.Header.Channel == 1 ? DeadTraceType : 0;
    });
    TestJob job(SurveyType::Vsp);
    job.Input(gather).Then<SbApplyLMO>({{"LinearMoveoutVelocity", 1500}});
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_EQ(Rms(output.Samples()), 0);
    EXPECT_EQ(PeakIndex(output.Samples(0, 11)), 100);
    EXPECT_EQ(output.Trace(0, 11).Header.TraceType, LiveTraceType);
}

TEST(LinearMoveout, ALinkedCardGivesTheVelocityExceptIn3D)
{
    TestJob job;
    // The constant stays 0 through all the runs of this job, so the run that succeeds below takes
    // its velocity from the card alone.
    job.Input(DirectWave()).Then<SbApplyLMO>({{"LinearMoveoutVelocity", 0}});
    EXPECT_THAT(job.Run().Console, HasSubstr("LinearMoveoutVelocity must be above 0, not 0"));
    LinkLinearVelocity(job, 1500);
    EXPECT_THAT(Peaks(RequireCompleted(job.Run()).Records[0]), Each(100));
    LinkLinearVelocity(job, 0);
    EXPECT_THAT(job.Run().Console, HasSubstr("a velocity of 0 in record 1"));
    job.InputData.Description.Dimension = 3;
    EXPECT_THAT(job.Run().Console, HasSubstr("cannot be used on 3-D data"));
}

TEST(OffsetDependentLinearMoveout, VelocitiesAreLevelInWindowsAndBeyondAndLinearBetween)
{
    // Between the windows the velocity itself is linear in offset: at 400 m it is 1000 + 1000 *
    // 100 / 400 = 1250. Interpolating its reciprocal would give about 1143 and put that peak 15
    // samples off.
    const double velocities[] = {1000, 1000, 1000, 1000, 1250, 1500, 1750, 2000, 2000, 2000, 2000, 2000};
    const TestData gather =
        MakeGathers({.Traces = 12, .OffsetInterval = -100}, [&](auto& header, double time) {
            return Ricker(time - 200 + 1000 * header.Offset / velocities[header.Channel - 1]);
        });
    const JobOutput output = RunStep<SbOffsetDependentLMO>(gather, {{"NumberOfWindows", 2},
                                                                    {"OffsetStart1", 200},
                                                                    {"OffsetStop1", 300},
                                                                    {"Velocity1", 1000},
                                                                    {"OffsetStart2", 700},
                                                                    {"OffsetStop2", 900},
                                                                    {"Velocity2", 2000}});
    EXPECT_THAT(Peaks(output.Records[0]), Each(100));
}

TEST(OffsetDependentLinearMoveout, RefusesWindowsThatGiveNoShift)
{
    // Each case mends the fault of the one before it, so its own message is the one due. A window
    // from 0 to 0 counts as complete.
    const std::pair<Settings, const char*> cases[] = {
        {{}, "no offset windows"},
        {{{"OffsetStart1", 0}, {"Velocity1", 1500}}, "every window needs"},
        {{{"OffsetStart1", 0}, {"OffsetStop1", 0}, {"Velocity1", 0}},
         "Velocity1 must be other than 0, not 0"},
        {{{"OffsetStart1", 0}, {"OffsetStop1", 0}, {"Velocity1", 1}, {"ApplicationMode", 0}},
         "ApplicationMode must be one of 101, 102, not 0"},
    };
    for (const auto& [settings, says] : cases)
        EXPECT_THAT(TryStep<SbOffsetDependentLMO>(DirectWave(), settings).Console, HasSubstr(says));
}
