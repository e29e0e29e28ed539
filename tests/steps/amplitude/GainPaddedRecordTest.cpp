// The gains that balance windows of a trace, on records of other shapes and starts, against the same record
// padded by hand.
#include "steps/amplitude/SbWinTrace.h"
#include "steps/amplitude/SbWindowedAGC.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

/// The row's window starts moved with the record's first sample.
Settings FromTheFirstSample(const Settings& parameters, float start)
{
    Settings moved = parameters;
    for (Setting& setting : moved) {
        if (setting.Name.endsWith("Start"))
            setting.Value = setting.Value.toDouble() + start;
    }
    return moved;
}

/// The windows lie within the record; their starts are counted from its first sample. The second row's
/// middle window holds on the first traces nothing but the tails of the events at 40 and 200 ms, some 1e-27
/// of their peaks.
const PaddedRow WindowedTraceRows[] = {
    {"at its defaults", {{"Window1Start", 0}, {"Window2Start", 500}, {"Window3Start", 1000}}},
    {"a window of wavelet tails",
     {{"Windows", 3},
      {"Window1Start", 0},
      {"Window2Start", 300},
      {"Window3Start", 1000},
      {"Window1Length", 300},
      {"Window2Length", 100},
      {"Window3Length", 1000}}},
};

double Peak(std::span<const double> samples)
{
    return std::ranges::max(samples, {}, [](double sample) { return std::abs(sample); });
}

} // namespace

// A window is measured on the trace's own axis, and one that holds none of the trace is left out: the same
// windows from the records' first samples, at any start, against the records padded in time.
TEST(WindowedTrace, GivesWhatTheRecordPaddedByHandGivesWithItsWindowsInside)
{
    for (const PaddedRow& row : WindowedTraceRows) {
        for (const PanelRecordShape& shape : CrossedShapes({17})) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            const RecordPadding padding = PaddingOf(shape, 0, 1600, 1000);
            const Settings settings = FromTheFirstSample(row.Parameters, shape.Start);
            ExpectAsPadded<SbWinTrace>(shape, padding, settings);
        }
    }
}

// A window of nothing but the tails of events is raised no further than twenty times what would bring the
// strongest window to its level: it stays near 0, where its own gain would raise it 1e27 times.
TEST(WindowedTrace, AWindowOfWaveletTailsStaysNearZero)
{
    const PanelRecordShape shape{.Traces = 17};
    const JobOutput output = RunStep<SbWinTrace>(PanelRecord(shape), WindowedTraceRows[1].Parameters);
    const std::span<const double> first = output.Records.at(0)[0].Samples();
    // From 260 to 400 ms: the gain runs up to the window's from the first window's centre.
    const double tails = std::abs(Peak(first.subspan(65, 35)));
    EXPECT_LT(tails, 1e-6 * std::abs(Peak(first))) << tails;
    // The reference level is 5000, and the strongest window is measured whole.
    EXPECT_LT(std::abs(Peak(first)), 1e6);
}

// Windows that lie wholly before a record from 1500 ms are left out, and say so, where they were moved into
// the trace and balanced its first 500 ms to 5000.
TEST(WindowedTrace, WindowsBeforeTheTraceAreLeftOutNotMovedIntoIt)
{
    const PanelRecordShape shape{.Traces = 17, .Start = 1500};
    const TestData input = PanelRecord(shape);
    const JobOutput output = RunStep<SbWinTrace>(input);
    EXPECT_EQ(Distance(CutBack(output, shape, {}), CutBack(input, shape, {}), shape.Interval).Largest, 0);
    EXPECT_THAT(output.Console,
                testing::HasSubstr("window 1, from Window1Start 0 ms, of Window1Length 500 ms, "
                                   "holds none of the trace"));
}

namespace {

/// Four windows of 500 ms from 0 ms on the trace's axis: on a record from -100 ms the first begins before it
/// and the last reaches 100 ms after it. A window that lies wholly before the trace is left out, where the
/// padded record's is silent: they are not run on a record from 1500 ms.
const PaddedRow WindowedAgcRows[] = {
    {"at its defaults", {}},
    {"four windows",
     {{"NumberOfWindows", 4},
      {"Window1Start", 0},
      {"Window2Start", 500},
      {"Window3Start", 1000},
      {"Window4Start", 1500},
      {"Window1Length", 500},
      {"Window2Length", 500},
      {"Window3Length", 500},
      {"Window4Length", 500}}},
};

} // namespace

// A window that reaches beyond the trace, or lies before it, is measured with zeros where the trace has
// none, as on the trace padded with zeros, rather than moved into the trace.
TEST(WindowedAgc, GivesWhatTheRecordPaddedByHandGivesWhereverItsWindowsLie)
{
    for (const PaddedRow& row : WindowedAgcRows) {
        for (const PanelRecordShape& shape : CrossedShapes({17}, {1, 2, 4, 8}, {-100, 0})) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            const RecordPadding padding = PaddingOf(shape, 0, 1600, 1000);
            ExpectAsPadded<SbWindowedAGC>(shape, padding, row.Parameters);
        }
    }
}

// Three windows that lie wholly before a record from 1500 ms are left out, and say so, where they were moved
// into the trace and balanced its first 500 ms against themselves: the fourth alone gains the trace by 1.
TEST(WindowedAgc, WindowsBeforeTheTraceAreLeftOutNotMovedIntoIt)
{
    const PanelRecordShape shape{.Traces = 17, .Start = 1500};
    const TestData input = PanelRecord(shape);
    const JobOutput output = RunStep<SbWindowedAGC>(input, WindowedAgcRows[1].Parameters);
    EXPECT_LT(Distance(CutBack(output, shape, {}), CutBack(input, shape, {}), shape.Interval).Largest, 1e-6);
    EXPECT_THAT(output.Console,
                testing::HasSubstr("window 1, from Window1Start 0 ms, of Window1Length 500 ms, "
                                   "lies before the trace"));
}
