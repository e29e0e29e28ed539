#include "steps/decon/SbDeghost.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// Its windows stand on the trace's axis, whatever the trace holds before 0 ms.
TEST(Deghost, GivesWhatTheRecordPaddedBeforeByHandGives)
{
    const PanelRecordShape shape;
    const JobOutput own = RunStep<SbDeghost>(PanelRecord(shape));
    std::vector<std::vector<std::vector<double>>> cut;
    for (const int before : {250, 500}) {
        const RecordPadding padding{0, before, 0};
        const JobOutput padded = RunStep<SbDeghost>(PanelRecord(shape, padding));
        const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << distance.Where << " padded " << before << " before";
        EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
        cut.push_back(CutBack(padded, shape, padding));
    }
    EXPECT_LT(Distance(cut[0], cut[1], shape.Interval).Largest, 0.03);
}
