#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// Its windows stand at whole window lengths from 0 ms on the trace's axis, at any sample interval: at 8 ms
// a window of 500 ms holds 62.5 samples.
TEST(FXNoiseAttenuation, GivesWhatTheRecordPaddedByHandGivesAtAnyInterval)
{
    for (const float interval : {4.0F, 8.0F, 3.0F}) {
        const PanelRecordShape shape{.Samples = static_cast<int>(2000 / interval), .Interval = interval};
        const int second = static_cast<int>(1000 / interval);
        const RecordPadding padding{48, second, second};
        const JobOutput own = RunStep<SbFXNoiseAttenuation>(PanelRecord(shape));
        const JobOutput padded = RunStep<SbFXNoiseAttenuation>(PanelRecord(shape, padding));
        const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << distance.Where << " at " << interval << " ms";
        EXPECT_LT(distance.False, 0.01) << distance.FalseWhere << " at " << interval << " ms";
    }
}

namespace {

struct FxRow
{
    const char* Name;
    Settings Parameters;
};

const FxRow FxRows[] = {
    {"at its defaults", {}},
    {"windows of 300 ms", {{"WindowLength", 300}}},
};

} // namespace

// A window that the trace cuts at its start or its end reads zeros beyond the trace, as on the trace padded
// with zeros, at any start of the record.
TEST(FXNoiseAttenuation, GivesWhatTheRecordPaddedByHandGivesAtAnyStart)
{
    for (const FxRow& row : FxRows) {
        std::vector<PanelRecordShape> shapes = CrossedShapes({17});
        for (const float start : {-100.0F, 0.0F, 1500.0F})
            shapes.push_back({.Traces = 257, .Samples = 500, .Interval = 4, .Start = start});
        for (const PanelRecordShape& shape : shapes) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            const RecordPadding padding = PaddingOf(shape, 8, 600, 600);
            const JobOutput own = RunStep<SbFXNoiseAttenuation>(PanelRecord(shape), row.Parameters);
            const JobOutput padded =
                RunStep<SbFXNoiseAttenuation>(PanelRecord(shape, padding), row.Parameters);
            const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
            EXPECT_LT(distance.Largest, 0.03) << distance.Where;
            EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
        }
    }
}
