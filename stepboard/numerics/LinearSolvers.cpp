/*
 * Solves linear systems by three routes: LU factors for dense matrices, Levinson recursions for
 * Toeplitz ones and a symmetric elimination for tridiagonal ones. The dense route runs in two
 * stages, `lu_decompose` and then `lu_backsubstitute` with the same factors and permutation;
 * `lu_solve_columns` does both on its own copy, and `matrix_invert` feeds it the identity. The
 * Levinson solvers grow the solution one order at a time, together with auxiliary vectors that
 * must be brought up to that order in step with it. Array lengths are checked on entry, before
 * elements are touched.
 */
#include "numerics/LinearSolvers.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <cstdio>

namespace numerics {
namespace {

constexpr float ZeroPivotSubstitute = 1e-6f;

// The comparison is signed so that a negative need passes: an empty tridiagonal system asks for -1
// off-diagonal elements.
void require_size(std::size_t size, std::ptrdiff_t needed)
{
    require(static_cast<std::ptrdiff_t>(size) >= needed, "an array is too short for its linear system");
}

/// 1 over the largest magnitude of each row.
WorkArray<float> row_scales(MatrixView<const float> matrix, ZeroRows zeroRows)
{
    WorkArray<float> scales(matrix.rows());
    for (int row = 0; row < matrix.rows(); ++row) {
        float largest = 0;
        for (const float value : matrix[row])
            largest = std::max(largest, std::abs(value));
        if (largest == 0 && zeroRows == ZeroRows::Reported)
            std::fputs("error, singular matrix in LU decomposition\n", stderr);
        // A zero row gets an infinite scale. In `pivot_row` infinity times 0 is NaN, which fails
        // the >= test, so such a row is not chosen by its measure.
        scales[row] = 1 / largest;
    }
    return scales;
}

/// The last of the rows, from `step` on, with the largest scaled element in that column.
int pivot_row(MatrixView<const float> matrix, std::span<const float> scales, int step)
{
    // The default matters when no measure compares, as when only zero rows remain: the row then
    // stays where it is.
    int pivot = step;
    float largest = 0;
    for (int row = step; row < matrix.rows(); ++row) {
        if (const float measure = scales[row] * std::abs(matrix[row][step]); measure >= largest) {
            largest = measure;
            pivot = row;
        }
    }
    return pivot;
}

/// start + the sum of values[i] walk[i * direction], for i below `count`.
template <class Real>
Real plus_products(Real start, const Real* values, const Real* walk, int direction, int count)
{
    // With direction -1 `walk` must point at the highest element used, since the index runs down
    // from there. A count of 0 returns `start` unchanged, which the substitutions rely on for
    // their first and last rows.
    for (int position = 0; position < count; ++position)
        start += values[position] * walk[position * direction];
    return start;
}

/// Returns the failure's message, or null.
const char* levinson(std::span<const float> diagonals, std::span<float> solution,
                     std::span<const float> rightSide, bool stopAtZero)
{
    const auto size = static_cast<int>(solution.size());
    if (size < 1)
        return "toeplz - should not arrive here!";
    require_size(diagonals.size(), 2 * size - 1);
    require_size(rightSide.size(), size);
    // lags[i - j] is element (i, j).
    const float* const lags = &diagonals[size - 1];
    // For three unknowns `diagonals` has five elements and `lags` points at the third, so indices
    // -2 to 2 are valid.
    if (stopAtZero && lags[0] == 0)
        return "toeplz-1 singular principal minor";

    // The solutions for the right-hand sides that continue the first row and the first column.
    WorkArray<float> upper(size);
    WorkArray<float> lower(size);
    // Solves the leading 1 by 1 system; each pass of the loop below extends the solution to the
    // leading system one larger.
    solution[0] = rightSide[0] / lags[0];
    if (size > 1) {
        upper[0] = lags[-1] / lags[0];
        lower[0] = lags[1] / lags[0];
    }
    for (int order = 1; order < size; ++order) {
        // Numerators and minors are both negated, so the signs cancel in the quotients. For
        // diagonals 1, 2, 1 and right side 3, 3, the start is solution[0] = 1.5 and upper[0] =
        // 0.5; the minor is -2 + 0.5 = -1.5, solution[1] is (-3 + 1.5) / -1.5 = 1, and solution[0]
        // becomes 1.5 - 0.5 = 1.
        const float lowerMinor = plus_products(-lags[0], upper.data(), lags + 1, 1, order);
        if (stopAtZero && lowerMinor == 0)
            return "toeplz-2 singular principal minor";
        solution[order] =
            plus_products(-rightSide[order], solution.data(), lags + order, -1, order) / lowerMinor;
        for (int position = 0; position < order; ++position)
            solution[position] -= solution[order] * upper[order - 1 - position];
        // The auxiliary vectors serve only the next order. Going on here would also read
        // lags[-size] and lags[size], both outside `diagonals`.
        if (order + 1 == size)
            break;

        const float upperMinor = plus_products(-lags[0], lower.data(), lags - 1, -1, order);
        if (stopAtZero && upperMinor == 0)
            return "toeplz-3 singular principal minor";
        upper[order] = plus_products(-lags[-order - 1], upper.data(), lags - order, 1, order) / upperMinor;
        lower[order] = plus_products(-lags[order + 1], lower.data(), lags + order, -1, order) / lowerMinor;
        // Both new last elements are computed before this loop, from the old vectors. Each pass
        // then pairs an element of `upper` with its mirror in `lower`, and saves the old upper
        // value because the mirror's update needs it.
        for (int position = 0; position < order; ++position) {
            float& mirrored = lower[order - 1 - position];
            const float oldUpper = upper[position];
            upper[position] -= upper[order] * mirrored;
            mirrored -= lower[order] * oldUpper;
        }
    }
    return nullptr;
}

// Keeps one auxiliary vector, the error filter, since in a symmetric matrix the backward filter is
// the forward one reversed. `solution` must not share storage with `rightSide`: its element is
// cleared before the right side's element of that order is read.
template <class Real>
void symmetric_levinson(std::span<const Real> firstRow, std::span<const Real> rightSide,
                        std::span<Real> solution, std::span<Real> errorFilter)
{
    const auto size = static_cast<int>(solution.size());
    require_size(std::min({firstRow.size(), rightSide.size(), errorFilter.size()}), size);
    if (size == 0 || firstRow[0] == 0)
        return;
    Real errorPower = firstRow[0];
    errorFilter[0] = 1;
    solution[0] = rightSide[0] / firstRow[0];
    for (int order = 1; order < size; ++order) {
        // The vectors grow by a zero, which the updates below then fill in. errorFilter[0] stays
        // 1, because its mirror is this zero.
        errorFilter[order] = 0;
        solution[order] = 0;
        // For first row 2, 1 and right side 3, 3, the error is 1, the reflection 0.5, the power 2
        // - 0.5 = 1.5 and the filter 1, -0.5. The prediction 1.5 then gives the correction -1, and
        // the solution becomes 1, 1.
        const Real error = plus_products<Real>(0, errorFilter.data(), &firstRow[order], -1, order);
        const Real reflection = error / errorPower;
        errorPower -= reflection * error;
        // Works inwards from both ends so that the filter is reversed and combined in place. At an
        // even order the two indices meet, and both assignments give the middle element the same
        // value.
        for (int low = 0, high = order; low <= high; ++low, --high) {
            const Real newHigh = errorFilter[high] - reflection * errorFilter[low];
            errorFilter[low] -= reflection * errorFilter[high];
            errorFilter[high] = newHigh;
        }
        // What the solution so far yields for the new row. The correction must use the filter and
        // error power already updated to this order.
        const Real predicted = plus_products<Real>(0, solution.data(), &firstRow[order], -1, order);
        const Real correction = (predicted - rightSide[order]) / errorPower;
        for (int position = 0; position <= order; ++position)
            solution[position] -= correction * errorFilter[order - position];
    }
}

template <class Real>
void solve_tridiagonal(std::span<Real> diagonal, std::span<Real> offDiagonal, std::span<Real> values)
{
    const auto size = std::ssize(values);
    require_size(diagonal.size(), size);
    require_size(offDiagonal.size(), size - 1);
    if (size == 0)
        return;
    // Factors the matrix into L D L^T and runs the forward substitution in the same pass.
    // `coupling` keeps the original off-diagonal element, since its place now takes the
    // multiplier. Diagonal 2, 2, off-diagonal 1 and values 3, 3 give multiplier 0.5, second pivot
    // 1.5 and second value 1.5; the way back yields 1, then 1.5 - 0.5 = 1.
    for (std::ptrdiff_t row = 1; row < size; ++row) {
        const Real coupling = offDiagonal[row - 1];
        offDiagonal[row - 1] = coupling / diagonal[row - 1];
        diagonal[row] -= coupling * offDiagonal[row - 1];
        values[row] -= offDiagonal[row - 1] * values[row - 1];
    }
    values[size - 1] /= diagonal[size - 1];
    for (std::ptrdiff_t row = size - 2; row >= 0; --row)
        values[row] = values[row] / diagonal[row] - offDiagonal[row] * values[row + 1];
}

} // namespace

// Eliminates a row at a time, which vectorises; each element still loses the same products in the same
// order as in Crout's sums.
float lu_decompose(MatrixView<float> matrix, std::span<int> permutation, ZeroRows zeroRows)
{
    const int size = matrix.rows();
    require(matrix.columns() == size, "the matrix of a linear system is not square");
    require_size(permutation.size(), size);
    auto scales = row_scales(matrix, zeroRows);
    float parity = 1;
    for (int step = 0; step < size; ++step) {
        const int pivot = permutation[step] = pivot_row(matrix, scales, step);
        if (pivot != step) {
            // Exchanges whole rows, including the multipliers already stored left of the diagonal,
            // so that the factors match a matrix whose rows were permuted beforehand.
            std::ranges::swap_ranges(matrix[step], matrix[pivot]);
            // The scale of the row moved down goes with it; that of the pivot row is not needed
            // again.
            scales[pivot] = scales[step];
            parity = -parity;
        }
        if (matrix[step][step] == 0)
            matrix[step][step] = ZeroPivotSubstitute;
        const float reciprocal = 1 / matrix[step][step];
        for (int row = step + 1; row < size; ++row) {
            // The multiplier takes the place of the element it eliminates. This forms the lower
            // factor, whose diagonal of ones is not stored.
            matrix[row][step] *= reciprocal;
            add_multiple(matrix[row].subspan(step + 1), -matrix[row][step], matrix[step].data() + step + 1);
        }
    }
    return parity;
}

void lu_backsubstitute(MatrixView<const float> factors, std::span<const int> permutation,
                       std::span<float> values)
{
    const int size = factors.rows();
    require_size(std::min(permutation.size(), values.size()), size);
    // Gives values[row] minus the products over [first, end); the two negations turn the adding
    // helper into a subtraction.
    const auto remainder = [&](int row, int first, int end) {
        return -plus_products(-values[row], factors[row].data() + first, values.data() + first, 1,
                              end - first);
    };
    int leadingZeros = 0;
    for (int row = 0; row < size; ++row) {
        // The exchanges are replayed in the order they were made. permutation[row] is never above
        // `row`, so finished values stay in place.
        std::swap(values[row], values[permutation[row]]);
        values[row] = remainder(row, leadingZeros, row);
        // Counts the zeros the forward solution starts with, whose products can be skipped. The
        // count stops for good at the first nonzero value, which saves work on the columns of an
        // identity matrix.
        if (leadingZeros == row && values[row] == 0)
            ++leadingZeros;
    }
    for (int row = size - 1; row >= 0; --row)
        values[row] = remainder(row, row + 1, size) / factors[row][row];
}

void matrix_invert(MatrixView<float> matrix)
{
    WorkArray<float, 2> identity(matrix.rows(), matrix.rows());
    for (int row = 0; row < matrix.rows(); ++row)
        identity[row][row] = 1;
    // Source and destination may be the same matrix, because `lu_solve_columns` copies its matrix
    // before it writes a solution.
    lu_solve_columns(matrix, identity, matrix);
}

void lu_solve_columns(MatrixView<const float> matrix, MatrixView<const float> rightSides,
                      MatrixView<float> solutions)
{
    const int size = matrix.rows();
    require_size(std::min(rightSides.rows(), solutions.rows()), size);
    require_size(solutions.columns(), rightSides.columns());
    WorkArray<float, 2> factors(matrix.columns(), size);
    WorkArray<int> permutation(size);
    WorkArray<float> values(size);
    std::ranges::copy(matrix.flat(), factors.begin());
    lu_decompose(factors, permutation);
    // Each column is gathered into a contiguous array for the substitution and written back only
    // once solved.
    for (int column = 0; column < rightSides.columns(); ++column) {
        for (int row = 0; row < size; ++row)
            values[row] = rightSides[row][column];
        lu_backsubstitute(factors, permutation, values);
        for (int row = 0; row < size; ++row)
            solutions[row][column] = values[row];
    }
}

bool toeplz(std::span<const float> diagonals, std::span<float> solution, std::span<const float> rightSide,
            std::string& message)
{
    const char* const failure = levinson(diagonals, solution, rightSide, true);
    if (failure)
        message = failure;
    return !failure;
}

void toeplz_silent(std::span<const float> diagonals, std::span<float> solution,
                   std::span<const float> rightSide)
{
    levinson(diagonals, solution, rightSide, false);
}

void toeplitz_symmetric(std::span<const float> firstRow, std::span<const float> rightSide,
                        std::span<float> solution, std::span<float> errorFilter)
{
    symmetric_levinson(firstRow, rightSide, solution, errorFilter);
}

void toeplitz_symmetric_d(std::span<const double> firstRow, std::span<const double> rightSide,
                          std::span<double> solution, std::span<double> errorFilter)
{
    symmetric_levinson(firstRow, rightSide, solution, errorFilter);
}

bool toeplitz_hermitian_columns(MatrixView<const complex> firstRows, MatrixView<const complex> rightSides,
                                MatrixView<complex> solutions, const std::function<bool()>& givesUp)
{
    const int order = firstRows.rows();
    const int columns = firstRows.columns();
    require_size(std::min(rightSides.rows(), solutions.rows()), order);
    require_size(static_cast<std::size_t>(std::min(rightSides.columns(), solutions.columns())), columns);
    if (order < 1)
        return true;

    // The rows divided by the zero lag, the prediction filter, and per column its error and the sums.
    WorkArray<complex, 2> lags(columns, order);
    WorkArray<complex, 2> filter(columns, order);
    WorkArray<float> scale(columns);
    WorkArray<complex> error(columns), reflection(columns), sum(columns);
    // A column whose error power, real and at most 1 after the scaling, falls to rounding level is singular
    // at the next order: it keeps its solution so far.
    constexpr float singular = 1e-6F;
    WorkArray<char> stopped(columns);
    for (int f = 0; f < columns; ++f) {
        const float zeroLag = firstRows[0][f].real();
        // A scale of 0 clears the column's lags and right side, so its corrections, and with them
        // its solution, stay 0.
        scale[f] = zeroLag != 0 ? 1 / zeroLag : 0.0f;
    }
    for (int k = 0; k < order; ++k) {
        for (int f = 0; f < columns; ++f) {
            lags[k][f] = firstRows[k][f] * scale[f];
            // The right sides are read again at later orders, after `solutions` has been cleared
            // here, so the two must not share storage.
            solutions[k][f] = k == 0 ? rightSides[0][f] * scale[f] : complex();
        }
    }
    for (int f = 0; f < columns; ++f) {
        filter[0][f] = 1;
        error[f] = 1;
    }

    // Sums conj(lag j) times element m - j, which is row m of each matrix applied to the elements
    // below m. It serves the filter and the solution alike, and leaves its result in `sum`.
    const auto correlate = [&](MatrixView<const complex> values, int m) {
        std::fill(sum.begin(), sum.end(), complex());
        for (int j = 1; j <= m; ++j) {
            const std::span<const complex> lag = lags[j];
            const std::span<const complex> value = values[m - j];
            for (int f = 0; f < columns; ++f)
                sum[f] += product(std::conj(lag[f]), value[f]);
        }
    };
    for (int m = 1; m < order; ++m) {
        // Each step costs the order times the columns: asked every 64, a stop is felt within a fraction of
        // a second even where the order runs to many thousands.
        if (givesUp && m % 64 == 0 && givesUp())
            return false;
        correlate(filter, m);
        for (int f = 0; f < columns; ++f) {
            // The negated comparison also stops a column whose error is NaN. Once set, the flag
            // stays, and a zero reflection leaves the column unchanged while the others go on.
            stopped[f] = stopped[f] || !(error[f].real() > singular);
            reflection[f] = stopped[f] ? complex() : complex_div(sum[f], std::conj(error[f]));
            error[f] -= product(reflection[f], std::conj(sum[f]));
        }
        // Pairs j and m - j change together, each from the other's old value.
        for (int j = 0; 2 * j <= m; ++j) {
            const std::span<complex> low = filter[j];
            const std::span<complex> high = filter[m - j];
            for (int f = 0; f < columns; ++f) {
                const complex oldLow = low[f];
                const complex oldHigh = high[f];
                low[f] = oldLow - product(reflection[f], std::conj(oldHigh));
                // In the middle of an even step `low` and `high` are the same element, already
                // written through `low`.
                if (2 * j != m)
                    high[f] = oldHigh - product(reflection[f], std::conj(oldLow));
            }
        }
        correlate(solutions, m);
        for (int f = 0; f < columns; ++f) {
            // Asked again because the error power has just fallen, and it is the divisor here.
            stopped[f] = stopped[f] || !(error[f].real() > singular);
            reflection[f] = stopped[f]
                                ? complex()
                                : complex_div(sum[f] - rightSides[m][f] * scale[f], std::conj(error[f]));
        }
        // filter[0] is 1 in every column, so the new element solutions[m], 0 until now, becomes
        // minus the reflection.
        for (int l = 0; l <= m; ++l) {
            const std::span<complex> solution = solutions[l];
            const std::span<const complex> predictor = filter[m - l];
            for (int f = 0; f < columns; ++f)
                solution[f] -= product(reflection[f], std::conj(predictor[f]));
        }
    }
    return true;
}

void tridiagonal_solve(std::span<float> diagonal, std::span<float> offDiagonal, std::span<float> values)
{
    solve_tridiagonal(diagonal, offDiagonal, values);
}

void tridiagonal_solve_d(std::span<double> diagonal, std::span<double> offDiagonal, std::span<double> values)
{
    solve_tridiagonal(diagonal, offDiagonal, values);
}

} // namespace numerics
