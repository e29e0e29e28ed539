// The Wiener deconvolutions, at gates inside the record and gates that begin before it, on records of other
// shapes and starts, against the same records padded by hand in time.
#include "steps/decon/WienerSteps.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

template <class Step>
JobOutput RunWith(TestData input, const Settings& settings)
{
    return RunStep<Step>(std::move(input), settings);
}

struct WienerStep
{
    const char* Name;
    JobOutput (*Run)(TestData input, const Settings& settings);
};

const WienerStep WienerStepsRun[] = {
    {"Spiking Deconvolution", RunWith<SbSpikingDecon>},
    {"Predictive Deconvolution", RunWith<SbPredictiveDecon>},
    {"Spiking Multichannel Deconvolution", RunWith<SbSpikingMultiChannelDecon>},
    {"Predictive Multichannel Deconvolution", RunWith<SbPredictiveMultiChannelDecon>},
};

struct GateRow
{
    const char* Name;
    Settings Parameters;
    std::initializer_list<float> Starts = {-100, 0, 1500};
    bool Gather = false;
};

/// The gates' times are on the trace's axis: on a record from 1500 ms the first row's gate begins 1300 ms
/// before the trace, and on one from -100 ms the second row's last gate ends 100 ms after it. A gate that
/// holds none of the trace is moved into it, and says so, where the padded record's holds zeros: the second
/// row is not run on a record from 1500 ms.
const GateRow GateRows[] = {
    {"a gate from 200 ms of 1500 ms",
     {{"Window1Start", 200}, {"Window1Length", 1500}, {"Operator1Len", 80}, {"Apply1LinearMoveout", false}}},
    {"gates of 0 to 900 and 900 to 2000 ms",
     {{"NumberOfOps", 2},
      {"Window1Start", 0},
      {"Window1Length", 900},
      {"Operator1Len", 80},
      {"Apply1LinearMoveout", false},
      {"Window2Start", 900},
      {"Window2Length", 1100},
      {"Operator2Len", 80},
      {"Apply2LinearMoveout", false}},
     {-100, 0}},
    {"a gate from 200 ms of 1500 ms along a hyperbola, on a gather",
     {{"Window1Start", 200}, {"Window1Length", 1500}, {"Operator1Len", 80}, {"Moveout1Velocity", 2000}},
     {-100, 0, 1500},
     true},
};

} // namespace

// A gate that begins before the trace designs from the part of it that the trace holds, as on the trace
// padded with zeros, rather than from a gate of its whole length moved into the trace.
TEST(WienerDeconvolutions, GiveWhatTheRecordPaddedByHandGivesWhereverTheirGatesBegin)
{
    for (const WienerStep& step : WienerStepsRun) {
        for (const GateRow& row : GateRows) {
            std::vector<PanelRecordShape> shapes = CrossedShapes({17}, {1, 2, 4, 8}, row.Starts);
            // On a gather of 257 traces the moveout carries the gate past the far traces' ends, where it
            // moves back into the trace, which their page says.
            if (!row.Gather)
                std::ranges::copy(CrossedShapes({257}, {2}, row.Starts), std::back_inserter(shapes));
            for (PanelRecordShape shape : shapes) {
                shape.Gather = row.Gather;
                SCOPED_TRACE(std::string(step.Name) + ", " + row.Name + ", " + ShapeText(shape));
                const RecordPadding padding = PaddingOf(shape, 0, 1600, 400);
                ExpectAsPadded(step.Run(PanelRecord(shape), row.Parameters),
                               step.Run(PanelRecord(shape, padding), row.Parameters), shape, padding);
            }
        }
    }
}
