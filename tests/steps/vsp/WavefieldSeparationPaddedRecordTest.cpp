#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Levels one unit apart, as a record without a group interval has them: the band of 400 to 900 levels a
// second then lies about the record's events.
TestData Levels(TestData data)
{
    data.Description.GroupInterval = 0;
    return data;
}

const Settings FK{{"FilterMethod", 2}};

} // namespace

// What the f-k filter spreads beyond the traces' end and beyond the last trace dies away in zeros rather than
// coming round at the start and at the first trace. The filter gives nothing where a trace holds nothing,
// so the events at the end are looked for in what they add to the record's first events.
TEST(VspWavefieldSeparation, TheFKFilterBringsNothingRoundFromTheRecordsEndToItsStart)
{
    const auto record = [](bool late) {
        return Levels(MakeGathers({.Traces = 96, .Samples = 500, .SampleInterval = 4},
                                  [late](const TraceHeaderValues&, double time) {
                                      return Ricker(time - 8) + Ricker(time - 40) +
                                             (late ? Ricker(time - 1990) : 0);
                                  }));
    };
    const JobOutput early = RunStep<SbVspWavefieldSeparation>(record(false), FK);
    const JobOutput both = RunStep<SbVspWavefieldSeparation>(record(true), FK);
    double peak = 0, added = 0;
    for (int trace = 0; trace < 96; ++trace) {
        const std::vector<double> alone = early.Samples(0, trace), samples = both.Samples(0, trace);
        for (std::size_t k = 0; k < samples.size(); ++k) {
            peak = std::max(peak, std::abs(samples[k]));
            if (k < 25)
                added = std::max(added, std::abs(samples[k] - alone[k]));
        }
    }
    ASSERT_GT(peak, 0);
    EXPECT_LT(added / peak, 0.01);

    // The events of the last traces and samples, with 48 zero traces at each side, give what they give alone.
    const PanelRecordShape shape;
    const RecordPadding across{.Traces = 48};
    const JobOutput own = RunStep<SbVspWavefieldSeparation>(Levels(PanelRecord(shape)), FK);
    const JobOutput padded = RunStep<SbVspWavefieldSeparation>(Levels(PanelRecord(shape, across)), FK);
    ExpectAsPadded(own, padded, shape, across);
}
