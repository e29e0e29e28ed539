// Complex vectors and matrices made from their parts and taken apart again. Each function gives a new
// container of its first argument's shape, or writes to a last argument `out`, which it resizes.
#pragma once

#include "numerics/Complex.h"
#include "voklib/containers/Checks.h"
#include "voklib/containers/Elementwise.h"

#include <complex>
#include <concepts>
#include <type_traits>

namespace kaj {

// Container is tested first, so the nested ElementOf is not examined for other types. For elements
// of std::complex<float> the inner type is float.
template <class C>
concept ComplexContainer = Container<C> && std::same_as<ElementOf<C>, std::complex<ElementOf<ElementOf<C>>>>;

namespace element {

/// With no imaginary part. Ints become single precision.
struct ToComplex
{
    template <std::floating_point Real>
    std::complex<Real> operator()(Real value) const
    {
        return value;
    }
    // The template above does not accept int, hence this overload. A float holds 24 significant
    // bits, so 16777217 becomes 16777216.
    std::complex<float> operator()(int value) const { return static_cast<float>(value); }
};

inline constexpr auto RealPart = [](auto value) { return value.real(); };
inline constexpr auto ImaginaryPart = [](auto value) { return value.imag(); };
inline constexpr auto Conjugate = [](auto value) { return std::conj(value); };
inline constexpr auto Norm = [](auto value) { return numerics::squared_magnitude(value); };

} // namespace element

template <Container C>
auto complex(const C& realParts)
{
    return mapped(realParts, element::ToComplex{});
}

template <Container C, ComplexContainer Out>
void complex(const C& realParts, Out& out)
{
    mapInto(realParts, out, element::ToComplex{});
}

/// Imaginary parts that are missing are zero.
template <Container C, ComplexContainer Out>
void complex(const C& realParts, const C& imaginaryParts, Out& out)
{
    using Real = ElementOf<C>;
    // Only vectors are checked here. The returning overload checks matrices itself before it calls
    // this one.
    if constexpr (std::same_as<C, KAJvec<Real>>)
        verify(realParts.n == imaginaryParts.n, checks::VectorParts<Real>);
    // This pass must come first: it sizes out and sets each imaginary part to zero. The second
    // pass then overwrites only where both inputs have an element, so with 3 real and 2 imaginary
    // parts the third value keeps a zero.
    complex(realParts, out);
    combineInto(realParts, imaginaryParts, out,
                [](Real real, Real imaginary) { return std::complex(real, imaginary); });
}

template <template <class> class Kind, std::floating_point Real>
requires Container<Kind<Real>> Kind<std::complex<Real>> complex(const Kind<Real>& realParts,
                                                                const Kind<Real>& imaginaryParts)
{
    // Vectors are left to the call below, which verifies their lengths; checking them here as well
    // would make the same check twice.
    if constexpr (std::same_as<Kind<Real>, KAJmat<Real>>)
        verify(sameShape(realParts, imaginaryParts), checks::MatrixParts<Real>);
    Kind<std::complex<Real>> joined;
    complex(realParts, imaginaryParts, joined);
    return joined;
}

template <ComplexContainer C>
auto real(const C& values)
{
    return mapped(values, element::RealPart);
}

template <ComplexContainer C, Container Out>
void real(const C& values, Out& out)
{
    mapInto(values, out, element::RealPart);
}

template <ComplexContainer C>
auto imag(const C& values)
{
    return mapped(values, element::ImaginaryPart);
}

template <ComplexContainer C, Container Out>
void imag(const C& values, Out& out)
{
    mapInto(values, out, element::ImaginaryPart);
}

template <ComplexContainer C>
C conj(const C& values)
{
    return mapped(values, element::Conjugate);
}

template <ComplexContainer C>
void conj(const C& values, C& out)
{
    // The output has the type of the input, so conj(v, v) works in place, the way applyScalar uses
    // mapInto.
    mapInto(values, out, element::Conjugate);
}

/// The squared magnitudes.
template <ComplexContainer C>
auto norm(const C& values)
{
    return mapped(values, element::Norm);
}

template <ComplexContainer C, Container Out>
void norm(const C& values, Out& out)
{
    mapInto(values, out, element::Norm);
}

/// The sum of the squared magnitudes, in the elements' precision.
template <ComplexContainer C>
auto energy(const C& values)
{
    // Starting at zero makes an empty container give 0. The value 3 + 4i adds 25. In single
    // precision a total that has reached 16777216 no longer grows when 1 is added.
    ElementOf<ElementOf<C>> total = 0;
    for (const auto value : values)
        total += element::Norm(value);
    return total;
}

} // namespace kaj
