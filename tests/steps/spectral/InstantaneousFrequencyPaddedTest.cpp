#include "steps/spectral/AnalyticTraceSteps.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

namespace {

const PaddedRow FrequencyRows[] = {
    {"at its defaults", {}},
    {"a window reaching beyond the trace at both ends, smoothed over 15 samples",
     {{"ProcessingStartTime", -600}, {"ProcessingEndTime", 2600}, {"NumberOfSmoothingSamples", 15}}},
};

} // namespace

// Where the processing window reaches beyond the trace, its smoothing and its analytic trace take zeros
// there, as on the trace padded with zeros, and its first and last samples keep their frequency.
TEST(InstantaneousFrequency, GivesWhatTheRecordPaddedByHandGivesWhereverItsWindowLies)
{
    for (const PaddedRow& row : FrequencyRows) {
        for (const PanelRecordShape& shape : CrossedShapes({17})) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            ExpectAsPadded<SbInstFrequency>(shape, PaddingOf(shape, 0, 2200, 1000), row.Parameters);
        }
    }
}
