// Shifted copies of vectors and matrices. A positive shift moves elements toward higher indices. Without
// a fill value a shift is circular. `out` may be the input.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <type_traits>

namespace kaj {

template <class T>
KAJvec<T> shift(KAJvec<T> values, int places)
{
    values.shift(places);
    return values;
}

template <class T>
KAJvec<T> shift(KAJvec<T> values, int places, std::type_identity_t<T> fill)
{
    values.shift(places, fill);
    return values;
}

template <class T>
void shift(const KAJvec<T>& values, int places, std::type_identity_t<T> fill, KAJvec<T>& out)
{
    out = values;
    out.shift(places, fill);
}

template <class T>
KAJmat<T> shifted(KAJmat<T> matrix, int rowShift, int columnShift)
{
    matrix.shift(rowShift, columnShift);
    return matrix;
}

template <class T>
KAJmat<T> shift(KAJmat<T> matrix, int rowShift, int columnShift, std::type_identity_t<T> fill)
{
    matrix.shift(rowShift, columnShift, fill);
    return matrix;
}

template <class T>
void shift(const KAJmat<T>& matrix, int rowShift, int columnShift, std::type_identity_t<T> fill,
           KAJmat<T>& out)
{
    out = matrix;
    out.shift(rowShift, columnShift, fill);
}

/// Moves each column (DownColumns) or each row (AlongRows) by its own fractional shift, at most its length
/// less one, with linear interpolation. Vacated samples repeat the nearest computed one.
void shiftByVector(const KAJmat<float>& matrix, const KAJvec<float>& shifts, int dimension,
                   KAJmat<float>& out);
/// The same, but vacated samples take `fill`.
void shiftByVector2(const KAJmat<float>& matrix, const KAJvec<float>& shifts, int dimension, float fill,
                    KAJmat<float>& out);

} // namespace kaj
