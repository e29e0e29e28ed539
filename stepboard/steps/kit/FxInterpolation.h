// Spatial prediction at one frequency: the values of the traces of a window at one bin are a complex
// series, which a short filter predicts forwards (from the traces before) and backwards (from the traces
// after). Both are designed together by least squares, without damping.
#pragma once

#include "numerics/Complex.h"

#include <span>
#include <vector>

namespace fx {

/// The filter a of `order` coefficients that minimises the forward errors x[t] - sum a[k] x[t-k-1] and the
/// backward errors conj(x[t]) - sum a[k] conj(x[t+k+1]) together. Zero where the series has no more values
/// than the order, or is zero throughout.
std::vector<numerics::dcomplex> DesignFilter(std::span<const numerics::dcomplex> series, int order);

/// The values between the known ones, on a line of twice their density, that make the forward and backward
/// errors of `filter` along that line as small as possible with the known values fixed. One fewer than the
/// known values.
std::vector<numerics::dcomplex> FillBetween(std::span<const numerics::dcomplex> known,
                                            std::span<const numerics::dcomplex> filter);

/// Solves the square system in place by elimination with partial pivoting; a pivot of zero gives a zero
/// component. The matrix is row by row.
void SolveInPlace(std::vector<numerics::dcomplex>& matrix, std::vector<numerics::dcomplex>& values);

} // namespace fx
