// Searching and interpolating tables. A table is monotonic, in the direction that its two ends give.
// `out` is resized to the points, and may be an input.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <string_view>

namespace kaj {

/// For each point the interval j from table[j] to table[j + 1] that holds it, its smaller bound included:
/// -1 before the table, n - 1 past it. Fastest for points in order.
void locate(const KAJvec<float>& table, const KAJvec<float>& points, ivec& intervals);
/// The same by bisection, except that the first entry of a descending table, too, is in interval 0.
int locate(const KAJvec<float>& table, float point);
ivec locate(const KAJvec<float>& table, const KAJvec<float>& points);

/// The smallest signed difference between neighbours; 0 for fewer than two. `position` is that of its upper
/// element, but 0 for the first pair.
float minstep(const KAJvec<float>& table, int& position);
float minstep(const KAJvec<float>& table);

/// `values`, given at `abscissae`, at the points. Beyond the table the end values hold. The method is
/// "quad", "blocky" (a value holds over the interval that ends at it) or, for any other text, linear.
void interp(const KAJvec<float>& values, const KAJvec<float>& abscissae, const KAJvec<float>& points,
            KAJvec<float>& out, std::string_view method);

/// `values`, given at 0, 1, 2 ..., at fractional positions. The method is "quad", "nearest" or, for any
/// other text, linear. Only "nearest" holds the end values; the others extrapolate.
void interpPositions(const KAJvec<float>& values, const KAJvec<float>& positions, KAJvec<float>& out,
                     std::string_view method);
/// `interpPositions` of each row of `values` at the same row of `positions`.
void interpRows(const KAJmat<float>& values, const KAJmat<float>& positions, KAJmat<float>& out,
                std::string_view method);

/// The entries nearest to the positions; empty if either argument is.
KAJmat<float> lookup(const KAJvec<float>& table, const KAJmat<float>& positions);

} // namespace kaj
