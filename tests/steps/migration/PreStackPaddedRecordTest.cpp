#include "steps/migration/SbKirchhoffPreStack.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// The diffractions of the record's last samples reach past its end, into what the wavelet filter makes of
// the record there, as on the record with zeros appended.
TEST(KirchhoffPreStack, GivesWhatTheGatherPaddedByHandGives)
{
    const PanelRecordShape shape{.Gather = true};
    const Settings constant{{"UseConstantVelocity", true}, {"ConstantVelocity", 2000}};
    const JobOutput own = RunStep<SbKirchhoffPreStack>(PanelRecord(shape), constant);
    for (const RecordPadding padding : {RecordPadding{0, 0, 250}, RecordPadding{0, 250, 0}}) {
        const JobOutput padded = RunStep<SbKirchhoffPreStack>(PanelRecord(shape, padding), constant);
        const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << distance.Where << " padded " << padding.Before << " before";
        EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
    }
}

// A gather that starts late is imaged from its first sample on. Within the reach of the wavelet filter's
// tail before the first sample, which the trace alone does not have, it is held to a tenth of the peak.
TEST(KirchhoffPreStack, ImagesAGatherThatStartsLateFromItsFirstSample)
{
    const PanelRecordShape shape{.Gather = true, .Start = 1500};
    const RecordPadding padding{.Before = 125};
    const Settings constant{{"UseConstantVelocity", true}, {"ConstantVelocity", 2000}};
    const auto own = CutBack(RunStep<SbKirchhoffPreStack>(PanelRecord(shape), constant), shape, {});
    const auto padded =
        CutBack(RunStep<SbKirchhoffPreStack>(PanelRecord(shape, padding), constant), shape, padding);
    const PanelDistance whole = Distance(own, padded, shape.Interval);
    EXPECT_LT(whole.Largest, 0.1) << whole.Where;
    constexpr int edge = 8;
    const auto below = [](std::vector<std::vector<double>> traces) {
        for (std::vector<double>& trace : traces)
            trace.erase(trace.begin(), trace.begin() + edge);
        return traces;
    };
    const PanelDistance inside = Distance(below(own), below(padded), shape.Interval);
    EXPECT_LT(inside.Largest, 0.03) << inside.Where << " past the first " << edge << " samples";
    EXPECT_LT(inside.False, 0.01) << inside.FalseWhere << " past the first " << edge << " samples";
}
