// Complex spatial prediction in the frequency-space domain. At one frequency the traces of a window form
// a complex series; a filter of `order` coefficients predicts each value from its neighbours, forward
// from the preceding traces and backward from the following ones (with the conjugated coefficients).
// The filter comes from least squares over both sets of equations. For interpolation the same equations
// are written on a grid of twice the trace density, whose odd positions are the traces to be found.
//
// Single precision throughout; the functions touch only their arguments.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <span>

namespace fxprediction {

using numerics::complex;
using numerics::MatrixView;

/// The equations of one bin over traces first .. first + count - 1 of `spectra` (a row for each trace):
/// the count - order backward equations, then as many forward ones. `rightSides` and the columns of
/// `regressors` (a row for each coefficient) take at least that many. Returns their number, 0 when the
/// window has no more traces than the order.
int BuildPredictionEquations(int firstTrace, int traceCount, int order, int bin,
                             MatrixView<const complex> spectra, std::span<complex> rightSides,
                             MatrixView<complex> regressors);

/// The real form of conj(Z), twice Z's size: solving it for [x; y] solves conj(Z)(x + iy) = u + iv.
void ComplexMatrixToReal(MatrixView<const complex> matrix, MatrixView<float> real);
/// The upper left quarter back: Z[i][j] = (R[i][j], R[i][n + j]).
void RealMatrixToComplex(MatrixView<const float> real, MatrixView<complex> matrix);
/// The n real parts, then the n imaginary parts.
void ComplexToSplit(std::span<const complex> values, std::span<float> split);
void SplitToComplex(std::span<const float> split, std::span<complex> values);

/// The equations of a fine grid of 2W - 1 positions, W being the rows of `known`: Q = 2W - 1 - order
/// backward equations (column r anchored at position r), then Q forward ones (column Q + r anchored at
/// r + order). `unknown` (W - 1 rows) takes the coefficients of the odd positions and `known` (W rows)
/// the negated coefficients of the even ones; entries outside an equation are left alone.
void BuildUnknownTraceOperator(int knownCount, std::span<const complex> filter, MatrixView<complex> unknown);
void BuildKnownTraceOperator(int knownCount, std::span<const complex> filter, MatrixView<complex> known);
/// Column 2·bin of rows first .. first + count - 1: known traces transformed at twice the length.
void GatherKnownSpectra(int firstTrace, int count, int bin, MatrixView<const complex> spectra,
                        std::span<complex> values);

/// The least-squares prediction filter of one bin, through the normal equations, solved as a real system
/// of twice the size by LU decomposition. An all-zero window gives a zero filter. Holds the work arrays
/// for one trace count and order.
class FilterDesign
{
public:
    FilterDesign() = default;
    /// Order at least 1. Throws numerics::AllocationError when memory is short.
    FilterDesign(int traceCount, int order);

    int TraceCount() const { return m_traceCount; }
    int Order() const { return m_order; }
    /// False when the window has no more traces than the order; the filter is then zero.
    bool CanDesign() const { return m_equationCount > 0; }

    /// Designs over traces first .. first + TraceCount() - 1 of `spectra` at `bin` into `filter`
    /// (Order() values).
    void Design(int firstTrace, int bin, MatrixView<const complex> spectra, std::span<complex> filter);

private:
    int m_traceCount = 0;
    int m_order = 0;
    int m_equationCount = 0;
    numerics::WorkArray<complex> m_rightSides;
    numerics::WorkArray<complex, 2> m_regressors; ///< order x equations
    numerics::WorkArray<complex, 2> m_transposed; ///< equations x order
    numerics::WorkArray<complex, 2> m_normal;     ///< order x order
    numerics::WorkArray<float, 2> m_realNormal;   ///< 2 order x 2 order
    numerics::WorkArray<complex> m_projection;    ///< order
    numerics::WorkArray<float> m_split;           ///< 2 order
    numerics::WorkArray<int> m_permutation;       ///< 2 order
};

} // namespace fxprediction
