// Comparisons, which give a mask and never a bool; the logic of masks; and `find`, which turns a mask into
// a list of positions. The mask of a vector is a bvec, that of a matrix a KAJmat<bool>.
#pragma once

#include "voklib/containers/Elementwise.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <functional>
#include <type_traits>

namespace kaj {

template <class S>
concept Number = std::is_arithmetic_v<S>;

namespace detail {

template <class Relation, class C, class S>
auto compare(const C& values, S scalar)
{
    return mapped(values, [scalar](ElementOf<C> value) -> bool { return Relation{}(value, scalar); });
}

} // namespace detail

// With a scalar, under the language's conversions: floats meet an int in float and a double in double.

template <Container C, Number S>
auto operator==(const C& values, S scalar)
{
    return detail::compare<std::equal_to<>>(values, scalar);
}

template <Container C, Number S>
auto operator!=(const C& values, S scalar)
{
    return detail::compare<std::not_equal_to<>>(values, scalar);
}

template <Container C, Number S>
auto operator<(const C& values, S scalar)
{
    return detail::compare<std::less<>>(values, scalar);
}

template <Container C, Number S>
auto operator<=(const C& values, S scalar)
{
    return detail::compare<std::less_equal<>>(values, scalar);
}

template <Container C, Number S>
auto operator>(const C& values, S scalar)
{
    return detail::compare<std::greater<>>(values, scalar);
}

template <Container C, Number S>
auto operator>=(const C& values, S scalar)
{
    return detail::compare<std::greater_equal<>>(values, scalar);
}

/// Different lengths are reported. The mask is as long as `a`, and false beyond the end of `b`.
bvec operator>(const KAJvec<float>& a, const KAJvec<float>& b);
bvec operator!=(const KAJvec<float>& a, const KAJvec<float>& b);

/// Different lengths give an empty mask.
bvec operator==(const ivec& a, const ivec& b);
bvec operator!=(const ivec& a, const ivec& b);
bvec operator<(const ivec& a, const ivec& b);
bvec operator<=(const ivec& a, const ivec& b);
bvec operator>(const ivec& a, const ivec& b);
bvec operator>=(const ivec& a, const ivec& b);

bvec operator!(const bvec& mask);
/// As long as the longer mask; the shorter counts as false beyond its end.
bvec operator&&(const bvec& a, const bvec& b);
bvec operator||(const bvec& a, const bvec& b);
/// Different shapes are reported. The mask has the shape of `a`.
KAJmat<bool> operator&&(KAJmat<bool> a, const KAJmat<bool>& b);
KAJmat<bool> operator||(KAJmat<bool> a, const KAJmat<bool>& b);

/// The positions of the true elements, ascending.
ivec find(const bvec& mask);
ivec find(const KAJmat<bool>& mask);
ivec find(const bvec& mask, ivec& falsePositions);
ivec find(const KAJmat<bool>& mask, ivec& falsePositions);

} // namespace kaj
