// Outer, inner and matrix products, and the element-wise complex products that report nothing.
#pragma once

#include "voklib/containers/ElementArithmetic.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <algorithm>
#include <complex>

namespace kaj {

/// out[i][j] = a[i] * b[j]
template <class T>
void outer(const KAJvec<T>& a, const KAJvec<T>& b, KAJmat<T>& out)
{
    out.resize(a.n, b.n);
    T* next = out.data();
    for (const T factor : a)
        next = std::transform(b.begin(), b.end(), next,
                              [factor](T value) { return element::Multiply{}(factor, value); });
}

template <class T>
KAJmat<T> outer(const KAJvec<T>& a, const KAJvec<T>& b)
{
    KAJmat<T> product;
    outer(a, b, product);
    return product;
}

/// A row vector times a matrix.
KAJvec<double> operator*(const KAJvec<double>& row, const KAJmat<double>& matrix);

/// The sum of a[i] * b[i], without conjugation.
std::complex<float> dot(const KAJvec<std::complex<float>>& a, const KAJvec<std::complex<float>>& b);

/// out[i][j] = the sum over k of a[i][k] * conj(b[j][k])
void multiplyConjugateTranspose(const KAJmat<std::complex<float>>& a, const KAJmat<std::complex<float>>& b,
                                KAJmat<std::complex<float>>& out);

/// Element by element, as far as both operands reach.
void multiplyInPlace(KAJvec<std::complex<float>>& a, const KAJvec<std::complex<float>>& b);
void multiplyInPlace(KAJmat<std::complex<float>>& a, const KAJmat<std::complex<float>>& b);
/// `out` takes the shorter length.
void multiply(const KAJvec<std::complex<float>>& a, const KAJvec<std::complex<float>>& b,
              KAJvec<std::complex<float>>& out);
/// `out` takes the shape of `a`.
void multiply(const KAJmat<std::complex<float>>& a, const KAJmat<std::complex<float>>& b,
              KAJmat<std::complex<float>>& out);

} // namespace kaj
