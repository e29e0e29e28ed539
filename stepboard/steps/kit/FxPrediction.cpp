#include "steps/kit/FxPrediction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fxprediction {

namespace {

/// A term of one equation: the coefficient of an unknown.
struct Term
{
    int Unknown;
    dcomplex Coefficient;
};

/// Least-squares equations, summed into their normal equations as they come. An equation holds a few
/// terms, a term of an unknown that it already holds adds to it. Where no equation joins two unknowns more
/// than `band` apart, the normal equations are banded, and only their band is held: elimination with
/// partial pivoting widens it above the diagonal to twice that, so each row holds the columns from `band`
/// before its diagonal to twice `band` after it. The band's solve does the arithmetic of the full one on
/// every entry that is not 0, in the same order, and gives the same values.
class NormalEquations
{
public:
    /// A `band` below 0 holds the whole matrix.
    explicit NormalEquations(int unknowns, int band = -1)
        : m_unknowns(unknowns), m_band(band), m_rowLength(band < 0 ? unknowns : 3 * band + 1),
          m_matrix(std::size_t(unknowns) * m_rowLength), m_values(unknowns)
    {}

    void Add(std::span<const Term> terms, dcomplex rightSide)
    {
        for (const Term& row : terms) {
            const dcomplex weight = std::conj(row.Coefficient);
            for (const Term& column : terms) {
                if (m_band >= 0 && std::abs(row.Unknown - column.Unknown) > m_band)
                    throw std::logic_error(
                        "an equation joins unknowns beyond the band of its normal equations");
                At(row.Unknown, column.Unknown) += weight * column.Coefficient;
            }
            m_values[row.Unknown] += weight * rightSide;
        }
    }

    std::vector<dcomplex> Solve(double damping)
    {
        if (damping > 0 && m_unknowns > 0) {
            double diagonal = 0;
            for (int i = 0; i < m_unknowns; ++i)
                diagonal += At(i, i).real();
            const double added = damping * diagonal / m_unknowns;
            for (int i = 0; i < m_unknowns; ++i)
                At(i, i) += added;
        }
        if (m_band < 0)
            SolveInPlace(m_matrix, m_values);
        else
            SolveBanded();
        return std::move(m_values);
    }

private:
    /// Of a banded matrix, `column` lies within the row's band.
    dcomplex& At(int row, int column)
    {
        const int offset = m_band < 0 ? column : column - row + m_band;
        return m_matrix[std::size_t(row) * m_rowLength + offset];
    }

    // As SolveInPlace, over the entries of the band: below it, and beyond twice the band above the
    // diagonal, every entry stays 0 throughout.
    void SolveBanded()
    {
        const int size = m_unknowns, band = m_band;
        double largest = 0;
        for (const dcomplex& value : m_matrix)
            largest = std::max(largest, std::abs(value));
        const double negligible = largest * 1e-13;

        std::vector<bool> singular(size, false);
        for (int column = 0; column < size; ++column) {
            const int lastRow = std::min(size - 1, column + band);
            const int lastColumn = std::min(size - 1, column + 2 * band);
            int pivot = column;
            for (int row = column + 1; row <= lastRow; ++row) {
                if (std::abs(At(row, column)) > std::abs(At(pivot, column)))
                    pivot = row;
            }
            if (std::abs(At(pivot, column)) <= negligible) {
                singular[column] = true;
                continue;
            }
            // Left of the column both rows hold only what the elimination has done with.
            if (pivot != column) {
                for (int index = column; index <= lastColumn; ++index)
                    std::swap(At(pivot, index), At(column, index));
                std::swap(m_values[pivot], m_values[column]);
            }
            for (int row = column + 1; row <= lastRow; ++row) {
                const dcomplex factor = At(row, column) / At(column, column);
                if (factor == dcomplex())
                    continue;
                for (int index = column; index <= lastColumn; ++index)
                    At(row, index) -= factor * At(column, index);
                m_values[row] -= factor * m_values[column];
            }
        }
        for (int row = size - 1; row >= 0; --row) {
            if (singular[row]) {
                m_values[row] = 0;
                continue;
            }
            dcomplex sum = m_values[row];
            for (int index = row + 1; index <= std::min(size - 1, row + 2 * band); ++index)
                sum -= At(row, index) * m_values[index];
            m_values[row] = sum / At(row, row);
        }
    }

    int m_unknowns;
    int m_band;
    int m_rowLength;
    std::vector<dcomplex> m_matrix;
    std::vector<dcomplex> m_values;
};

} // namespace

