/*
 * Fits a complex prediction filter to a series and uses such a filter to fill in values halfway
 * between known ones. DesignFilter and FillBetween both set up forward and backward prediction
 * equations as rows of Equations, whose Solve reduces them to a square system for SolveInPlace.
 * The conjugation of the backward equations must agree between the two, since the filter from one
 * is meant for the other.
 */
#include "steps/kit/FxInterpolation.h"

#include <cmath>

using numerics::dcomplex;

namespace fx {

namespace {

/// Rows of least-squares equations: each row holds its coefficients, then its right-hand side.
struct Equations
{
    int Unknowns = 0;
    std::vector<std::vector<dcomplex>> Rows;

    // The row starts as zeros, with one place more than the unknowns for the right-hand side. The
    // reference is good only until the next Add, which may move the rows.
    std::vector<dcomplex>& Add()
    {
        Rows.emplace_back(Unknowns + 1, dcomplex());
        return Rows.back();
    }

    /// Through the normal equations.
    std::vector<dcomplex> Solve() const
    {
        // Sums the conjugate transpose of the rows times the rows, and times the right-hand sides.
        // Without any rows both stay zero, and so does the solution.
        std::vector<dcomplex> normal(std::size_t(Unknowns) * Unknowns), right(Unknowns);
        for (const std::vector<dcomplex>& row : Rows) {
            for (int i = 0; i < Unknowns; ++i) {
                const dcomplex weight = std::conj(row[i]);
                for (int j = 0; j < Unknowns; ++j)
                    normal[std::size_t(i) * Unknowns + j] += weight * row[j];
                right[i] += weight * row[Unknowns];
            }
        }
        SolveInPlace(normal, right);
        return right;
    }
};

} // namespace

// Gaussian elimination with row pivoting, which destroys the matrix and leaves the solution in
// values. The matrix is square, stored row by row, with as many rows as there are values.
void SolveInPlace(std::vector<dcomplex>& matrix, std::vector<dcomplex>& values)
{
    const int size = static_cast<int>(values.size());
    const auto at = [&](int row, int column) -> dcomplex& {
        return matrix[std::size_t(row) * size + column];
    };
    double largest = 0;
    for (const dcomplex& value : matrix)
        largest = std::max(largest, std::abs(value));
    // Relative to the largest entry, so the test for a vanishing pivot does not depend on the
    // data's amplitude.
    const double negligible = largest * 1e-13;

    std::vector<bool> singular(size, false);
    for (int column = 0; column < size; ++column) {
        int pivot = column;
        for (int row = column + 1; row < size; ++row) {
            if (std::abs(at(row, column)) > std::abs(at(pivot, column)))
                pivot = row;
        }
        // An unknown that the equations do not determine is marked here and set to 0 below instead
        // of being divided by almost nothing. The comparison includes equality so that an all-zero
        // matrix is caught.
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
    // Back substitution runs upwards, as each row needs the unknowns after it.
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

std::vector<dcomplex> DesignFilter(std::span<const dcomplex> series, int order)
{
    const int count = static_cast<int>(series.size());
    // A series no longer than the filter offers no equation, so the filter is all zeros.
    if (order < 1 || count <= order)
        return std::vector<dcomplex>(std::max(order, 0));

    Equations equations{.Unknowns = order};
    // Backward prediction, conjugated so that the same filter serves both directions. For the
    // series 1, i, -1, -i and order 1, the filter i satisfies both: forward i = i · 1, and
    // backward 1 = i · (-i).
    for (int anchor = 0; anchor + order < count; ++anchor) {
        std::vector<dcomplex>& row = equations.Add();
        for (int k = 0; k < order; ++k)
            row[k] = std::conj(series[anchor + k + 1]);
        row[order] = std::conj(series[anchor]);
    }
    for (int anchor = order; anchor < count; ++anchor) {
        std::vector<dcomplex>& row = equations.Add();
        for (int k = 0; k < order; ++k)
            row[k] = series[anchor - k - 1];
        row[order] = series[anchor];
    }
    return equations.Solve();
}

// Known value i stands at position 2i of the fine line, unknown u at 2u + 1. Each equation is the
// prediction error at one anchor, with the known values moved to the right-hand side.
std::vector<dcomplex> FillBetween(std::span<const dcomplex> known, std::span<const dcomplex> filter)
{
    const int knownCount = static_cast<int>(known.size()), order = static_cast<int>(filter.size());
    // Three known values span positions 0 to 4, with the two unknowns at 1 and 3.
    const int positions = 2 * knownCount - 1;
    if (knownCount < 2)
        return {};

    Equations equations{.Unknowns = knownCount - 1};
    // Position 3 adds to the coefficient of unknown 1, while position 2 is known value 1 and goes
    // to the last column with its sign changed.
    const auto addTerm = [&](std::vector<dcomplex>& row, int position, dcomplex coefficient) {
        if (position % 2 != 0)
            row[position / 2] += coefficient;
        else
            row[knownCount - 1] -= coefficient * known[position / 2];
    };
    // With known values 1 and -1 and the one-term filter i, each backward and forward equation
    // gives i for the value between. The filter steps by one position of the fine line, not by one
    // known value.
    for (int anchor = 0; anchor + order < positions; ++anchor) {
        std::vector<dcomplex>& backward = equations.Add();
        addTerm(backward, anchor, 1.0);
        for (int k = 0; k < order; ++k)
            addTerm(backward, anchor + k + 1, -std::conj(filter[k]));
    }
    for (int anchor = order; anchor < positions; ++anchor) {
        std::vector<dcomplex>& forward = equations.Add();
        addTerm(forward, anchor, 1.0);
        for (int k = 0; k < order; ++k)
            addTerm(forward, anchor - k - 1, -filter[k]);
    }
    // A filter as long as the fine line or longer leaves no equations, and the values come back as
    // zeros.
    return equations.Solve();
}

} // namespace fx
