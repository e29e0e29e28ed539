// Every step with a time among its parameters reads it on the trace's own axis: the same shots recorded
// at a delay of 0, of +500 ms and of -100 ms, with every event at the same trace time, give the same
// samples at the same trace times, and the same picks. A row names a step, its parameters and, where its
// output is a window or lies near the traces' ends, the span compared.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

namespace {

struct Row
{
    int Code;
    const char* Step;
    Settings Parameters;
    AxisJudgement Judgement = {};
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.Code << ' ' << row.Step; }

constexpr float Delays[] = {500, -100};

TestData RunRow(const Row& row, float delay)
{
    TestJob job;
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(DelayedShots::At(delay)).Then(row.Code, row.Parameters);
    return RequireCompleted(job.Run());
}

const Row Rows[] = {
    // Amplitude
    {101, "Amplitude Equalization", {{"WindowStart", 600}, {"WindowLength", 1000}}},
    {104, "Apply Gain", {{"ApplyDBPerSecondGain", true}, {"DBPerSecond", 6}}},
    {106,
     "Automatic Gain Control",
     {{"NumberOfWindows", 2},
      {"WindowOverlap", 100},
      {"Window1Start", 600},
      {"Window1Length", 200},
      {"Window2Start", 1100},
      {"Window2Length", 300}},
     {.From = 700, .To = 1690}},
    {111, "Spherical Divergence Correction", {{"TimeExponent", 1.5}, {"UseNormalization", false}}},
    {115,
     "Windowed AGC",
     {{"NumberOfWindows", 2},
      {"Window1Start", 600},
      {"Window1Length", 300},
      {"Window2Start", 1100},
      {"Window2Length", 400}}},
    {116,
     "Windowed Trace",
     {{"Windows", 3},
      {"Window1Start", 600},
      {"Window1Length", 300},
      {"Reference1Level", 1},
      {"Window2Start", 1000},
      {"Window2Length", 300},
      {"Reference2Level", 2},
      {"Window3Start", 1400},
      {"Window3Length", 300},
      {"Reference3Level", 1}}},
    // Resampling
    {1313,
     "Resample Seismic",
     {{"ItResamples", false}, {"ItChangesLength", true}, {"StartTime", 600}, {"OutputRecordLength", 1200}},
     {.From = 600, .To = 1796}},
    // Mutes
    {1101, "Apply Early Mute", {{"VelocityofMute", 1600}}},
    {1103, "Apply Tail Mute", {{"VelocityofMute", 1000}}},
    // Statics. The energy ratio is left at 0 over its first window from the first sample, which moves with
    // the delay, so the picker searches from after that window.
    {1812, "Trim Statics", {{"WinStart", 650}, {"WinLength", 400}}},
    {1813,
     "First Arrival Picking",
     {{"OutputPickTimes", false}, {"SetTimeWindow", true}, {"StartingTime", 540}, {"EndingTime", 1400}},
     {.Keys = {TraceHeaderKey::UserDefined1}, .KeyTolerance = 1e-3}},
    {1816,
     "First Break Autopicker",
     {{"OutputPicksFile", false}, {"SetStartTime", true}, {"StartTime", 540}},
     {.Keys = {TraceHeaderKey::UserDefined1}, .KeyTolerance = 1e-3}},
    // Velocity
    {2001,
     "Apply Linear Moveout",
     {{"LinearMoveoutVelocity", 3000}, {"BulkShift", 100}, {"ApplicationMode", 102}}},
    {2002, "Apply Normal Moveout", {{"ConstantMoveoutVelocity", 2000}}},
};

class StepsOnDelayedTraces : public testing::TestWithParam<Row>
{};

TEST_P(StepsOnDelayedTraces, GiveTheSameSamplesAtTheSameTraceTimes)
{
    const Row& row = GetParam();
    const TestData reference = RunRow(row, 0);
    for (const float delay : Delays) {
        SCOPED_TRACE(testing::Message() << "delay " << delay << " ms");
        EXPECT_EQ(DifferencesAtTraceTimes(reference, RunRow(row, delay), row.Judgement), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepsOnDelayedTraces, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Code" + std::to_string(info.param.Code) + "_" +
                                    std::to_string(info.index);
                         });

TEST(DelayedShots, AgreeAtTraceTimesAndDifferWhereTheDelayIsLost)
{
    const TestData reference = DelayedShots::At(0);
    for (const float delay : Delays) {
        SCOPED_TRACE(testing::Message() << "delay " << delay << " ms");
        TestData delayed = DelayedShots::At(delay);
        EXPECT_EQ(DifferencesAtTraceTimes(reference, delayed), "");
        EXPECT_EQ(delayed.Trace(2, 5).Header.StartTime, delay);

        // Events in the span that the three share, and nothing but zeros outside it.
        const std::vector<double> samples = delayed.Samples(0, 0);
        EXPECT_EQ(samples.at(static_cast<std::size_t>((DelayedShots::SpikeTime - delay) / 4)), 2);
        for (std::size_t index = 0; index < samples.size(); ++index) {
            const double time = delay + 4.0 * static_cast<double>(index);
            if (time < 500 || time > 1896) {
                EXPECT_EQ(samples[index], 0) << time;
            }
        }

        // Read as if it started at 0, the trace's events stand elsewhere.
        delayed.Change([](SeismicTrace& trace) { trace.Header.StartTime = 0; });
        EXPECT_NE(DifferencesAtTraceTimes(reference, delayed), "");
        // A window that a trace does not hold is a difference too.
        EXPECT_NE(DifferencesAtTraceTimes(reference, DelayedShots::At(delay), {.From = 0, .To = 1996}), "");
    }
}

TEST(DelayedShots, ComparePicksOnTheTraceAxis)
{
    TestData picked = DelayedShots::At(500);
    TestData reference = DelayedShots::At(0);
    for (TestData* data : {&picked, &reference})
        data->Change([](SeismicTrace& trace) { trace.Header.EarlyMuteTime = 700; });
    const AxisJudgement picks{.Keys = {TraceHeaderKey::EarlyMuteTime}};
    EXPECT_EQ(DifferencesAtTraceTimes(reference, picked, picks), "");
    picked.Trace(3, 23).Header.EarlyMuteTime = 200;
    EXPECT_NE(DifferencesAtTraceTimes(reference, picked, picks), "");
}

} // namespace
