#include "steps/spectral/AnalyticTraceSteps.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

namespace {

struct FrequencyRow
{
    const char* Name;
    Settings Parameters;
};

const FrequencyRow FrequencyRows[] = {
    {"at its defaults", {}},
    {"a window reaching beyond the trace at both ends, smoothed over 15 samples",
     {{"ProcessingStartTime", -600}, {"ProcessingEndTime", 2600}, {"NumberOfSmoothingSamples", 15}}},
};

} // namespace

// Where the processing window reaches beyond the trace, its smoothing and its analytic trace take zeros
// there, as on the trace padded with zeros, and its first and last samples keep their frequency.
TEST(InstantaneousFrequency, GivesWhatTheRecordPaddedByHandGivesWhereverItsWindowLies)
{
    for (const FrequencyRow& row : FrequencyRows) {
        for (const PanelRecordShape& shape : CrossedShapes({17})) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            const RecordPadding padding = PaddingOf(shape, 0, 2200, 1000);
            const JobOutput own = RunStep<SbInstFrequency>(PanelRecord(shape), row.Parameters);
            const JobOutput padded = RunStep<SbInstFrequency>(PanelRecord(shape, padding), row.Parameters);
            const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
            EXPECT_LT(distance.Largest, 0.03) << distance.Where;
            EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
        }
    }
}
