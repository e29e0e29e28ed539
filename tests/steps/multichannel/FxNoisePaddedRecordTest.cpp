#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// Its windows stand at whole window lengths from 0 ms on the trace's axis, at any sample interval: at 8 ms
// a window of 500 ms holds 62.5 samples.
TEST(FXNoiseAttenuation, GivesWhatTheRecordPaddedByHandGivesAtAnyInterval)
{
    for (const float interval : {4.0F, 8.0F, 3.0F}) {
        SCOPED_TRACE(testing::Message() << "at " << interval << " ms");
        const PanelRecordShape shape{.Samples = static_cast<int>(2000 / interval), .Interval = interval};
        const int second = static_cast<int>(1000 / interval);
        ExpectAsPadded<SbFXNoiseAttenuation>(shape, {48, second, second});
    }
}

namespace {

const PaddedRow FxRows[] = {
    {"at its defaults", {}},
    {"windows of 300 ms", {{"WindowLength", 300}}},
};

} // namespace

// A window that the trace cuts at its start or its end reads zeros beyond the trace, as on the trace padded
// with zeros, at any start of the record.
TEST(FXNoiseAttenuation, GivesWhatTheRecordPaddedByHandGivesAtAnyStart)
{
    for (const PaddedRow& row : FxRows) {
        std::vector<PanelRecordShape> shapes = CrossedShapes({17});
        for (const float start : {-100.0F, 0.0F, 1500.0F})
            shapes.push_back({.Traces = 257, .Samples = 500, .Interval = 4, .Start = start});
        for (const PanelRecordShape& shape : shapes) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            ExpectAsPadded<SbFXNoiseAttenuation>(shape, PaddingOf(shape, 8, 600, 600), row.Parameters);
        }
    }
}
