/*
 * Checks the dense, Toeplitz, tridiagonal and singular value solvers and the matrix products of
 * the numerics library. The usual path starts from a known solution: Times or literal numbers give
 * its right-hand side, the solver runs, and IsClose compares the result relative to the largest
 * expected value. Where no solution is chosen beforehand, a test rebuilds the input from its
 * factors or takes its reference from DenseSolve, a plain elimination in double. Noise has fixed
 * seeds, so a failure repeats. Matrices are flat vectors seen through matrix_view, and some calls
 * overwrite their input, so the order of statements within a test matters.
 */
#include "Signals.h"
#include "numerics/LinearSolvers.h"
#include "numerics/MatrixProducts.h"
#include "numerics/Svd.h"

using namespace numerics;
using testing::Each;
using testing::ElementsAre;

namespace {

/// The right-hand side that `solution` gives with the matrix element(row, column).
template <class Real, class Element>
std::vector<Real> Times(int rows, Element element, const std::vector<Real>& solution)
{
    return Sampled<Real>(rows, [&](int row) {
        // The sum runs in double whatever Real is, so that adding up the terms costs a float
        // system next to no accuracy; Sampled then rounds it to Real.
        double sum = 0;
        for (int column = 0; column < std::ssize(solution); ++column)
            sum += element(row, column) * solution[column];
        return sum;
    });
}

} // namespace

// The solve must leave both the matrix and the right-hand side as they were, because the inversion
// that follows starts from the same matrix and its check multiplies by the same right-hand side.
TEST(Lu, RecoversAKnownSolutionAndInverts)
{
    constexpr int size = 7;
    auto matrix = Noise(size * size);
    // A zero in the first pivot position makes elimination without a row exchange divide by zero.
    matrix[0] = 0;
    const auto view = matrix_view(matrix.data(), size, size);
    const auto known = Noise(size, 2);
    auto rightSide = Times(
        size, [&](int row, int column) { return view[row][column]; }, known);

    Floats solution(size);
    lu_solve_columns(view, matrix_view(rightSide.data(), size, 1), matrix_view(solution.data(), size, 1));
    EXPECT_TRUE(IsClose(solution, known, 1e-4));
    // The inverse replaces the matrix in place, so the same lambda now reads elements of the
    // inverse, and inverse times right-hand side must give the known solution again.
    matrix_invert(view);
    EXPECT_TRUE(IsClose(Times(
                            size, [&](int row, int column) { return view[row][column]; }, rightSide),
                        known, 1e-4));
}

TEST(Lu, PrefersTheLaterOfEqualPivotsAndSurvivesASingularMatrix)
{
    // In both rows the first element equals the row's largest, so relative to their rows the two
    // pivots tie at 1. Taking the later row costs one exchange, hence the sign -1 and the
    // permutation's first 1. The factor is 1 / 2 = 0.5, and the last pivot, 1 - 0.5 * 2 = 0, is
    // replaced by 1e-6 so that a later division by it stays finite.
    Floats matrix{1, 1, 2, 2};
    std::vector<int> permutation(2);
    EXPECT_EQ(lu_decompose(matrix_view(matrix.data(), 2, 2), permutation), -1);
    EXPECT_THAT(permutation, ElementsAre(1, 1));
    EXPECT_THAT(matrix, ElementsAre(2, 2, 0.5, 1e-6f));

    // A row of zeros has no largest element to scale by, which is the case that gets reported. The
    // capture has to begin before the call, and reading the captured text ends it.
    matrix = {0, 0, 1, 2};
    testing::internal::CaptureStderr();
    lu_decompose(matrix_view(matrix.data(), 2, 2), permutation);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error, singular matrix in LU decomposition\n");
}

