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
