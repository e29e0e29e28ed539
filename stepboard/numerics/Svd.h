// The singular value decomposition A = U diag(w) V' of an m by n matrix, by Golub and Reinsch's method.
// U replaces A; w has n values, none negative and in no particular order; V is n by n. m may be below n.
#pragma once

#include "numerics/ArrayView.h"

#include <span>

namespace numerics {

/// False if a singular value has not converged in 30 iterations.
bool svd(MatrixView<float> matrix, std::span<float> singularValues, MatrixView<float> rightVectors);
bool svd_d(MatrixView<double> matrix, std::span<double> singularValues, MatrixView<double> rightVectors);

/// Returns how many singular values have not converged; those keep the value of their last iteration.
/// A zero pivot counts as positive here and as negative above, so a pair of vectors may differ in sign.
int svd_decompose(MatrixView<double> matrix, std::span<double> singularValues,
                  MatrixView<double> rightVectors);

/// The least-squares solution V diag(1/w) U' b. A singular value of 0 is left out, so set those to 0
/// that should not count.
void svd_backsubstitute(MatrixView<const float> leftVectors, std::span<const float> singularValues,
                        MatrixView<const float> rightVectors, std::span<const float> rightSide,
                        std::span<float> solution);
void svd_backsubstitute_d(MatrixView<const double> leftVectors, std::span<const double> singularValues,
                          MatrixView<const double> rightVectors, std::span<const double> rightSide,
                          std::span<double> solution);

/// sqrt(a^2 + b^2) without overflow.
float pythag(float a, float b);
double pythag_d(double a, double b);

} // namespace numerics