TEST(Toeplitz, GeneralSystemsRecoverAKnownSolution)
{
    for (const int size : {1, 2, 3, 8}) {
        // A system of order n has 2n - 1 diagonals, stored from the upper right corner to the
        // lower left. For size 3, element (0, 2) is diagonals[0], the main diagonal is
        // diagonals[2] and element (2, 0) is diagonals[4].
        auto diagonals = Noise(2 * size - 1);
        // The recursion needs nonzero leading minors. With noise between -1 and 1 beside it, a 4
        // on the main diagonal makes the orders up to 3 strictly diagonally dominant: the others
        // in a row add up to 2 at most.
        diagonals[size - 1] = 4;
        const auto known = Noise(size, 2);
        const auto rightSide = Times(
            size, [&](int row, int column) { return diagonals[size - 1 + row - column]; }, known);
        Floats solution(size);
        Floats silentSolution(size);
        std::string message;
        EXPECT_TRUE(toeplz(diagonals, solution, rightSide, message));
        toeplz_silent(diagonals, silentSolution, rightSide);
        EXPECT_TRUE(IsClose(solution, known));
        // Compared exactly: both variants must do the same arithmetic and differ only in how they
        // report.
        EXPECT_EQ(silentSolution, solution);
    }
}

TEST(Toeplitz, SingularMinorsAreNamed)
{
    // The first system has a zero main diagonal, so the minor of order 1 vanishes. The second
    // passes that, but its minor of order 2 is 1 * 1 - 1 * 1 = 0. Without diagonals the order is
    // (0 + 1) / 2 = 0, no step of the recursion can finish the solve, and the closing message
    // appears.
    const std::pair<Floats, const char*> cases[] = {{{1, 0, 1}, "toeplz-1 singular principal minor"},
                                                    {{1, 1, 1}, "toeplz-2 singular principal minor"},
                                                    {{}, "toeplz - should not arrive here!"}};
    for (const auto& [diagonals, expected] : cases) {
        Floats solution((diagonals.size() + 1) / 2);
        std::string message;
        EXPECT_FALSE(toeplz(diagonals, solution, Floats{1, 2}, message));
        EXPECT_EQ(message, expected);
    }
}

TEST(Toeplitz, SymmetricSystemsGiveTheSolutionAndThePredictionErrorFilter)
{
    const Doubles firstRow{5, 2, -1, 0.5, 0.25};
    const auto element = [&](int row, int column) { return firstRow[std::abs(row - column)]; };
    const auto known = Noise<double>(5);
    Doubles solution(5);
    Doubles errorFilter(5);
    toeplitz_symmetric_d(firstRow, Times(5, element, known), solution, errorFilter);
    EXPECT_TRUE(IsClose(solution, known, 1e-13));
    // The filter starts with 1, and the matrix times the filter leaves an error at lag zero alone.
    // That is what defines a prediction error filter, so no reference values are needed.
    const auto errors = Times(5, element, errorFilter);
    EXPECT_EQ(errorFilter[0], 1);
    EXPECT_TRUE(IsClose(errors, {errors[0], 0, 0, 0, 0}, 1e-13));

    // A zero lag of 0 cannot be divided by; the solver must then return without writing, so one
    // array can stand for both outputs and keep its nines.
    Floats untouched(2, 9);
    toeplitz_symmetric(Floats{0, 1}, Floats{1, 1}, untouched, untouched);
    EXPECT_THAT(untouched, Each(9));
}

TEST(Tridiagonal, RecoversAKnownSolution)
{
    Floats diagonal{4, 5, 6, 7};
    Floats offDiagonal{1, -2, 3};
    // The right-hand side of the solution 1, 2, 3, 4, for instance 1 * 1 + 5 * 2 - 2 * 3 = 5 in
    // the second row. One off-diagonal serves both sides, as the matrix is symmetric, and the
    // solution replaces the right-hand side.
    Floats values{6, 5, 26, 37};
    tridiagonal_solve(diagonal, offDiagonal, values);
    EXPECT_TRUE(IsClose(values, {1, 2, 3, 4}));
}

