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

namespace {

/// FillBetween's normal equations in full, each equation summed term by term as FillBetween sums them.
std::vector<dcomplex> FillBetweenInFull(const std::vector<dcomplex>& known,
                                        const std::vector<dcomplex>& filter, double damping)
{
    const int unknowns = static_cast<int>(known.size()) - 1, order = static_cast<int>(filter.size());
    const int positions = 2 * unknowns + 1;
    std::vector<dcomplex> matrix(std::size_t(unknowns) * unknowns), values(unknowns);
    const auto addEquation = [&](int anchor, int direction, bool conjugate) {
        std::vector<std::pair<int, dcomplex>> terms;
        dcomplex rightSide;
        const auto addTerm = [&](int position, dcomplex coefficient) {
            if (position % 2 == 0) {
                rightSide -= coefficient * known[position / 2];
                return;
            }
            const auto same = std::ranges::find(terms, position / 2, &std::pair<int, dcomplex>::first);
            if (same == terms.end())
                terms.emplace_back(position / 2, coefficient);
            else
                same->second += coefficient;
        };
        addTerm(anchor, 1.0);
        for (int k = 0; k < order; ++k)
            addTerm(anchor + direction * (k + 1), -(conjugate ? std::conj(filter[k]) : filter[k]));
        for (const auto& [row, rowCoefficient] : terms) {
            const dcomplex weight = std::conj(rowCoefficient);
            for (const auto& [column, coefficient] : terms)
                matrix[std::size_t(row) * unknowns + column] += weight * coefficient;
            values[row] += weight * rightSide;
        }
    };
    for (int anchor = 0; anchor + order < positions; ++anchor)
        addEquation(anchor, +1, true);
    for (int anchor = order; anchor < positions; ++anchor)
        addEquation(anchor, -1, false);
    if (damping > 0) {
        double diagonal = 0;
        for (int i = 0; i < unknowns; ++i)
            diagonal += matrix[std::size_t(i) * unknowns + i].real();
        for (int i = 0; i < unknowns; ++i)
            matrix[std::size_t(i) * unknowns + i] += damping * diagonal / unknowns;
    }
    SolveInPlace(matrix, values);
    return values;
}

} // namespace

// The fill holds only the band of its normal equations, so that its cost grows with the traces and not
// with their square, and gives the bits of the solve in full: of random values and of a record with dead
// stretches, where pivots are swapped and some are negligible, at orders even and odd.
TEST(FxPrediction, FillingBetweenGivesTheBitsOfTheSolveInFull)
{
    for (const int order : {1, 2, 3, 4, 9}) {
        for (const double damping : {0.0, 0.01}) {
            for (const int count : {2, 5, 12, 40}) {
                std::vector<dcomplex> known(count);
                for (int trace = 0; trace < count; ++trace) {
                    const double phase = 0.7 * trace * trace + order;
                    // Every fifth value is 0, as a dead trace's would be.
                    known[trace] =
                        trace % 5 == 3 ? dcomplex() : dcomplex(std::cos(phase), std::sin(3 * phase));
                }
                std::vector<dcomplex> filter(order);
                for (int k = 0; k < order; ++k)
                    filter[k] = dcomplex(0.9 / (k + 1), 0.3 * std::sin(k + count));
                const std::vector<dcomplex> banded = FillBetween(known, filter, damping);
                const std::vector<dcomplex> full = FillBetweenInFull(known, filter, damping);
                ASSERT_EQ(banded.size(), full.size());
                for (std::size_t gap = 0; gap < full.size(); ++gap) {
                    EXPECT_EQ(banded[gap], full[gap])
                        << order << " " << damping << " " << count << " " << gap;
                }
            }
        }
    }
}
