#include "steps/kit/TraceAxis.h"

#include "steps/kit/Units.h"
#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/SeismicTrace.h"

#include <gtest/gtest.h>

namespace {

SeismicTrace DelayedTrace(float delay, float interval, int samples)
{
    SeismicTrace trace(samples, interval);
    trace.Header.StartTime = delay;
    return trace;
}

} // namespace

// On a trace that starts at 0 a time is the count of whole samples in it, as SamplesIn counts them.
TEST(TraceAxis, OnATraceFromZeroCountsWholeSamplesAsSamplesInDoes)
{
    const TraceAxis axis = TraceAxis::Of(DelayedTrace(0, 4, 500));
    for (const float interval : {4.F, 2.F, 0.25F, 1.F / 3})
        for (float time = 0; time < 2000; time += 0.37F)
            ASSERT_EQ((TraceAxis{0, interval, 500}.SampleAtOrBefore(time)), SamplesIn(time, interval))
                << time;
    EXPECT_EQ(axis.Between(600, 800), TimeWindow::Between(600, 800, 4, 500));
    // Toward the first sample, before it too, as SamplesIn cuts them.
    for (float time = -30; time < 30; time += 0.37F)
        ASSERT_EQ(axis.SampleTowardFirst(time), SamplesIn(time, 4)) << time;
    EXPECT_EQ((TraceAxis{500, 4, 500}.SampleTowardFirst(497)), 0);
    EXPECT_EQ((TraceAxis{500, 4, 500}.SampleTowardFirst(495)), -1);
    EXPECT_EQ((TraceAxis{500, 4, 500}.SampleAtOrBefore(497)), -1);
}

TEST(TraceAxis, PlacesTimesOnTheDelayedAxis)
{
    struct Case
    {
        float Delay, Time;
        int AtOrBefore, Nearest;
    };
    const Case cases[] = {
        {500, 500, 0, 0},
        {500, 1300, 200, 200},
        {500, 1302, 200, 201},
        {-100, -100, 0, 0},
        {-100, 0, 25, 25},
        {-100, 221, 80, 80},
        {-100, -103, -1, -1}, // before the first sample: at or
                              // before is outside the trace
        {500, 0, -125, -125},
    };
    for (const Case& c : cases) {
        const TraceAxis axis = TraceAxis::Of(DelayedTrace(c.Delay, 4, 500));
        EXPECT_EQ(axis.SampleAtOrBefore(c.Time), c.AtOrBefore) << c.Delay << " " << c.Time;
        EXPECT_EQ(axis.NearestSample(c.Time), c.Nearest) << c.Delay << " " << c.Time;
        EXPECT_NEAR(axis.TimeOf(axis.Position(c.Time)), c.Time, 1e-4);
    }
    const TraceAxis late = TraceAxis::Of(DelayedTrace(500, 4, 500));
    EXPECT_FLOAT_EQ(late.TimeOfSample(200), 1300);
    EXPECT_FLOAT_EQ(late.LastTime(), 2496);
    EXPECT_TRUE(late.Holds(500) && late.Holds(2496));
    EXPECT_FALSE(late.Holds(499.9) || late.Holds(2496.1));
}

TEST(TraceAxis, CutsWindowsToTheTraceOnItsAxis)
{
    const TraceAxis early = TraceAxis::Of(DelayedTrace(-100, 4, 500));
    EXPECT_EQ(early.Between(-100, 0), (TimeWindow{0, 25}));
    EXPECT_EQ(early.Between(-200, -92), (TimeWindow{0, 2}));
    EXPECT_TRUE(early.Between(5000, 6000).IsEmpty());
    EXPECT_EQ(early.From(1800, 100), (TimeWindow{475, 25}));
    EXPECT_EQ(early.SampleInTrace(-1000), 0);
    EXPECT_EQ(early.SampleInTrace(1e30F), 499);

    const TraceAxis window = early.Window(25, 10);
    EXPECT_FLOAT_EQ(window.Start, 0);
    EXPECT_EQ(window.Samples, 10);
    EXPECT_EQ(early.ReachText(), "from -100 to 1896 ms, the input's first and last samples");
}

