/*
 * Factors a matrix once in the constructor, then answers solve, rank, range and null space queries
 * from the stored factors. Construction must decompose, sort and only then set the threshold,
 * since the default threshold reads the largest singular value from the front of w. Each query
 * sets the threshold again and leaves it in tsh, so the queries change the object although the
 * factors stay as they are.
 */
#include "voklib/containers/SVD.h"

#include "numerics/Svd.h"
#include "voklib/containers/Arithmetic.h"
#include "voklib/containers/Checks.h"
#include "voklib/containers/Masks.h"
#include "voklib/containers/Ramps.h"

#include <cmath>
#include <limits>
#include <utility>

namespace kaj {
namespace {

KAJmat<double> listedColumns(const KAJmat<double>& matrix, const ivec& columns)
{
    KAJmat<double> listed(matrix.rows, columns.n);
    for (int c = 0; c < columns.n; ++c)
        listed.setcolumn(c, matrix.column(columns[c]));
    return listed;
}

/// A Shell sort, whose order of equal values fixes which singular vector comes first.
ivec descendingOrder(const KAJvec<double>& values)
{
    ivec order = iramp(values.n);
    int gap = 1;
    // The gaps run 1, 4, 13 and so on. For 10 values the loop stops at 13, and the division below
    // then gives 4, 1 and finally 0, which ends the sort.
    while (gap <= values.n)
        gap = 3 * gap + 1;
    while ((gap /= 3) > 0) {
        for (int i = gap; i < values.n; ++i) {
            // Only the indices move. The strict comparison stops at equal values, so they are not
            // swapped.
            for (int j = i; j >= gap && values[order[j - gap]] < values[order[j]]; j -= gap)
                std::swap(order[j - gap], order[j]);
        }
    }
    return order;
}

} // namespace

// u starts as a copy of the input because the decomposition overwrites it in place.
SVD::SVD(const KAJmat<double>& a) : m(a.rows), n(a.cols), u(a), v(n, n), w(n)
{
    decompose();
    reorder();
    setThreshold(DefaultThreshold);
}

void SVD::decompose() { verify(numerics::svd_decompose(u.view(), w, v.view()) == 0, checks::SvdConvergence); }

void SVD::reorder()
{
    // One order rearranges all three, so that column k of u and of v still belongs to w[k].
    const ivec order = descendingOrder(w);
    w = w(order);
    u = listedColumns(u, order);
    v = listedColumns(v, order);

    // A pair of singular vectors can change sign together: take the sign with fewer negative elements.
    for (int k = 0; k < n; ++k) {
        const KAJvec<double> left = u.column(k);
        const KAJvec<double> right = v.column(k);
        // Negating both vectors leaves their product unchanged. With m = 3 and n = 2 the limit is
        // 5 / 2 = 2, so three negatives cause a flip; an even split keeps its signs.
        if (find(concat(left, right) < 0).n > (m + n) / 2) {
            u.setcolumn(k, -left);
            v.setcolumn(k, -right);
        }
    }
}

void SVD::setThreshold(double threshold)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    // A NaN fails the comparison and so takes the default too. For m = 6 and n = 2 the root is 3,
    // which makes the default 1.5 * w[0] * eps.
    tsh = threshold >= 0 ? threshold : 0.5 * std::sqrt(m + n + 1.0) * w[0] * eps;
}

bool SVD::solve(const KAJvec<double>& b, KAJvec<double>& x, double threshold)
{
    // Resizing x would alter b before it is read.
    if (&x == &b)
        return solve(KAJvec<double>(b), x, threshold);
    x.resize(n);
    if (b.n != m) {
        m_message = "SVD::solve b vector length is incompatible";
        return false;
    }
    setThreshold(threshold);
    // Small values are zeroed in a copy, so w stays whole and a later call may use a lower
    // threshold.
    const auto significant = mapped(w, [this](double value) { return value > tsh ? value : 0; });
    numerics::svd_backsubstitute_d(u.view(), significant, v.view(), b, x);
    return true;
}

bool SVD::solve(const KAJmat<double>& b, KAJmat<double>& x, double threshold)
{
    if (&x == &b)
        return solve(KAJmat<double>(b), x, threshold);
    x.resize(n, b.cols);
    if (b.rows != m) {
        m_message = "SVD::solve b matrix number of rows is incompatible";
        return false;
    }
    KAJvec<double> solution;
    for (int c = 0; c < b.cols; ++c) {
        // The row count was checked above, so the result of each column's solve needs no test.
        solve(b.column(c), solution, threshold);
        x.setcolumn(c, solution);
    }
    return true;
}

int SVD::rank(double threshold)
{
    setThreshold(threshold);
    return find(w > tsh).n;
}

int SVD::nullity(double threshold) { return w.size() - rank(threshold); }

KAJmat<double> SVD::range(double threshold)
{
    setThreshold(threshold);
    return listedColumns(u, find(w > tsh));
}

KAJmat<double> SVD::nullspace(double threshold)
{
    setThreshold(threshold);
    // Negating the range's test, instead of using <=, puts a NaN singular value here. Each of the
    // n values then counts in exactly one of the two, in step with rank and nullity.
    return listedColumns(v, find(!(w > tsh)));
}

} // namespace kaj
