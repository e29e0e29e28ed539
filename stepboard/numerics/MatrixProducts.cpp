/*
 * Multiplies, transposes and conjugates matrices, with float, double and complex entry points over
 * shared templates. Products are built from whole rows: `times_matrix` calls `times_vector` for
 * each row of b, which adds up multiples of the rows of a. Read as [row][column], c is therefore b
 * times a, not a times b. Outputs are cleared or written while inputs are still being read, so
 * products and transposes need separate storage.
 */
#include "numerics/MatrixProducts.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

namespace numerics {
namespace {

void require_fit(bool fits) { require(fits, "the shapes of a matrix operation do not fit"); }

// Computes y[column] as the sum of x[term] a[term][column]. Rows 1, 2 and 3, 4 with x = 1, 10 give
// y = 31, 42. Elements of y past a's columns are left alone.
template <class T>
void times_vector(MatrixView<const T> a, std::span<const T> x, std::span<T> y)
{
    require_fit(std::ssize(x) >= a.rows() && std::ssize(y) >= a.columns());
    y = y.first(a.columns());
    std::ranges::fill(y, T{});
    for (int term = 0; term < a.rows(); ++term)
        add_multiple(y, x[term], a[term].data());
}

template <class T>
void times_matrix(MatrixView<const T> a, MatrixView<const T> b, MatrixView<T> c)
{
    // Only the number of vectors is checked here; `times_vector` checks their lengths. Surplus
    // rows of c keep their contents.
    require_fit(c.rows() >= b.rows());
    for (int vector = 0; vector < b.rows(); ++vector)
        times_vector(a, b[vector], c[vector]);
}

template <class T>
void transpose(MatrixView<const T> matrix, MatrixView<T> transposed)
{
    require_fit(transposed.rows() == matrix.columns() && transposed.columns() == matrix.rows());
    for (int row = 0; row < matrix.rows(); ++row) {
        for (int column = 0; column < matrix.columns(); ++column)
            transposed[column][row] = matrix[row][column];
    }
}

} // namespace

void matrix_multiply(MatrixView<const float> a, MatrixView<const float> b, MatrixView<float> c)
{
    times_matrix(a, b, c);
}
void matrix_multiply_d(MatrixView<const double> a, MatrixView<const double> b, MatrixView<double> c)
{
    times_matrix(a, b, c);
}
void cmatrix_multiply(MatrixView<const complex> a, MatrixView<const complex> b, MatrixView<complex> c)
{
    times_matrix(a, b, c);
}

void matrix_vector_multiply(MatrixView<const float> a, std::span<const float> x, std::span<float> y)
{
    times_vector(a, x, y);
}
void matrix_vector_multiply_d(MatrixView<const double> a, std::span<const double> x, std::span<double> y)
{
    times_vector(a, x, y);
}
void cmatrix_vector_multiply(MatrixView<const complex> a, std::span<const complex> x, std::span<complex> y)
{
    times_vector(a, x, y);
}

void matrix_transpose(MatrixView<const float> matrix, MatrixView<float> transposed)
{
    transpose(matrix, transposed);
}
void cmatrix_transpose(MatrixView<const complex> matrix, MatrixView<complex> transposed)
{
    transpose(matrix, transposed);
}

void cmatrix_conj_transpose(MatrixView<const complex> matrix, MatrixView<complex> transposed)
{
    transpose(matrix, transposed);
    // Conjugating in place works because each element depends only on itself.
    cmatrix_conjugate(transposed, transposed);
}

void cmatrix_conjugate(MatrixView<const complex> matrix, MatrixView<complex> conjugated)
{
    require_fit(conjugated.counts() == matrix.counts());
    std::ranges::transform(matrix.flat(), conjugated.flat().begin(),
                           [](complex value) { return std::conj(value); });
}

} // namespace numerics
