#include "steps/kit/FxPrediction.h"

#include "numerics/LinearSolvers.h"
#include "numerics/MatrixProducts.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

using namespace fxprediction;
using numerics::complex;

namespace {

void ExpectNear(complex actual, complex expected, float tolerance = 1e-5F)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance);
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance);
}

} // namespace

TEST(FxPrediction, WritesBackwardEquationsBeforeForwardOnes)
{
    // Four traces at one bin, order 2: two backward, then two forward equations.
    numerics::WorkArray<complex, 2> spectra(1, 4);
    const complex values[] = {{1, 1}, {2, -1}, {3, 0.5F}, {-1, 2}};
    for (int trace = 0; trace < 4; ++trace)
        spectra[trace][0] = values[trace];
    numerics::WorkArray<complex> rightSides(4);
    numerics::WorkArray<complex, 2> regressors(4, 2);
    EXPECT_EQ(BuildPredictionEquations(0, 4, 2, 0, spectra.view(), rightSides.span(), regressors), 4);

    const complex expectedRight[] = {std::conj(values[0]), std::conj(values[1]), values[2], values[3]};
    const complex expectedFirst[] = {std::conj(values[1]), std::conj(values[2]), values[1], values[2]};
    const complex expectedSecond[] = {std::conj(values[2]), std::conj(values[3]), values[0], values[1]};
    for (int e = 0; e < 4; ++e) {
        ExpectNear(rightSides[e], expectedRight[e]);
        ExpectNear(regressors[0][e], expectedFirst[e]);
        ExpectNear(regressors[1][e], expectedSecond[e]);
    }
    EXPECT_EQ(BuildPredictionEquations(0, 2, 2, 0, spectra.view(), rightSides.span(), regressors), 0);
}

TEST(FxPrediction, TwoTracesGiveTheClosedFormFilter)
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

    // An all-zero window gives a zero filter.
    FilterDesign(traces, order).Design(0, 0, spectra.view(), filter);
    for (const complex tap : filter)
        ExpectNear(tap, {});
}

TEST(FxPrediction, FineGridOperatorsOfTwoKnownTraces)
{
    const complex tap(0.6F, 0.3F);
    numerics::WorkArray<complex, 2> unknown(4, 1);
    numerics::WorkArray<complex, 2> known(4, 2);
    BuildUnknownTraceOperator(2, std::span(&tap, 1), unknown);
    BuildKnownTraceOperator(2, std::span(&tap, 1), known);
    const complex expectedUnknown[] = {-std::conj(tap), 1, 1, -tap};
    const complex expectedKnown[2][4] = {{-1, 0, tap, 0}, {0, std::conj(tap), 0, -1}};
    for (int column = 0; column < 4; ++column) {
        ExpectNear(unknown[0][column], expectedUnknown[column]);
        ExpectNear(known[0][column], expectedKnown[0][column]);
        ExpectNear(known[1][column], expectedKnown[1][column]);
    }
}

TEST(FxPrediction, FineGridOfOrderOneHasFourEquationsPerGap)
{
    // W known traces, order 1: K = 4W - 4 columns, each with exactly two terms.
    const int knownCount = 5;
    const complex tap(0.5F, -0.5F);
    const int columns = 4 * knownCount - 4;
    numerics::WorkArray<complex, 2> unknown(columns, knownCount - 1);
    numerics::WorkArray<complex, 2> known(columns, knownCount);
    BuildUnknownTraceOperator(knownCount, std::span(&tap, 1), unknown);
    BuildKnownTraceOperator(knownCount, std::span(&tap, 1), known);
    for (int column = 0; column < columns; ++column) {
        int terms = 0;
        for (int row = 0; row < knownCount - 1; ++row)
            terms += unknown[row][column] != complex();
        for (int row = 0; row < knownCount; ++row)
            terms += known[row][column] != complex();
        EXPECT_EQ(terms, 2) << column;
    }
}

TEST(FxPrediction, RealFormOfAHermitianMatrixInvertsToTheConjugateInverse)
{
    numerics::WorkArray<complex, 2> hermitian(2, 2);
    hermitian[0][0] = 3;
    hermitian[0][1] = complex(1, 2);
    hermitian[1][0] = complex(1, -2);
    hermitian[1][1] = 4;
    numerics::WorkArray<complex, 2> conjugate(2, 2);
    numerics::cmatrix_conjugate(hermitian.view(), conjugate);
    numerics::WorkArray<float, 2> real(4, 4);
    ComplexMatrixToReal(conjugate.view(), real);
    numerics::matrix_invert(real);
    numerics::WorkArray<complex, 2> inverse(2, 2);
    RealMatrixToComplex(real.view(), inverse);

    // conj(H^-1) = conj(H)^-1 for this H, of determinant 7.
    const complex expected[2][2] = {{4.F / 7, complex(-1, 2) / 7.F}, {complex(-1, -2) / 7.F, 3.F / 7}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            ExpectNear(inverse[i][j], expected[i][j]);

    std::vector<float> split(4);
    const complex values[] = {{1, 2}, {3, 4}};
    ComplexToSplit(values, split);
    EXPECT_THAT(split, testing::ElementsAre(1, 3, 2, 4));
    complex back[2];
    SplitToComplex(split, back);
    ExpectNear(back[1], values[1]);
}
