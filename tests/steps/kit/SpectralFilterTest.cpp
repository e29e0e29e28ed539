/*
 * Checks a convolution through a spectrum, the gains of two adjoining bands and the design of a
 * prediction error filter against small results worked by hand.
 */
#include "steps/kit/SpectralFilter.h"

#include "steps/kit/BandGains.h"
#include "steps/kit/PredictionErrorFilter.h"

#include <gmock/gmock.h>

namespace {

auto Near(std::vector<float> values) { return testing::Pointwise(testing::FloatNear(1e-5F), values); }

} // namespace

TEST(SpectralFilter, AResponseConvolves)
{
    // 5 samples and 3 response values convolve to 5 + 3 - 1 = 7, so no tail wraps round to the
    // start.
    SpectralFilter filter(7);
    SpectralFilter::Spectrum response(filter.BinCount());
    filter.Transform(std::vector<float>{1, 0, -2}, response);
    std::vector<float> samples{1, 2, 3, 4, 5};
    filter.Apply(response, samples);
    EXPECT_THAT(samples, Near({1, 2, 1, 0, -1}));
}

TEST(BandGains, BandsThatShareAFlankAddUpToOneOnIt)
{
    std::vector<float> low(8), high(8);
    FillBandGains(low, {2, 0, 4, 10}, 2);
    FillBandGains(high, {4, 10, 1e30, 1e30}, 2);
    // Index 3 lies at 6, a third down the flank from 4 to 10: cos 30° = 0.866.
    EXPECT_THAT(low, Near({0, 1, 1, 0.866025F, 0.5, 0, 0, 0}));
    EXPECT_THAT(high, Near({0, 0, 0, 0.133975F, 0.5, 1, 1, 1}));
}

TEST(PredictionErrorFilter, PredictsAnEchoAndRefusesWhatHasNoSolution)
{
    PredictionErrorFilter filter(2, 2, 25);
    ASSERT_TRUE(filter.Design(std::vector<float>{8, 0, -5}));
    // Lag 0 raised by 25 % is 10, and -5 / 10 predicts the echo, so the error filter holds +0.5.
    EXPECT_THAT(std::vector(filter.Coefficients().begin(), filter.Coefficients().end()),
                Near({1, 0, 0.5, 0}));
    EXPECT_FALSE(filter.Design(std::vector<float>{0, 0}));
    // Equal lags make both equations the same.
    EXPECT_FALSE(PredictionErrorFilter(1, 2, 0).Design(std::vector<float>{1, 1, 1}));
}
