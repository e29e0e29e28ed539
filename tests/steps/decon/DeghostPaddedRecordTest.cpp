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

// Each candidate's output is scaled and voted on with its tail beyond the trace's end, as on the trace padded
// with zeros after it, with or without the unfiltered trace among the candidates.
TEST(Deghost, GivesWhatTheRecordPaddedAfterByHandGives)
{
    const PanelRecordShape shape;
    for (const bool unfiltered : {false, true}) {
        const Settings settings{{"AllowUnfiltered", unfiltered}};
        const JobOutput own = RunStep<SbDeghost>(PanelRecord(shape), settings);
        for (const int after : {250, 500}) {
            const RecordPadding padding{0, 0, after};
            const JobOutput padded = RunStep<SbDeghost>(PanelRecord(shape, padding), settings);
            const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
            EXPECT_LT(distance.Largest, 0.03) << distance.Where << " padded " << after << " after";
            EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
        }
    }
}
