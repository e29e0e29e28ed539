// The element-wise operators + - * / of vectors and matrices, with a scalar or with each other. The
// result has the shape of the left operand, whose elements stay as they are where the right has none.
#pragma once

#include "voklib/containers/Checks.h"
#include "voklib/containers/ElementArithmetic.h"
#include "voklib/containers/Elementwise.h"

#include <complex>
#include <concepts>
#include <type_traits>

namespace kaj {

/// The type of an element's parts: float for float and for std::complex<float>.
template <class C>
using PartOf =
    std::conditional_t<std::is_arithmetic_v<ElementOf<C>>, ElementOf<C>, decltype(std::real(ElementOf<C>{}))>;

/// What a container may be combined with. A real is first rounded to the container's precision; an int
/// container takes none, since it would be truncated.
template <class S, class C>
concept ScalarFor = std::integral<S> ||
    (std::floating_point<PartOf<C>> && (std::floating_point<S> || std::same_as<S, std::complex<PartOf<C>>>));

namespace detail {

/// The function that applies `Operation` to an element of C and `scalar`.
template <class Operation, class C, class S>
auto withScalar(S scalar)
{
    using Operand = std::conditional_t<std::is_arithmetic_v<S>, PartOf<C>, S>;
    return
        [operand = static_cast<Operand>(scalar)](ElementOf<C> value) { return Operation{}(value, operand); };
}

template <class Operation, class C, class S>
C& applyScalar(C& values, S scalar)
{
    mapInto(values, values, withScalar<Operation, C>(scalar));
    return values;
}

/// Matrices of different shapes are reported; vectors of different lengths are not.
template <class Operation, class T>
KAJvec<T>& applyContainer(KAJvec<T>& a, const KAJvec<T>& b, const Check&)
{
    combineInto(a, b, a, Operation{});
    return a;
}

template <class Operation, class T>
KAJmat<T>& applyContainer(KAJmat<T>& a, const KAJmat<T>& b, const Check& shapes)
{
    verify(sameShape(a, b), shapes);
    combineInto(a, b, a, Operation{});
    return a;
}

/// Matrices pass: their compound operators check them.
template <class C>
void verifyLengths(const C& a, const C& b, const Check& lengths)
{
    if constexpr (std::same_as<C, KAJvec<ElementOf<C>>>)
        verify(a.n == b.n, lengths);
}

} // namespace detail

// In place.

template <Container C, ScalarFor<C> S>
C& operator+=(C& values, S scalar)
{
    return detail::applyScalar<element::Add>(values, scalar);
}

template <Container C, ScalarFor<C> S>
C& operator-=(C& values, S scalar)
{
    return detail::applyScalar<element::Subtract>(values, scalar);
}

template <Container C, ScalarFor<C> S>
C& operator*=(C& values, S scalar)
{
    return detail::applyScalar<element::Multiply>(values, scalar);
}

template <Container C, ScalarFor<C> S>
C& operator/=(C& values, S scalar)
{
    return detail::applyScalar<element::Divide>(values, scalar);
}

template <Container C>
C& operator+=(C& a, const C& b)
{
    return detail::applyContainer<element::Add>(a, b, checks::AddMatrices);
}

template <Container C>
C& operator-=(C& a, const C& b)
{
    return detail::applyContainer<element::Subtract>(a, b, checks::SubtractMatrices);
}

template <Container C>
C& operator*=(C& a, const C& b)
{
    return detail::applyContainer<element::Multiply>(a, b, checks::MultiplyMatrices);
}

template <Container C>
C& operator/=(C& a, const C& b)
{
    return detail::applyContainer<element::Divide>(a, b, checks::DivideMatrices);
}

// With a scalar. A complex scalar makes a real container complex.

template <Container C>
C operator-(const C& values)
{
    return mapped(values, element::Negate{});
}

template <Container C, ScalarFor<C> S>
auto operator+(const C& values, S scalar)
{
    return mapped(values, detail::withScalar<element::Add, C>(scalar));
}

template <Container C, ScalarFor<C> S>
auto operator-(const C& values, S scalar)
{
    return mapped(values, detail::withScalar<element::Subtract, C>(scalar));
}

template <Container C, ScalarFor<C> S>
auto operator*(const C& values, S scalar)
{
    return mapped(values, detail::withScalar<element::Multiply, C>(scalar));
}

template <Container C, ScalarFor<C> S>
auto operator/(const C& values, S scalar)
{
    return mapped(values, detail::withScalar<element::Divide, C>(scalar));
}

template <Container C, ScalarFor<C> S>
auto operator+(S scalar, const C& values)
{
    return values + scalar;
}

/// -(value - scalar), so an element equal to the scalar gives -0.
template <Container C, ScalarFor<C> S>
auto operator-(S scalar, const C& values)
{
    const auto subtract = detail::withScalar<element::Subtract, C>(scalar);
    return mapped(values, [subtract](ElementOf<C> value) { return element::Negate{}(subtract(value)); });
}

template <Container C, ScalarFor<C> S>
auto operator*(S scalar, const C& values)
{
    return values * scalar;
}

template <Container C, ScalarFor<C> S>
C operator/(S scalar, const C& values)
{
    const auto dividend = static_cast<PartOf<C>>(scalar);
    return mapped(values, [dividend](ElementOf<C> value) { return element::Divide{}(dividend, value); });
}

// With each other.

template <Container C>
C operator+(C a, const C& b)
{
    detail::verifyLengths(a, b, checks::AddVectors);
    a += b;
    return a;
}

template <Container C>
C operator-(C a, const C& b)
{
    detail::verifyLengths(a, b, checks::SubtractVectors);
    a -= b;
    return a;
}

template <Container C>
C operator*(C a, const C& b)
{
    detail::verifyLengths(a, b, checks::MultiplyVectors);
    a *= b;
    return a;
}

template <Container C>
C operator/(C a, const C& b)
{
    detail::verifyLengths(a, b, checks::DivideVectors);
    a /= b;
    return a;
}

// Complex by real. The result has the shape of the complex operand, on whichever side that stands.

template <template <class> class Kind, class Real>
requires Container<Kind<Real>> Kind<std::complex<Real>>
operator*(Kind<std::complex<Real>> values, const Kind<Real>& factors)
{
    if constexpr (std::same_as<Kind<Real>, KAJmat<Real>>)
        verify(sameShape(values, factors), checks::ComplexTimesReal<Real>);
    combineInto(values, factors, values, element::Multiply{});
    return values;
}

template <template <class> class Kind, class Real>
requires Container<Kind<Real>> Kind<std::complex<Real>>
operator*(const Kind<Real>& factors, const Kind<std::complex<Real>>& values) { return values * factors; }

// Integer vectors settle different lengths by their own rules, without a report.

/// As long as the longer operand, the shorter being padded with zeros.
ivec operator+(ivec a, const ivec& b);
ivec operator-(ivec a, const ivec& b);
/// As long as the shorter operand.
ivec operator*(ivec a, const ivec& b);
/// Empty if the lengths differ.
ivec operator/(ivec a, const ivec& b);
/// The remainder takes the sign of the dividend.
ivec operator%(ivec values, int divisor);
ivec& operator%=(ivec& values, int divisor);

} // namespace kaj