TEST(Svd, FactorsMatricesOfAnyShapeAndRank)
{
    // Tall, square and wide shapes; the third number is a column to fill with zeros, which lowers
    // the rank, and -1 fills none. The last case is a zero matrix of one element, where IsClose
    // has a peak of 0 and so demands an exact zero from the product.
    for (const auto& [rows, columns, zeroColumn] :
         {std::tuple(9, 5, -1), {6, 6, 0}, {6, 6, 2}, {3, 7, -1}, {1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << rows << " by " << columns);
        auto matrix = Noise<double>(rows * columns);
        for (int row = 0; row < rows && zeroColumn >= 0; ++row)
            matrix[row * columns + zeroColumn] = 0;
        auto left = matrix;
        Doubles values(columns);
        // Starts as NaN, so an element that the decomposition failed to write would spoil the
        // comparisons below.
        Doubles right(columns * columns, NAN);
        ASSERT_TRUE(svd_d(matrix_view(left.data(), rows, columns), values,
                          matrix_view(right.data(), columns, columns)));
        EXPECT_THAT(values, Each(testing::Ge(0)));

        Doubles rebuilt(rows * columns);
        Doubles leftProducts(columns * columns);
        Doubles rightProducts(columns * columns);
        for (int first = 0; first < columns; ++first) {
            for (int second = 0; second < columns; ++second) {
                for (int row = 0; row < rows; ++row) {
                    // Element (row, first) of left * diag(values) * transposed right; the singular
                    // vectors are the columns of both factors.
                    rebuilt[row * columns + first] +=
                        left[row * columns + second] * values[second] * right[first * columns + second];
                    leftProducts[first * columns + second] +=
                        left[row * columns + first] * left[row * columns + second];
                }
                for (int row = 0; row < columns; ++row)
                    rightProducts[first * columns + second] +=
                        right[row * columns + first] * right[row * columns + second];
            }
        }
        // Ones on the diagonal of a flat square matrix: for 5 columns at 0, 6, 12, 18 and 24.
        const auto identity = Sampled(columns * columns, [&](int k) { return k % (columns + 1) == 0; });
        EXPECT_TRUE(IsClose(rebuilt, matrix, 1e-13));
        EXPECT_TRUE(IsClose(rightProducts, identity, 1e-13));
        // With fewer rows than columns the left columns cannot all be orthonormal, 7 vectors of
        // length 3 for example, so their products are checked for the other shapes only.
        EXPECT_TRUE(rows < columns || IsClose(leftProducts, identity, 1e-13));
    }
}

TEST(Svd, SolvesByLeastSquaresAndLeavesOutZeroValues)
{
    // A line through (0, 0), (1, 4) and (2, 2), with a third unknown that nothing determines.
    Floats matrix{1, 0, 0, 1, 1, 0, 1, 2, 0};
    Floats values(3);
    Floats right(9);
    Floats solution(3);
    ASSERT_TRUE(svd(matrix_view(matrix.data(), 3, 3), values, matrix_view(right.data(), 3, 3)));
    // The matrix now holds the left factor. The fitted line is 1 + x: the mean point is (1, 2) and
    // the slope 2 / 2 = 1. Dividing by the third singular value, which is zero, would ruin the
    // solution; leaving it out gives the undetermined unknown 0.
    svd_backsubstitute(matrix_view(matrix.data(), 3, 3), values, matrix_view(right.data(), 3, 3),
                       Floats{0, 4, 2}, solution);
    EXPECT_TRUE(IsClose(solution, {1, 1, 0}));
}

TEST(Svd, KeepsItsSignsAndReportsNoConvergence)
{
    for (const auto& [element, expected] :
         {std::pair(2.0, Doubles{-1, 2, -1}), {-2, {-1, 2, 1}}, {0, {1, 0, 1}}}) {
        // Left factor, singular value and right factor lie side by side, so one comparison covers
        // all three. The value is never negative, so the factors carry the sign: -1 * 2 * -1 = 2
        // and -1 * 2 * 1 = -2.
        Doubles all{element, 9, 9};
        svd_d(matrix_view(&all[0], 1, 1), {&all[1], 1}, matrix_view(&all[2], 1, 1));
        EXPECT_EQ(all, expected);
    }
    // Iterating on a NaN cannot converge; the decomposition must still end, and returns 1.
    Doubles matrix{1, NAN, 2, 3};
    Doubles values(2);
    Doubles right(4);
    EXPECT_EQ(svd_decompose(matrix_view(matrix.data(), 2, 2), values, matrix_view(right.data(), 2, 2)), 1);
}

TEST(MatrixProducts, TakeMatricesByColumns)
{
    const Floats a{1, 2, 3, 4, 5, 6};
    const Floats b{1, 0, 10, 1};
    Floats c(6, 9);
    // The first extent counts columns: a holds (1, 2, 3) and (4, 5, 6). The second column of b,
    // (10, 1), gives 10 * (1, 2, 3) + (4, 5, 6) = (14, 25, 36).
    matrix_multiply(matrix_view(a.data(), 2, 3), matrix_view(b.data(), 2, 2), matrix_view(c.data(), 2, 3));
    EXPECT_THAT(c, ElementsAre(1, 2, 3, 14, 25, 36));
    matrix_transpose(matrix_view(a.data(), 2, 3), matrix_view(c.data(), 3, 2));
    EXPECT_THAT(c, ElementsAre(1, 4, 2, 5, 3, 6));

    const Complexes column{{1, 2}, {0, 3}};
    Complexes adjoint(2);
    Complexes energy(1);
    cmatrix_conj_transpose(matrix_view(column.data(), 1, 2), matrix_view(adjoint.data(), 2, 1));
    cmatrix_vector_multiply(matrix_view(adjoint.data(), 2, 1), column, energy);
    // |1 + 2i|² + |3i|² = 5 + 9. Without the conjugation the result would be -12 + 4i.
    EXPECT_EQ(energy[0], complex(14));
}

namespace {

/// Gaussian elimination with partial pivoting, in double.
Dcomplexes DenseSolve(std::vector<Dcomplexes> matrix, Dcomplexes values)
{
    // Both arguments are copies, so the elimination may work in place. The matrix must not be
    // singular, since the pivots are divided by unchecked.
    const int size = std::ssize(values);
    for (int column = 0; column < size; ++column) {
        int pivot = column;
        for (int row = column + 1; row < size; ++row)
            if (std::abs(matrix[row][column]) > std::abs(matrix[pivot][column]))
                pivot = row;
        std::swap(matrix[column], matrix[pivot]);
        std::swap(values[column], values[pivot]);
        for (int row = column + 1; row < size; ++row) {
            const dcomplex factor = matrix[row][column] / matrix[column][column];
            for (int k = column; k < size; ++k)
                matrix[row][k] -= factor * matrix[column][k];
            values[row] -= factor * values[column];
        }
    }
    // From the last row upwards, because a row needs the final values of the rows below it.
    for (int row = size - 1; row >= 0; --row) {
        for (int k = row + 1; k < size; ++k)
            values[row] -= matrix[row][k] * values[k];
        values[row] /= matrix[row][row];
    }
    return values;
}

} // namespace

TEST(Toeplitz, HermitianColumnsMatchADenseSolveAtEveryFrequency)
{
    constexpr int offsets = 40, moveouts = 30, frequencies = 20;
    const auto scatter = Noise(offsets, 7);
    Complexes firstRows(moveouts * frequencies), rightSides(moveouts * frequencies),
        solutions(moveouts * frequencies);
    const auto rightNoise = Noise<complex>(moveouts * frequencies, 3);
    // Every frequency is a system of its own, stored with a stride of `frequencies`: lag p of
    // system f lies at p * frequencies + f.
    for (int f = 0; f < frequencies; ++f) {
        const double omega = 0.05 + 0.045 * f; // radians per sample
        for (int p = 0; p < moveouts; ++p) {
            dcomplex sum;
            for (int i = 0; i < offsets; ++i) {
                const double squared = std::pow(0.5 + 0.5 * scatter[i], 2);
                sum += std::polar(1.0, omega * p * (125.0 / (moveouts - 1)) * squared);
            }
            // Sums of such exponentials form a positive semidefinite matrix. Raising the zero lag
            // by 5 percent, from 40 to 42, makes it definite and keeps the systems solvable in
            // single precision.
            firstRows[p * frequencies + f] = complex(p == 0 ? sum * 1.05 : sum);
            rightSides[p * frequencies + f] = rightNoise[p * frequencies + f];
        }
    }
    toeplitz_hermitian_columns(matrix_view(firstRows.data(), moveouts, frequencies),
                               matrix_view(std::as_const(rightSides).data(), moveouts, frequencies),
                               matrix_view(solutions.data(), moveouts, frequencies));

    for (int f = 0; f < frequencies; ++f) {
        std::vector<Dcomplexes> matrix(moveouts, Dcomplexes(moveouts));
        Dcomplexes values(moveouts);
        for (int row = 0; row < moveouts; ++row) {
            values[row] = rightSides[row * frequencies + f];
            for (int column = 0; column < moveouts; ++column) {
                // The stored lags are the first row, so elements below the diagonal are
                // conjugates.
                const dcomplex lag = firstRows[std::abs(column - row) * frequencies + f];
                matrix[row][column] = column >= row ? lag : std::conj(lag);
            }
        }
        const Dcomplexes expected = DenseSolve(matrix, values);
        double largest = 0, difference = 0;
        for (int p = 0; p < moveouts; ++p) {
            largest = std::max(largest, std::abs(expected[p]));
            difference =
                std::max(difference, std::abs(expected[p] - dcomplex(solutions[p * frequencies + f])));
        }
        // Measured against the largest value of the same frequency, so a system with large
        // solutions cannot hide the error of another.
        EXPECT_LT(difference, 1e-4 * largest) << "frequency " << f;
    }
}

TEST(Toeplitz, HermitianColumnsOfADiagonalSystemDivideByTheZeroLag)
{
    // Two systems of order 3: diagonal ones, and a column without a zero lag, which gives zeros.
    const Complexes firstRows{{4, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const Complexes rightSides{{8, 4}, {1, 1}, {-2, 6}, {3, 3}, {0, 1}, {5, 5}};
    // Filled with nines, so the zeros of the second system must really have been written.
    Complexes solutions(6, {9, 9});
    toeplitz_hermitian_columns(matrix_view(firstRows.data(), 3, 2), matrix_view(rightSides.data(), 3, 2),
                               matrix_view(solutions.data(), 3, 2));
    // Only the real part of the zero lag 4 + i counts, as a Hermitian diagonal is real: (8 + 4i) /
    // 4 = 2 + i.
    EXPECT_THAT(solutions, ElementsAre(complex(2, 1), complex(), complex(-0.5, 1.5), complex(),
                                       complex(0, 0.25), complex()));
}

// A stop is asked between the steps of the recursion: a system of many orders ends at the first yes, the
// solve reports it, and an order too low to ask solves whole.
TEST(Toeplitz, HermitianColumnsGiveUpWhenAskedBetweenTheirSteps)
{
    const int order = 200;
    Complexes firstRows(order, complex()), rightSides(order, complex(1, 0)), solutions(order);
    firstRows[0] = {2, 0};
    int asked = 0;
    EXPECT_FALSE(toeplitz_hermitian_columns(
        matrix_view(firstRows.data(), order, 1), matrix_view(rightSides.data(), order, 1),
        matrix_view(solutions.data(), order, 1), [&] { return ++asked > 0; }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(toeplitz_hermitian_columns(matrix_view(firstRows.data(), order, 1),
                                           matrix_view(rightSides.data(), order, 1),
                                           matrix_view(solutions.data(), order, 1), [] { return false; }));
    // The last unknown, 1 / 2, is reached only if the recursion ran to the full order.
    EXPECT_EQ(solutions[order - 1], complex(0.5, 0));
}
