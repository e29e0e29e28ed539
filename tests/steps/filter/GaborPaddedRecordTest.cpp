#include "steps/filter/SbGaborDeconvolution.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

double PeakOf(const std::vector<double>& samples, int from, int to)
{
    double peak = 0;
    for (int sample = from; sample < to; ++sample)
        peak = std::max(peak, std::abs(samples[static_cast<std::size_t>(sample)]));
    return peak;
}

} // namespace

// The estimate is the trace's own, so zeros appended to it change the gain of its last samples: the page
// says by how much, and the step gives that.
TEST(GaborDeconvolution, SaysWhatAnEventInTheLastSamplesBecomes)
{
    EXPECT_THAT(
        SbGaborDeconvolution::Info.Details,
        testing::HasSubstr("a flat 25 Hz event 10 ms before the end comes out about 4.5 times as strong "
                           "as one at 40 ms, and 0.73 as strong as on the trace with 1 s of zeros "
                           "appended (0.6 with 2 s)"));
    const PanelRecordShape shape;
    const auto own = CutBack(RunStep<SbGaborDeconvolution>(PanelRecord(shape)), shape, {});
    constexpr int middle = 48;
    // The flat events at 40 and 1990 ms, 10 ms before the end.
    const double early = PeakOf(own.at(middle), 8, 12), last = PeakOf(own.at(middle), 495, 500);
    EXPECT_NEAR(last / early, 4.5, 0.3);
    for (const auto& [after, share] : {std::pair{250, 0.73}, {500, 0.6}}) {
        const RecordPadding padding{0, 0, after};
        const auto padded =
            CutBack(RunStep<SbGaborDeconvolution>(PanelRecord(shape, padding)), shape, padding);
        EXPECT_NEAR(last / PeakOf(padded.at(middle), 495, 500), share, 0.03) << after;
    }
}
