#include "steps/vsp/SbVspCorridorStack.h"
#include "steps/vsp/SbVspExtractCorridor.h"
#include "support/flow/PaddedRecord.h"
#include "support/sps/VspSurvey.h"

#include <gmock/gmock.h>

using testing::Each;

using testing::HasSubstr;

namespace {

/// Trace k (from 0) is k + 1 everywhere, its corridor from 20 ms (10 samples) times k on; 2 ms, 100 samples.
TestData Corridors(int traces)
{
    return MakeGathers({.Traces = traces, .Samples = 100},
                       [](const TraceHeaderValues& header, double) { return header.Channel; })
        .Change([](SeismicTrace& trace) {
            trace.Header.VspTwoWayTimeDatum = 20.0F * static_cast<float>(trace.Header.Channel - 1);
            trace.Header.Cmp = trace.Header.CmpLocation = 7;
        });
}

/// The mean of the traces whose windows [start, end) hold the sample.
std::vector<double> MeanOfWindows(const std::vector<std::pair<int, int>>& windows)
{
    std::vector<double> mean(100);
    for (int k = 0; k < 100; ++k) {
        double sum = 0;
        int count = 0;
        for (std::size_t trace = 0; trace < windows.size(); ++trace) {
            if (k >= windows[trace].first && k < windows[trace].second) {
                sum += static_cast<double>(trace + 1);
                ++count;
            }
        }
        mean[k] = count > 0 ? sum / count : 0;
    }
    return mean;
}

} // namespace

TEST(VspCorridor, TheStackAveragesTheCorridorsAndTheLastTracesReachTheEnd)
{
    // 30 ms is 15 samples. Of four traces, with three full length, traces 2 and 3 reach the end.
    const JobOutput output = RunStep<SbVspCorridorStack>(Corridors(4), {{"CorridorLength", 30},
                                                                        {"NumberOfFullLengthTraces", 3},
                                                                        {"NumberOfDuplicateTraces", 3},
                                                                        {"LineNumber", 9}});
    ASSERT_EQ(output.Records.at(0).TraceCount(), 3);
    const std::vector<double> expected = MeanOfWindows({{0, 15}, {10, 25}, {20, 100}, {30, 100}});
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_LT(LargestDifference(output.Samples(0, copy), expected), 1e-12);
        EXPECT_EQ(output.Trace(0, copy).Header.Channel, copy + 1);
        EXPECT_EQ(output.Trace(0, copy).Header.CmpLine, 9);
        EXPECT_EQ(output.Trace(0, copy).Header.CmpLocation, 1000);
        EXPECT_EQ(output.Trace(0, copy).Header.Cmp, 1000);
    }
    EXPECT_EQ(output.Description.SortKeys.Primary, TraceHeaderKey::CmpLine);
    EXPECT_EQ(output.Description.TracesPerRecord, 3);
}

TEST(VspCorridor, CopiesBeyondTheRecordTakeItsLastHeaderAndNoneGiveNoTraces)
{
    const JobOutput output = RunStep<SbVspCorridorStack>(Corridors(2), {{"NumberOfDuplicateTraces", 4}});
    ASSERT_EQ(output.Records.at(0).TraceCount(), 4);
    EXPECT_EQ(output.Trace(0, 3).Header.Channel, 2);

    const JobOutput none = RunStep<SbVspCorridorStack>(Corridors(2), {{"NumberOfDuplicateTraces", 0}});
    EXPECT_TRUE(none.Records.empty() || none.Records[0].IsEmpty());
}

TEST(VspCorridor, ExtractionZeroesAllButTheCorridor)
{
    TestData input = Corridors(4);
    input.Trace(0, 1).Header.VspTwoWayTimeDatum = 500; // beyond the trace
    input.Trace(0, 2).Header.VspTwoWayTimeDatum = -40;
    const JobOutput output =
        RunStep<SbVspExtractCorridor>(input, {{"CorridorLength", 30}, {"NumberOfFullLengthTraces", 3}});
    // Of four traces, with three full length, traces 2 and 3 reach the end.
    const std::vector<std::pair<int, int>> windows = {{0, 15}, {100, 100}, {0, 100}, {30, 100}};
    for (int trace = 0; trace < 4; ++trace) {
        const std::vector<double> samples = output.Samples(0, trace);
        for (int k = 0; k < 100; ++k) {
            const bool inside = k >= windows[trace].first && k < windows[trace].second;
            EXPECT_EQ(samples[k], inside ? trace + 1 : 0) << trace << " " << k;
        }
        EXPECT_EQ(output.Trace(0, trace).Header.CmpLocation, 1000);
        EXPECT_EQ(output.Trace(0, trace).Header.Channel, trace + 1);
    }

    // A corridor shorter than a sample would hold nothing of a trace that is not full length.
    const JobOutput shorter =
        TryStep<SbVspExtractCorridor>(Corridors(2), {{"CorridorLength", 1}, {"NumberOfFullLengthTraces", 0}});
    EXPECT_TRUE(shorter.Failed());
    EXPECT_THAT(shorter.Console, HasSubstr("CorridorLength of 1 ms holds no samples"));
}

TEST(VspCorridor, StartsAtTheTwoWayTimeOnTheTracesOwnAxisAndAStackRefusesMixedDelays)
{
    TestData input = Corridors(4);
    input.Description.StartValue = -20;
    input.Change([](SeismicTrace& trace) { trace.Header.StartTime = -20; });
    const JobOutput output =
        RunStep<SbVspExtractCorridor>(input, {{"CorridorLength", 30}, {"NumberOfFullLengthTraces", 0}});
    for (int trace = 0; trace < 4; ++trace) {
        // From 20 ms times the trace's number, at -20 ms on the first sample.
        const int first = 10 * trace + 10;
        const std::vector<double> samples = output.Samples(0, trace);
        for (int k = 0; k < 100; ++k)
            EXPECT_EQ(samples[k], k >= first && k < first + 15 ? trace + 1 : 0) << trace << " " << k;
    }

    input.Trace(0, 2).Header.StartTime = 0;
    const JobOutput refused = TryStep<SbVspCorridorStack>(input, {{"CorridorLength", 30}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, testing::HasSubstr("record 1 holds traces that start at different times"));
}

// A corridor that starts before the trace's first sample keeps what the same trace padded before it keeps:
// it is cut at the first sample, not moved onto it.
TEST(VspCorridor, ACorridorFromBeforeTheTraceIsCutAtItsFirstSample)
{
    const auto withCorridors = [](TestData data) {
        return data.Change([](SeismicTrace& trace) {
            trace.Header.VspTwoWayTimeDatum = 1400 + 4.0F * static_cast<float>(trace.Header.Channel);
        });
    };
    const Settings settings{{"CorridorLength", 300}, {"NumberOfFullLengthTraces", 0}};
    for (const PanelRecordShape& shape : CrossedShapes({17}, {2, 8}, {1500})) {
        const RecordPadding before = PaddingOf(shape, 0, 250, 0);
        const JobOutput own = RunStep<SbVspExtractCorridor>(withCorridors(PanelRecord(shape)), settings);
        const JobOutput padded =
            RunStep<SbVspExtractCorridor>(withCorridors(PanelRecord(shape, before)), settings);
        SCOPED_TRACE(ShapeText(shape));
        ExpectAsPadded(own, padded, shape, before);
    }
}
