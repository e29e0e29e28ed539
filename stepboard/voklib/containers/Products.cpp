/*
 * Multiplies vectors and matrices, with explicit loops for the sums and a shared element-wise
 * helper for the rest. The functions that write to an output argument allow it to be one of the
 * operands, so each of them either works in place or copies first. Where lengths differ, the
 * complex sums stop at the shorter one.
 */
#include "voklib/containers/Products.h"

#include "numerics/Complex.h"
#include "voklib/containers/Checks.h"
#include "voklib/containers/Elementwise.h"

namespace kaj {

using ComplexVector = KAJvec<numerics::complex>;
using ComplexMatrix = KAJmat<numerics::complex>;

KAJvec<double> operator*(const KAJvec<double>& row, const KAJmat<double>& matrix)
{
    verify(row.n == matrix.rows, checks::VectorTimesMatrix);
    KAJvec<double> product(matrix.cols);
    // Each matrix row is scaled by one vector element and added to the whole product, so the
    // matrix is read in storage order. The product must start at zero for this.
    for (int r = 0; r < row.n; ++r) {
        const double* matrixRow = matrix[r];
        for (int c = 0; c < matrix.cols; ++c)
            product.p[c] += matrixRow[c] * row.p[r];
    }
    return product;
}

numerics::complex dot(const ComplexVector& a, const ComplexVector& b)
{
    verify(a.n == b.n, checks::Dot);
    numerics::complex total;
    for (int i = 0; i < std::min(a.n, b.n); ++i)
        total += numerics::product(a.p[i], b.p[i]);
    return total;
}

void multiplyConjugateTranspose(const ComplexMatrix& a, const ComplexMatrix& b, ComplexMatrix& out)
{
    // Resizing or writing the output would destroy an operand that later sums still read. The
    // copies have other addresses, so the second call takes the normal path.
    if (&out == &a || &out == &b)
        return multiplyConjugateTranspose(ComplexMatrix(a), ComplexMatrix(b), out);
    verify(a.cols == b.cols, checks::ConjugateTranspose);
    out.resize(a.rows, b.rows);
    const int terms = std::min(a.cols, b.cols);
    for (int i = 0; i < a.rows; ++i) {
        for (int j = 0; j < b.rows; ++j) {
            numerics::complex total;
            // A single term with a = 1 + i and b = 2i adds (1 + i) * (-2i) = 2 - 2i.
            for (int k = 0; k < terms; ++k)
                total += numerics::product(a.m[i][k], std::conj(b.m[j][k]));
            out.m[i][j] = total;
        }
    }
}

void multiplyInPlace(ComplexVector& a, const ComplexVector& b) { combineInto(a, b, a, element::Multiply{}); }

void multiplyInPlace(ComplexMatrix& a, const ComplexMatrix& b) { combineInto(a, b, a, element::Multiply{}); }

void multiply(const ComplexVector& a, const ComplexVector& b, ComplexVector& out)
{
    // Keeping the contents matters when the output is an operand: with lengths 5 and 3 its first 3
    // values must survive the cut.
    out.resizekeep(std::min(a.n, b.n)); // It may be the longer operand.
    combineInto(a, b, out, element::Multiply{});
}

void multiply(const ComplexMatrix& a, const ComplexMatrix& b, ComplexMatrix& out)
{
    // Taking the shape of a would disturb b before it is read, so b is copied. With equal shapes,
    // or with a as the output, the shape does not change.
    if (&out == &b && !sameShape(a, b))
        return multiply(a, ComplexMatrix(b), out);
    resizeLike(out, a);
    combineInto(a, b, out, element::Multiply{});
}

} // namespace kaj
