// Complex spatial prediction in the frequency-space domain. At one frequency the traces of a window form
// a complex series; a filter of `order` coefficients predicts each value from its neighbours, forward
// from the preceding traces (x[t] from a[k] x[t-k-1]) and backward from the following ones (conj(x[t])
// from a[k] conj(x[t+k+1])). The filter comes from least squares over both sets of equations. For
// interpolation the same equations are written on a line of twice the trace density, whose odd positions
// are the values to be found.
//
// Both solves go through the normal equations in double precision. `damping` adds that fraction of the
// mean of their diagonal to the diagonal, as prewhitening does, for windows where they are near singular.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Complex.h"

#include <span>
#include <vector>

namespace fxprediction {

using numerics::complex;
using numerics::dcomplex;
using numerics::MatrixView;

/// The filter of `order` coefficients that minimises the forward and backward errors together. Zero where
/// the series has no more values than the order, or is zero throughout.
std::vector<dcomplex> DesignFilter(std::span<const dcomplex> series, int order, double damping = 0);

/// The values between the known ones, on a line of twice their density, that make the forward and backward
/// errors of `filter` along that line as small as possible with the known values fixed. One fewer than the
/// known values.
std::vector<dcomplex> FillBetween(std::span<const dcomplex> known, std::span<const dcomplex> filter,
                                  double damping = 0);

/// Solves the square system in place by elimination with partial pivoting; a pivot that is negligible
/// against the largest entry gives a zero component. The matrix is row by row.
void SolveInPlace(std::vector<dcomplex>& matrix, std::vector<dcomplex>& values);

/// The filter of one bin of single-precision spectra (a row for each trace), for the steps that filter
/// with it. Holds the series of one trace count and order.
class FilterDesign
{
public:
    FilterDesign() = default;
    /// Order at least 1.
    FilterDesign(int traceCount, int order, double damping = 0);

    int TraceCount() const { return m_traceCount; }
    int Order() const { return m_order; }
    /// False when the window has no more traces than the order; the filter is then zero.
    bool CanDesign() const { return m_traceCount > m_order; }

    /// Designs over traces first .. first + TraceCount() - 1 of `spectra` at `bin` into `filter`
    /// (Order() values).
    void Design(int firstTrace, int bin, MatrixView<const complex> spectra, std::span<complex> filter);

private:
    int m_traceCount = 0;
    int m_order = 0;
    double m_damping = 0;
    std::vector<dcomplex> m_series;
};

} // namespace fxprediction