TEST(TraceAxis, AWindowOfTheSameTimesHoldsZerosWhereATraceOfAnotherDelayHasNoSamples)
{
    SeismicTrace trace = DelayedTrace(500, 4, 5);
    for (int index = 0; double& sample : trace.Samples())
        sample = ++index;
    // From 492 ms, two samples before the trace's first, to 516 ms, one past its last.
    std::vector<float> window(7, -1);
    GetWindowSamples(trace, TraceAxis::Of(trace).SampleAtOrBefore(492), window);
    EXPECT_EQ(window, (std::vector<float>{0, 0, 1, 2, 3, 4, 5}));
    std::vector<double> tail(4, -1);
    GetWindowSamples(trace, 3, tail);
    EXPECT_EQ(tail, (std::vector<double>{4, 5, 0, 0}));

    // Cut at a time between samples, the window starts at the sample before it, and says where that stands.
    EXPECT_EQ(CutWindow(trace, 507, std::span(tail)), 504);
    EXPECT_EQ(tail, (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(CutWindow(trace, 490, std::span(window)), 488);
    EXPECT_EQ(window, (std::vector<float>{0, 0, 0, 1, 2, 3, 4}));
}

// A window that follows a linear moveout starts at the sample at or before its moved start, which the
// offset's sign moves either way, and keeps what of it lies in the dataset's samples.
TEST(TraceAxis, AMovedOutWindowStartsWhereTheOffsetMovesItAndIsCutToTheTrace)
{
    struct Case
    {
        float Offset, Start;
        bool Moveout;
        int SamplesPerTrace;
        TimeWindow Window;
    };
    const Case cases[] = {
        {400, 0, false, 500, {25, 100}},  // the offset moves nothing without moveout
        {400, 0, true, 500, {75, 100}},   // 200 ms later
        {400, 1, true, 500, {75, 100}},   // at or before the moved start
        {-400, 0, true, 500, {0, 75}},    // 200 ms earlier, partly before the first sample
        {400, 1700, true, 500, {500, 0}}, // wholly after the last
        {0, 1000, false, 300, {275, 25}}, // cut to the dataset's samples
    };
    for (const Case& c : cases) {
        SeismicTrace trace = DelayedTrace(-100, 4, 500);
        trace.Header.Offset = c.Offset;
        EXPECT_EQ(MovedOutWindow(trace, c.Start, c.Moveout, 2000, 100, c.SamplesPerTrace), c.Window)
            << c.Offset << " " << c.Start;
    }
}

TEST(TraceAxis, ARecordOfLiveTracesOfDifferentDelaysOrIntervalsIsObjectedToByNumber)
{
    SeismicRecord record(4, 100, 4);
    record.RecordNumber = 3;
    for (SeismicTrace& trace : record)
        trace.Header.StartTime = 500;
    EXPECT_EQ(RecordAxisObjection(record), "");

    // A dead trace's delay does not count.
    record[0].Header.StartTime = 0;
    record[0].Header.TraceType = DeadTraceType;
    EXPECT_EQ(RecordAxisObjection(record), "");

    record[2].Header.StartTime = -100;
    EXPECT_EQ(RecordAxisObjection(record).toStdString(),
              "record 3 holds traces that start at different times, from -100 to 500 ms; its traces are "
              "combined sample by sample and must share one delay and one sample interval");
    record[2].Header.StartTime = 500;
    record[3].Header.SampleInterval = 2;
    EXPECT_EQ(RecordAxisObjection(record).toStdString(),
              "record 3 holds traces of different sample intervals, from 2 to 4 ms; its traces are combined "
              "sample by sample and must share one delay and one sample interval");
}

TEST(TraceAxis, AHyperbolaArrivesAtTheSameTimeOnEveryDelayAndHasNoneBeforeZero)
{
    // From 0 ms the arrival is that of the sample count.
    for (const int zeroOffset : {0, 1, 37, 250})
        for (const float offset : {0.F, 130.F, -800.F, 2400.F})
            EXPECT_EQ((TraceAxis{0, 4, 500}.HyperbolicArrival(zeroOffset, offset, 2000)),
                      HyperbolicMoveoutSample(zeroOffset, offset, 2000, 4));

    // 600 ms at zero offset, 1500 m at 2500 m/s: sqrt(600^2 + 600^2) = 848.5 ms.
    EXPECT_EQ((TraceAxis{0, 4, 500}.HyperbolicArrival(150, 1500, 2500)), 212);
    EXPECT_EQ((TraceAxis{500, 4, 500}.HyperbolicArrival(25, 1500, 2500)), 87);
    EXPECT_EQ((TraceAxis{-100, 4, 500}.HyperbolicArrival(175, 1500, 2500)), 237);
    // From 0 ms the hyperbola is a line; before it, it has no meaning.
    EXPECT_EQ((TraceAxis{-100, 4, 500}.HyperbolicArrival(25, 1500, 2500)), 175);
    EXPECT_EQ((TraceAxis{-100, 4, 500}.HyperbolicArrival(10, 1500, 2500)), 10);
    // An arrival less than a sample before a late trace's first sample is the sample before it, as on the
    // trace padded in front: 500 ms at zero offset, 3380 m at 2000 m/s, sqrt(500^2 + 1690^2) = 1762.4 ms.
    EXPECT_EQ((TraceAxis{1764, 4, 500}.HyperbolicArrival(-316, 3380, 2000)), -1);
    EXPECT_EQ((TraceAxis{1764 - 4 * 31, 4, 500}.HyperbolicArrival(-316 + 31, 3380, 2000)), 30);
}

TEST(TraceAxis, FindsTheSampleAtOrAfterATime)
{
    const std::tuple<float, float, int> cases[] = {
        {0, 600, 150},   {0, 601, 151},   {500, 1301, 201}, {-100, 221, 81},
        {-100, -100, 0}, {-100, -103, 0}, {-100, -105, -1},
    };
    for (const auto& [delay, time, sample] : cases)
        EXPECT_EQ(TraceAxis::Of(DelayedTrace(delay, 4, 500)).SampleAtOrAfter(time), sample)
            << delay << " " << time;
    for (float time = 0; time < 2000; time += 0.37F)
        ASSERT_EQ((TraceAxis{0, 4, 500}.SampleAtOrAfter(time)),
                  numerics::truncate_to(std::ceil(time / 4.0F)));
}

TEST(TraceAxis, AGroupOfTracesIsJudgedWhetherDeadOrNot)
{
    SeismicRecord record(3, 10, 4);
    record[2].Header.StartTime = 500;
    record[2].Header.TraceType = DeadTraceType;
    const std::vector<const SeismicTrace*> first{&record[0], &record[1]},
        all{&record[0], &record[1], &record[2]};
    EXPECT_EQ(GroupAxisObjection(2, first), "");
    EXPECT_EQ(GroupAxisObjection(2, {}), "");
    EXPECT_EQ(GroupAxisObjection(2, all).toStdString(),
              "record 2 holds traces that start at different times, from 0 to 500 ms; its traces are "
              "combined sample by sample and must share one delay and one sample interval");
}
