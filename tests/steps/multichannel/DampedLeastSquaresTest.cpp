#include "steps/multichannel/Sb2DDampedLeastSquares.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

const TestData Noisy = MakeGathers({.Traces = 6, .Samples = 8},
                                   [](auto& header, double time) { return Noise(3, header.Channel, time); });

// The minimiser of sum (y - d)^2 + damping sum (y[m+1] - y[m])^2, by Jacobi iterations on its normal
// equations, independent of the tridiagonal solver.
std::vector<double> Smoothed(std::vector<double> data, double damping)
{
    std::vector<double> y = data;
    for (int iteration = 0; iteration < 5000; ++iteration) {
        std::vector<double> next = y;
        for (std::size_t m = 0; m < y.size(); ++m) {
            double neighbours = 0;
            double links = 0;
            if (m > 0) {
                neighbours += y[m - 1];
                ++links;
            }
            if (m + 1 < y.size()) {
                neighbours += y[m + 1];
                ++links;
            }
            next[m] = (data[m] + damping * neighbours) / (1 + damping * links);
        }
        y = next;
    }
    return y;
}

} // namespace

TEST(DampedLeastSquares, EachPassIsTheLeastSquaresFitOfItsLines)
{
    const Settings across{{"XOperator", 2}, {"ApplyTemporally", false}};
    const JobOutput spatial = RunStep<Sb2DDampedLeastSquares>(Noisy, across);
    for (const int sample : {0, 3, 7}) {
        std::vector<double> line;
        for (int trace = 0; trace < 6; ++trace)
            line.push_back(static_cast<float>(Noisy.Samples(0, trace)[sample]));
        const std::vector<double> expected = Smoothed(line, 2);
        for (int trace = 0; trace < 6; ++trace)
            EXPECT_NEAR(spatial.Samples(0, trace)[sample], expected[trace], 1e-6);
    }

    // Along the trace the first sample stays, and holds the second.
    const JobOutput temporal =
        RunStep<Sb2DDampedLeastSquares>(Noisy, {{"ZOperator", 3}, {"ApplySpatially", false}});
    const std::vector<double> trace = Noisy.Samples(0, 2);
    EXPECT_DOUBLE_EQ(temporal.Samples(0, 2)[0], trace[0]);
    const std::vector<double> output = temporal.Samples(0, 2);
    // The normal equation of sample 1: (1 + 2 Z) y1 - Z y2 = d1 + Z d0.
    EXPECT_NEAR((1 + 6) * output[1] - 3 * output[2], trace[1] + 3 * trace[0], 1e-5);

    const JobOutput neither =
        RunStep<Sb2DDampedLeastSquares>(Noisy, {{"ApplySpatially", false}, {"ApplyTemporally", false}});
    EXPECT_LT(LargestDifference(neither.Samples(0, 4), Noisy.Samples(0, 4)), 1e-6);
    EXPECT_TRUE(TryStep<Sb2DDampedLeastSquares>(Noisy, {{"XOperator", -1}}).Failed());
}

TEST(DampedLeastSquares, AHardWindowLeavesWhatLiesOutsideIt)
{
    // Traces 2 to 3 and samples 2 to 5: an edge couples when its upper position lies inside.
    const JobOutput output = RunStep<Sb2DDampedLeastSquares>(
        Noisy,
        {{"OnWindow", true}, {"FirstTrace", 2}, {"LastTrace", 4}, {"FirstDepth", 2}, {"LastDepth", 6}});
    for (const int trace : {0, 5})
        EXPECT_LT(LargestDifference(output.Samples(0, trace), Noisy.Samples(0, trace)), 1e-6) << trace;
    for (const int sample : {0, 7})
        EXPECT_NEAR(output.Samples(0, 2)[sample], Noisy.Samples(0, 2)[sample], 1e-6) << sample;
    EXPECT_GT(std::abs(output.Samples(0, 2)[3] - Noisy.Samples(0, 2)[3]), 1e-3);

    // The whole panel as a window is no window.
    const JobOutput whole = RunStep<Sb2DDampedLeastSquares>(Noisy, {{"OnWindow", true}});
    const JobOutput plain = RunStep<Sb2DDampedLeastSquares>(Noisy);
    EXPECT_EQ(whole.Samples(0, 3), plain.Samples(0, 3));
}
