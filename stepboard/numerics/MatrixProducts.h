// Dense products and transposes. The products take matrices stored by columns, so that a[k] is column k.
// A result overlaps no operand.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Complex.h"

#include <span>

namespace numerics {

/// c[j][i] = sum of a[k][i] b[j][k]
void matrix_multiply(MatrixView<const float> a, MatrixView<const float> b, MatrixView<float> c);
void matrix_multiply_d(MatrixView<const double> a, MatrixView<const double> b, MatrixView<double> c);
void cmatrix_multiply(MatrixView<const complex> a, MatrixView<const complex> b, MatrixView<complex> c);

/// y[i] = sum of a[k][i] x[k]
void matrix_vector_multiply(MatrixView<const float> a, std::span<const float> x, std::span<float> y);
void matrix_vector_multiply_d(MatrixView<const double> a, std::span<const double> x, std::span<double> y);
void cmatrix_vector_multiply(MatrixView<const complex> a, std::span<const complex> x, std::span<complex> y);

void matrix_transpose(MatrixView<const float> matrix, MatrixView<float> transposed);
void cmatrix_transpose(MatrixView<const complex> matrix, MatrixView<complex> transposed);
void cmatrix_conj_transpose(MatrixView<const complex> matrix, MatrixView<complex> transposed);
void cmatrix_conjugate(MatrixView<const complex> matrix, MatrixView<complex> conjugated);

} // namespace numerics
