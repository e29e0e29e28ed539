#include "steps/filter/SbGaborDeconvolution.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

double PeakOf(const std::vector<double>& samples, int from, int to)
{
    double peak = 0;
    for (int sample = from; sample < to; ++sample)
        peak = std::max(peak, std::abs(samples[static_cast<std::size_t>(sample)]));
    return peak;
}

} // namespace

// The gain of the last samples depends on what else the trace holds: the wavelet at 1990 ms on a trace of its
// own against the wavelet at 40 ms on a trace of its own.
TEST(GaborDeconvolution, WhatAnEventInTheLastSamplesBecomesDependsOnTheTracesOtherEvents)
{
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
    EXPECT_NEAR(PeakOf(trace({1990}, 0), 495, 500) / PeakOf(trace({40}, 0), 8, 12), 0.64, 0.005);
}
