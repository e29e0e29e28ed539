// The singular value decomposition A = U diag(w) V' of an m by n matrix, with the least-squares solutions,
// rank, range and null space that it gives.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <string>

namespace kaj {

/// Singular values at or below a `threshold` count as zero. One that is negative or NaN asks for the
/// default, which is the rounding error of the largest.
class SVD
{
public:
    static constexpr double DefaultThreshold = -1;

    int m = 0;
    int n = 0;
    KAJmat<double> u; ///< m by n
    KAJmat<double> v; ///< n by n
    KAJvec<double> w; ///< in descending order
    double tsh = 0;   ///< the threshold last used

    SVD() = default;
    explicit SVD(const KAJmat<double>& a);

    /// The least-squares solution of A x = b that has the smallest norm. False if b does not have m rows.
    bool solve(const KAJvec<double>& b, KAJvec<double>& x, double threshold);
    bool solve(const KAJmat<double>& b, KAJmat<double>& x, double threshold);
    /// Why the last `solve` that failed did so.
    const std::string& message() const { return m_message; }

    int rank(double threshold);
    int nullity(double threshold);
    /// Orthonormal bases, one vector a column.
    KAJmat<double> range(double threshold);
    KAJmat<double> nullspace(double threshold);

private:
    void decompose();
    void reorder();
    void setThreshold(double threshold);

    std::string m_message;
};

} // namespace kaj

using kaj::SVD;
