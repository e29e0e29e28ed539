// Solvers of small dense, Toeplitz and tridiagonal systems. A matrix is read as a[row][column].
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Complex.h"

#include <functional>
#include <span>
#include <string>

namespace numerics {

/// Replaces a square matrix by its LU factors (Crout's method, scaled partial pivoting); step j exchanged
/// rows j and permutation[j]. Returns the parity of the exchanges, 1 or -1. A singular matrix is
/// factorised all the same, with 1e-6 for a zero pivot; each zero row is reported on standard error,
/// unless the caller expects them (`ZeroRows::Expected`).
enum class ZeroRows { Reported, Expected };
float lu_decompose(MatrixView<float> matrix, std::span<int> permutation,
                   ZeroRows zeroRows = ZeroRows::Reported);
/// Replaces a right-hand side by its solution.
void lu_backsubstitute(MatrixView<const float> factors, std::span<const int> permutation,
                       std::span<float> values);

void matrix_invert(MatrixView<float> matrix);
/// Solves for each column of `rightSides`.
void lu_solve_columns(MatrixView<const float> matrix, MatrixView<const float> rightSides,
                      MatrixView<float> solutions);

/// Levinson's recursion for the n unknowns of `solution`. Element (i, j) of the matrix is
/// diagonals[n - 1 + i - j]. A failure sets `message`, and leaves the solution of the steps done.
bool toeplz(std::span<const float> diagonals, std::span<float> solution, std::span<const float> rightSide,
            std::string& message);
/// Divides by a zero minor where `toeplz` fails.
void toeplz_silent(std::span<const float> diagonals, std::span<float> solution,
                   std::span<const float> rightSide);

/// Levinson's recursion for the unknowns of `solution`; `errorFilter` gets the prediction-error filter.
/// If firstRow[0] is 0, both are left as they are.
void toeplitz_symmetric(std::span<const float> firstRow, std::span<const float> rightSide,
                        std::span<float> solution, std::span<float> errorFilter);
void toeplitz_symmetric_d(std::span<const double> firstRow, std::span<const double> rightSide,
                          std::span<double> solution, std::span<double> errorFilter);

/// Levinson's recursion for Hermitian Toeplitz systems of one order, a system in each column: row k of
/// `firstRows` holds element (0, k) of every system's matrix, whose element (i, j) below the diagonal is
/// the conjugate of element (j, i). The recursion runs over the order, and each of its steps over all the
/// columns. Each system is first divided by the real part of its zero lag; where that is 0 the solution
/// is 0. Quotients are taken by Smith's method. A system that turns singular at some order, its prediction
/// error falling to a millionth of the zero lag, keeps the solution of the order below. `givesUp` is asked
/// between the recursion's steps, and a yes ends it with false, the solutions unfinished.
bool toeplitz_hermitian_columns(MatrixView<const complex> firstRows, MatrixView<const complex> rightSides,
                                MatrixView<complex> solutions, const std::function<bool()>& givesUp = {});

/// A symmetric system, without pivoting. The matrix is replaced by its factors, `values` by the solution.
void tridiagonal_solve(std::span<float> diagonal, std::span<float> offDiagonal, std::span<float> values);
void tridiagonal_solve_d(std::span<double> diagonal, std::span<double> offDiagonal, std::span<double> values);

} // namespace numerics
