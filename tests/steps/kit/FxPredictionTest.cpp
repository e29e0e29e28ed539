#include "steps/kit/FxPrediction.h"

#include "numerics/WorkArray.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

using namespace fxprediction;
using testing::Each;

namespace {

void ExpectNear(complex actual, complex expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance);
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance);
}

} // namespace

TEST(FxPrediction, TwoValuesAndOrderOneHaveTheirClosedForms)
{
    const dcomplex first(1, 2), second(-0.5, 3);
    const std::vector<dcomplex> filter = DesignFilter(std::vector{first, second}, 1);
    const dcomplex expected = 2.0 * second * std::conj(first) / (std::norm(first) + std::norm(second));
    EXPECT_NEAR(std::abs(filter.at(0) - expected), 0, 1e-12);

    const dcomplex left(2, 1), right(1, -1);
    const std::vector<dcomplex> between = FillBetween(std::vector{left, right}, filter);
    const dcomplex value = (filter[0] * left + std::conj(filter[0]) * right) / (1 + std::norm(filter[0]));
    EXPECT_NEAR(std::abs(between.at(0) - value), 0, 1e-12);
    EXPECT_THAT(DesignFilter(std::vector<dcomplex>(4), 2), Each(dcomplex()));

    // Damping adds its share of the diagonal, here |first|² + |second|², to the normal equation.
    const double damping = 0.25, diagonal = std::norm(first) + std::norm(second);
    const dcomplex damped = DesignFilter(std::vector{first, second}, 1, damping).at(0);
    EXPECT_NEAR(std::abs(damped - expected / (1 + damping)), 0, 1e-12);
    EXPECT_NEAR(diagonal * std::abs(damped) * (1 + damping), 2 * std::abs(second * first), 1e-12);
}

TEST(FxPrediction, SinglePrecisionSpectraGiveTheClosedFormFilter)
{
    numerics::WorkArray<complex, 2> spectra(1, 2);
    const complex first(0.8F, -0.3F);
    const complex second(-0.2F, 1.1F);
    spectra[0][0] = first;
    spectra[1][0] = second;
    FilterDesign design(2, 1);
    complex filter;
    design.Design(0, 0, spectra.view(), std::span(&filter, 1));
    ExpectNear(filter, 2.0F * second * std::conj(first) / (std::norm(first) + std::norm(second)));

    // A phase shift from trace to trace is predicted exactly.
    const complex phasor = std::polar(1.0F, 0.7F);
    spectra[1][0] = first * phasor;
    design.Design(0, 0, spectra.view(), std::span(&filter, 1));
    ExpectNear(filter, phasor);
}

TEST(FxPrediction, LinearEventIsPredictedByAHigherOrderFilter)
{
    // X_t = exp(i t phi) is predicted by any least-squares filter: check the prediction, not the taps.
    const int traces = 12;
    const int order = 3;
    numerics::WorkArray<complex, 2> spectra(2, traces);
    for (int trace = 0; trace < traces; ++trace)
        spectra[trace][1] = std::polar(2.0F, 0.4F * trace);
    FilterDesign design(traces, order);
    std::vector<complex> filter(order);
    design.Design(0, 1, spectra.view(), filter);
    for (int trace = order; trace < traces; ++trace) {
        complex forward;
        for (int k = 0; k < order; ++k)
            forward += filter[k] * spectra[trace - k - 1][1];
        ExpectNear(forward, spectra[trace][1], 1e-3F);
    }

    // An all-zero window gives a zero filter, and so does a window no longer than the order.
    FilterDesign(traces, order).Design(0, 0, spectra.view(), filter);
    for (const complex tap : filter)
        ExpectNear(tap, {});
    FilterDesign(order, order).Design(0, 1, spectra.view(), filter);
    for (const complex tap : filter)
        ExpectNear(tap, {});
}

// The values halfway along a linear event lie on it, whichever order predicts it.
TEST(FxPrediction, FillingBetweenALinearEventFindsItsHalfSteps)
{
    constexpr double step = 0.5;
    std::vector<dcomplex> known, half;
    for (int trace = 0; trace < 10; ++trace) {
        known.push_back(std::polar(1.5, step * trace));
        half.push_back(std::polar(1.5, step / 2 * trace));
    }
    for (const int order : {1, 3}) {
        const std::vector<dcomplex> between = FillBetween(known, DesignFilter(half, order));
        ASSERT_EQ(between.size(), 9U);
        for (int gap = 0; gap < 9; ++gap)
            EXPECT_NEAR(std::abs(between[gap] - std::polar(1.5, step * (gap + 0.5))), 0, 1e-9) << gap;
    }
}
