#include "steps/kit/FxPrediction.h"

#include "numerics/LinearSolvers.h"
#include "numerics/MatrixProducts.h"

#include <algorithm>
#include <stdexcept>

namespace fxprediction {

int BuildPredictionEquations(int firstTrace, int traceCount, int order, int bin,
                             MatrixView<const complex> spectra, std::span<complex> rightSides,
                             MatrixView<complex> regressors)
{
    const int perDirection = traceCount - order;
    if (perDirection <= 0 || order < 1)
        return 0;
    if (std::ssize(rightSides) < 2 * perDirection || regressors.rows() < order ||
        regressors.columns() < 2 * perDirection)
        throw std::invalid_argument("the prediction equations do not fit their arrays");

    const auto value = [&](int trace) { return spectra[firstTrace + trace][bin]; };
    for (int equation = 0; equation < perDirection; ++equation) {
        const int anchor = equation;
        rightSides[equation] = std::conj(value(anchor));
        for (int k = 0; k < order; ++k)
            regressors[k][equation] = std::conj(value(anchor + k + 1));
    }
    for (int equation = perDirection; equation < 2 * perDirection; ++equation) {
        const int anchor = equation - perDirection + order;
        rightSides[equation] = value(anchor);
        for (int k = 0; k < order; ++k)
            regressors[k][equation] = value(anchor - k - 1);
    }
    return 2 * perDirection;
}

void ComplexMatrixToReal(MatrixView<const complex> matrix, MatrixView<float> real)
{
    const int n = matrix.rows();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const complex z = matrix[i][j];
            real[i][j] = z.real();
            real[i][n + j] = z.imag();
            real[n + i][j] = -z.imag();
            real[n + i][n + j] = z.real();
        }
    }
}

void RealMatrixToComplex(MatrixView<const float> real, MatrixView<complex> matrix)
{
    const int n = matrix.rows();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            matrix[i][j] = complex(real[i][j], real[i][n + j]);
    }
}

void ComplexToSplit(std::span<const complex> values, std::span<float> split)
{
    const std::size_t n = values.size();
    for (std::size_t k = 0; k < n; ++k) {
        split[k] = values[k].real();
        split[n + k] = values[k].imag();
    }
}

void SplitToComplex(std::span<const float> split, std::span<complex> values)
{
    const std::size_t n = values.size();
    for (std::size_t k = 0; k < n; ++k)
        values[k] = complex(split[k], split[n + k]);
}

namespace {

/// Calls `put(position, column, coefficient)` for every term of every fine-grid equation.
template <class Put>
void ForEachGridTerm(int knownCount, std::span<const complex> filter, Put&& put)
{
    const int order = static_cast<int>(filter.size());
    const int equations = 2 * knownCount - 1 - order;
    for (int r = 0; r < equations; ++r) {
        put(r, r, complex(1));
        for (int k = 0; k < order; ++k)
            put(r + k + 1, r, -std::conj(filter[k]));
    }
    for (int r = 0; r < equations; ++r) {
        const int column = equations + r;
        put(r + order, column, complex(1));
        for (int k = 0; k < order; ++k)
            put(r + order - k - 1, column, -filter[k]);
    }
}

} // namespace

void BuildUnknownTraceOperator(int knownCount, std::span<const complex> filter, MatrixView<complex> unknown)
{
    ForEachGridTerm(knownCount, filter, [&](int position, int column, complex coefficient) {
        if (position % 2 == 1)
            unknown[position / 2][column] = coefficient;
    });
}

void BuildKnownTraceOperator(int knownCount, std::span<const complex> filter, MatrixView<complex> known)
{
    ForEachGridTerm(knownCount, filter, [&](int position, int column, complex coefficient) {
        if (position % 2 == 0)
            known[position / 2][column] = -coefficient;
    });
}

void GatherKnownSpectra(int firstTrace, int count, int bin, MatrixView<const complex> spectra,
                        std::span<complex> values)
{
    for (int i = 0; i < count; ++i)
        values[i] = spectra[firstTrace + i][2 * bin];
}

FilterDesign::FilterDesign(int traceCount, int order)
    : m_traceCount(traceCount), m_order(order), m_equationCount(std::max(0, 2 * (traceCount - order)))
{
    if (order < 1)
        throw std::invalid_argument("a prediction filter has at least one coefficient");
    const int equations = std::max(1, m_equationCount);
    m_rightSides = numerics::WorkArray<complex>(equations);
    m_regressors = numerics::WorkArray<complex, 2>(equations, order);
    m_transposed = numerics::WorkArray<complex, 2>(order, equations);
    m_normal = numerics::WorkArray<complex, 2>(order, order);
    m_realNormal = numerics::WorkArray<float, 2>(2 * order, 2 * order);
    m_projection = numerics::WorkArray<complex>(order);
    m_split = numerics::WorkArray<float>(2 * order);
    m_permutation = numerics::WorkArray<int>(2 * order);
}

void FilterDesign::Design(int firstTrace, int bin, MatrixView<const complex> spectra,
                          std::span<complex> filter)
{
    std::fill_n(filter.begin(), m_order, complex());
    if (!CanDesign())
        return;

    BuildPredictionEquations(firstTrace, m_traceCount, m_order, bin, spectra, m_rightSides.span(),
                             m_regressors);
    numerics::cmatrix_conj_transpose(m_regressors.view(), m_transposed);
    numerics::cmatrix_multiply(m_transposed.view(), m_regressors.view(), m_normal);
    numerics::cmatrix_vector_multiply(m_transposed.view(), m_rightSides.span(), m_projection.span());
    ComplexMatrixToReal(m_normal.view(), m_realNormal);
    ComplexToSplit(m_projection.span(), m_split.span());
    numerics::lu_decompose(m_realNormal, m_permutation.span());
    numerics::lu_backsubstitute(m_realNormal.view(), m_permutation.span(), m_split.span());
    SplitToComplex(m_split.span(), filter.first(m_order));
}

} // namespace fxprediction
