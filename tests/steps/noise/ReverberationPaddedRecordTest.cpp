#include "steps/noise/SbRemoveReverberation.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// The period and the periods that scale it stand on the trace's axis, and zeros before the trace change
// neither.
TEST(RemoveReverberation, GivesWhatTheRecordPaddedBeforeByHandGives)
{
    const PanelRecordShape shape;
    const JobOutput own = RunStep<SbRemoveReverberation>(PanelRecord(shape));
    std::vector<std::vector<std::vector<double>>> cut;
    for (const int before : {250, 500}) {
        SCOPED_TRACE("padded " + std::to_string(before) + " before");
        const RecordPadding padding{0, before, 0};
        const JobOutput padded = RunStep<SbRemoveReverberation>(PanelRecord(shape, padding));
        ExpectAsPadded(own, padded, shape, padding);
        cut.push_back(CutBack(padded, shape, padding));
    }
    EXPECT_LT(Distance(cut[0], cut[1], shape.Interval).Largest, 0.03);
}
