#include "steps/decon/SbDeghost.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

// Its windows stand on the trace's axis, whatever the trace holds before 0 ms.
TEST(Deghost, GivesWhatTheRecordPaddedBeforeByHandGives)
{
    const PanelRecordShape shape;
    const JobOutput own = RunStep<SbDeghost>(PanelRecord(shape));
    std::vector<std::vector<std::vector<double>>> cut;
    for (const int before : {250, 500}) {
        SCOPED_TRACE("padded " + std::to_string(before) + " before");
        const RecordPadding padding{0, before, 0};
        const JobOutput padded = RunStep<SbDeghost>(PanelRecord(shape, padding));
        ExpectAsPadded(own, padded, shape, padding);
        cut.push_back(CutBack(padded, shape, padding));
    }
    EXPECT_LT(Distance(cut[0], cut[1], shape.Interval).Largest, 0.03);
}

// Each candidate's output is scaled and voted on with its tail beyond the trace's end, as on the trace padded
// with zeros after it, with or without the unfiltered trace among the candidates.
TEST(Deghost, GivesWhatTheRecordPaddedAfterByHandGives)
{
    const PanelRecordShape shape;
    for (const bool unfiltered : {false, true}) {
        const Settings settings{{"AllowUnfiltered", unfiltered}};
        const JobOutput own = RunStep<SbDeghost>(PanelRecord(shape), settings);
        for (const int after : {250, 500}) {
            SCOPED_TRACE("padded " + std::to_string(after) + " after");
            const RecordPadding padding{0, 0, after};
            ExpectAsPadded(own, RunStep<SbDeghost>(PanelRecord(shape, padding), settings), shape, padding);
        }
    }
}

namespace {

const PaddedRow ReverseRows[] = {
    {"with the reverse operator", {{"ApplyReverseOperator", true}}},
    {"with the reverse operator, designed from 200 ms over 800 ms, delays of 10 to 40 ms",
     {{"ApplyReverseOperator", true},
      {"DesignStart", 200},
      {"DesignLength", 800},
      {"MinDelay", 10},
      {"MaxDelay", 40},
      {"FilterLength", 80}}},
};

} // namespace

// The time-reversed operator's output runs before the trace's first sample, where the candidates vote on it
// as on the trace padded with zeros before it.
TEST(Deghost, WithTheReverseOperatorGivesWhatTheRecordPaddedInTimeGivesAtAnyStart)
{
    for (const PaddedRow& row : ReverseRows) {
        std::vector<PanelRecordShape> shapes = CrossedShapes({17});
        std::ranges::copy(CrossedShapes({257}, {2}), std::back_inserter(shapes));
        for (const PanelRecordShape& shape : shapes) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            ExpectAsPadded<SbDeghost>(shape, PaddingOf(shape, 0, 500, 500), row.Parameters);
        }
    }
}

// Along the moveout the far traces' design windows run past the trace's end, and the near ones' start before
// its first sample: each adds what it holds of the trace, as the same samples with zeros around them do.
TEST(Deghost, DesignWindowsCutByTheTracesEndsWeighAsOnTheGatherPaddedByHand)
{
    for (const float interval : {1.0F, 8.0F}) {
        const PanelRecordShape shape{.Traces = 257,
                                     .Samples = static_cast<int>(1000 / interval),
                                     .Interval = interval,
                                     .Gather = true,
                                     .Start = 1500};
        SCOPED_TRACE(ShapeText(shape));
        const JobOutput own = RunStep<SbDeghost>(PanelRecord(shape));
        for (const RecordPadding padding : {PaddingOf(shape, 0, 0, 250), PaddingOf(shape, 0, 250, 0)})
            ExpectAsPadded(own, RunStep<SbDeghost>(PanelRecord(shape, padding)), shape, padding);
    }
}

// A design window that starts part of a sample before a late trace's first sample starts at the time of the
// sample before it, as on the trace with zeros in front, and not at the sample after.
TEST(Deghost, ADesignWindowFromJustBeforeALateTraceStartsAtItsTimeAsOnTheRecordPaddedBefore)
{
    const PanelRecordShape shape{.Traces = 96, .Samples = 500, .Interval = 2, .Gather = true, .Start = 1500};
    const RecordPadding padding = PaddingOf(shape, 0, 250, 0);
    for (const double start : {1493.0, 1495.5}) {
        SCOPED_TRACE(start);
        const Settings settings{{"DesignStart", start}};
        ExpectAsPadded(RunStep<SbDeghost>(PanelRecord(shape), settings),
                       RunStep<SbDeghost>(PanelRecord(shape, padding), settings), shape, padding);
    }
}