void SolveInPlace(std::vector<dcomplex>& matrix, std::vector<dcomplex>& values)
{
    const int size = static_cast<int>(values.size());
    const auto at = [&](int row, int column) -> dcomplex& {
        return matrix[std::size_t(row) * size + column];
    };
    double largest = 0;
    for (const dcomplex& value : matrix)
        largest = std::max(largest, std::abs(value));
    const double negligible = largest * 1e-13;

    std::vector<bool> singular(size, false);
    for (int column = 0; column < size; ++column) {
        int pivot = column;
        for (int row = column + 1; row < size; ++row) {
            if (std::abs(at(row, column)) > std::abs(at(pivot, column)))
                pivot = row;
        }
        if (std::abs(at(pivot, column)) <= negligible) {
            singular[column] = true;
            continue;
        }
        if (pivot != column) {
            for (int index = 0; index < size; ++index)
                std::swap(at(pivot, index), at(column, index));
            std::swap(values[pivot], values[column]);
        }
        for (int row = column + 1; row < size; ++row) {
            const dcomplex factor = at(row, column) / at(column, column);
            if (factor == dcomplex())
                continue;
            for (int index = column; index < size; ++index)
                at(row, index) -= factor * at(column, index);
            values[row] -= factor * values[column];
        }
    }
    for (int row = size - 1; row >= 0; --row) {
        if (singular[row]) {
            values[row] = 0;
            continue;
        }
        dcomplex sum = values[row];
        for (int index = row + 1; index < size; ++index)
            sum -= at(row, index) * values[index];
        values[row] = sum / at(row, row);
    }
}

std::vector<dcomplex> DesignFilter(std::span<const dcomplex> series, int order, double damping)
{
    const int count = static_cast<int>(series.size());
    if (order < 1 || count <= order)
        return std::vector<dcomplex>(std::max(order, 0));

    NormalEquations equations(order);
    std::vector<Term> terms(order);
    for (int anchor = 0; anchor + order < count; ++anchor) {
        for (int k = 0; k < order; ++k)
            terms[k] = {k, std::conj(series[anchor + k + 1])};
        equations.Add(terms, std::conj(series[anchor]));
    }
    for (int anchor = order; anchor < count; ++anchor) {
        for (int k = 0; k < order; ++k)
            terms[k] = {k, series[anchor - k - 1]};
        equations.Add(terms, series[anchor]);
    }
    return equations.Solve(damping);
}

// Known value i stands at position 2i of the fine line, unknown u at 2u + 1. Each equation is the
// prediction error at one anchor, with the known values moved to the right-hand side.
std::vector<dcomplex> FillBetween(std::span<const dcomplex> known, std::span<const dcomplex> filter,
                                  double damping)
{
    const int knownCount = static_cast<int>(known.size()), order = static_cast<int>(filter.size());
    const int positions = 2 * knownCount - 1;
    if (knownCount < 2)
        return {};

    // An equation spans order + 1 places of the fine line, and so unknowns at most order / 2 + 1 apart.
    NormalEquations equations(knownCount - 1, order / 2 + 1);
    std::vector<Term> terms;
    dcomplex rightSide;
    const auto addTerm = [&](int position, dcomplex coefficient) {
        if (position % 2 == 0) {
            rightSide -= coefficient * known[position / 2];
            return;
        }
        const auto same = std::ranges::find(terms, position / 2, &Term::Unknown);
        if (same == terms.end())
            terms.push_back({position / 2, coefficient});
        else
            same->Coefficient += coefficient;
    };
    const auto addEquation = [&](int anchor, int direction, auto tap) {
        terms.clear();
        rightSide = 0;
        addTerm(anchor, 1.0);
        for (int k = 0; k < order; ++k)
            addTerm(anchor + direction * (k + 1), -tap(filter[k]));
        equations.Add(terms, rightSide);
    };
    for (int anchor = 0; anchor + order < positions; ++anchor)
        addEquation(anchor, +1, [](dcomplex tap) { return std::conj(tap); });
    for (int anchor = order; anchor < positions; ++anchor)
        addEquation(anchor, -1, [](dcomplex tap) { return tap; });
    return equations.Solve(damping);
}

FilterDesign::FilterDesign(int traceCount, int order, double damping)
    : m_traceCount(traceCount), m_order(order), m_damping(damping), m_series(std::max(traceCount, 0))
{
    if (order < 1)
        throw std::invalid_argument("a prediction filter has at least one coefficient");
}

void FilterDesign::Design(int firstTrace, int bin, MatrixView<const complex> spectra,
                          std::span<complex> filter)
{
    std::fill_n(filter.begin(), m_order, complex());
    if (!CanDesign())
        return;
    for (int trace = 0; trace < m_traceCount; ++trace)
        m_series[trace] = dcomplex(spectra[firstTrace + trace][bin]);
    const std::vector<dcomplex> designed = DesignFilter(m_series, m_order, m_damping);
    std::ranges::transform(designed, filter.begin(), [](dcomplex tap) { return complex(tap); });
}

} // namespace fxprediction
