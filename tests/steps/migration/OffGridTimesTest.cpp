#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// The migrations that image on the grid from 0 ms read a trace whose samples lie between the grid's back
// from the image beyond its last sample too: its last samples, where an event 10 ms before the end leaves
// the record, come out as those of the record with zeros after it.
namespace {

const Settings Stacked{{"ItSpecifiesSpacing", true}, {"TraceSpacing", 25}, {"TraceTaperLength", 0}};

/// Records of 2 s at 8 ms whose first samples lie half an interval off the grid from 0 ms.
std::vector<PanelRecordShape> OffGridShapes()
{
    return {{.Traces = 17, .Samples = 250, .Interval = 8, .Start = -100},
            {.Traces = 17, .Samples = 250, .Interval = 8, .Start = 1500}};
}

template <class Step>
void ExpectAsPaddedAfterTheEnd(const Settings& settings, double offset = 0)
{
    for (const PanelRecordShape& shape : OffGridShapes()) {
        const RecordPadding padding = PaddingOf(shape, 8, 0, 250);
        const auto record = [&](const RecordPadding& with) {
            TestData data = PanelRecord(shape, with);
            if (offset != 0) {
                data.Change([offset](SeismicTrace& trace) {
                    trace.Header.Offset = static_cast<float>(offset);
                    trace.Header.SourceEasting = trace.Header.CmpEasting - offset / 2;
                    trace.Header.ReceiverEasting = trace.Header.CmpEasting + offset / 2;
                });
                data.UpdateDescription();
            }
            return data;
        };
        const PanelDistance distance = PaddedDistance(
            RunStep<Step>(record({}), settings), RunStep<Step>(record(padding), settings), shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << ShapeText(shape) << ": " << distance.Where;
        EXPECT_LT(distance.False, 0.01) << ShapeText(shape) << ": " << distance.FalseWhere;
    }
}

} // namespace

TEST(OffGridTimes, StoltMigrationGivesTheLastSamplesOfTheRecordPaddedByHand)
{
    ExpectAsPaddedAfterTheEnd<SbStoltMigration>(Stacked);
}

TEST(OffGridTimes, PhaseShiftMigrationGivesTheLastSamplesOfTheRecordPaddedByHand)
{
    ExpectAsPaddedAfterTheEnd<SbPhaseShftMig>(Stacked);
}

TEST(OffGridTimes, FkDipMoveoutGivesTheLastSamplesOfTheRecordPaddedByHand)
{
    ExpectAsPaddedAfterTheEnd<SbFKDMO>({{"DMO_Velocity", 2000}}, 1000);
}
