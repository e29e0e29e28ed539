#include "steps/filter/SbGaborDeconvolution.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <tuple>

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
// says by how much on the panel's middle trace, whose 25 Hz Ricker wavelets lie at 8, 40, 392, 1208 and
// 1990 ms, and the step gives that within the page's rounding.
TEST(GaborDeconvolution, SaysWhatAnEventInTheLastSamplesBecomes)
{
    EXPECT_THAT(
        SbGaborDeconvolution::Info.Details,
        testing::HasSubstr("that holds 25 Hz Ricker wavelets at 8, 40, 392, 1208 and 1990 ms, the one "
                           "10 ms before the end comes out about 4.5 times as strong as the one at 40 "
                           "ms, and 0.73 as strong as on the trace with 1 s of zeros appended (0.6 "
                           "with 2 s)"));
    const PanelRecordShape shape;
    const auto own = CutBack(RunStep<SbGaborDeconvolution>(PanelRecord(shape)), shape, {});
    constexpr int middle = 48;
    // The flat events at 40 and 1990 ms, 10 ms before the end.
    const double early = PeakOf(own.at(middle), 8, 12), last = PeakOf(own.at(middle), 495, 500);
    EXPECT_NEAR(last / early, 4.5, 0.05);
    for (const auto& [after, share, rounding] : {std::tuple{250, 0.73, 0.005}, {500, 0.6, 0.05}}) {
        const RecordPadding padding{0, 0, after};
        const auto padded =
            CutBack(RunStep<SbGaborDeconvolution>(PanelRecord(shape, padding)), shape, padding);
        EXPECT_NEAR(last / PeakOf(padded.at(middle), 495, 500), share, rounding) << after;
    }
}

// The gain of the last samples depends on what else the trace holds: with only the two flat events on it,
// and with each on a trace of its own, the page's other figures.
TEST(GaborDeconvolution, WhatAnEventInTheLastSamplesBecomesDependsOnTheTracesOtherEvents)
{
    EXPECT_THAT(SbGaborDeconvolution::Info.Details,
                testing::HasSubstr("On a trace that holds only the wavelets at 40 and 1990 ms these are 4.6, "
                                   "0.71 and 0.69."));
    EXPECT_THAT(
        SbGaborDeconvolution::Info.Details,
        testing::HasSubstr("a trace that holds only the wavelet at 1990 ms gives it 0.64 as strong as "
                           "one that holds only the wavelet at 40 ms gives that"));
    // 2 s of the wavelets at `times`, then `zeros` ms of zeros.
    const auto trace = [](std::vector<double> times, double zeros) {
        const TestData data =
            MakeGathers({.Traces = 1, .Samples = static_cast<int>((2000 + zeros) / 4), .SampleInterval = 4},
                        [times](const TraceHeaderValues&, double time) {
                            double sum = 0;
                            for (const double at : times)
                                sum += time < 1998 ? Ricker(time - at) : 0.0;
                            return sum;
                        });
        return RunStep<SbGaborDeconvolution>(data).Samples(0, 0);
    };
    const std::vector<double> own = trace({40, 1990}, 0);
    const double early = PeakOf(own, 8, 12), last = PeakOf(own, 495, 500);
    EXPECT_NEAR(last / early, 4.6, 0.05);
    EXPECT_NEAR(last / PeakOf(trace({40, 1990}, 1000), 495, 500), 0.71, 0.005);
    EXPECT_NEAR(last / PeakOf(trace({40, 1990}, 2000), 495, 500), 0.69, 0.005);
    EXPECT_NEAR(PeakOf(trace({1990}, 0), 495, 500) / PeakOf(trace({40}, 0), 8, 12), 0.64, 0.005);
}
