// The array argument of the vector kernels: elements a fixed step apart. A span, vector or WorkArray
// converts to it by itself; `strided` and `reversed` make the others.
//
// A kernel takes its sources, then its scalars, then its destination, and visits as many elements as
// the shortest of its arrays has. The destination may be one of the sources. The suffix of its name
// gives the types: none float, _d double, _df double with a float scalar, _c complex, _z dcomplex; in
// _rc, _cc and _cr, the two operands are real or complex.
#pragma once

#include "numerics/Complex.h"

#include <algorithm>
#include <cstddef>
#include <ranges>
#include <type_traits>

namespace numerics {

template <class T>
class Strided
{
    using Byte = std::conditional_t<std::is_const_v<T>, const std::byte, std::byte>;
    static constexpr std::ptrdiff_t ElementBytes = sizeof(T);

public:
    /// A count below 1 gives an empty view.
    Strided(T* first, std::ptrdiff_t stepInBytes, std::ptrdiff_t count)
        : m_first(first), m_stepInBytes(stepInBytes), m_size(std::max<std::ptrdiff_t>(count, 0))
    {}

    template <class Range>
    requires std::is_convertible_v<Range, std::span<T>> Strided(Range&& range)
        : Strided(std::ranges::data(range), ElementBytes, std::ranges::ssize(range))
    {}

    operator Strided<const T>() const requires(!std::is_const_v<T>)
    {
        return {m_first, m_stepInBytes, m_size};
    }

    T& operator[](std::ptrdiff_t position) const
    {
        return *reinterpret_cast<T*>(reinterpret_cast<Byte*>(m_first) + position * m_stepInBytes);
    }

    T* data() const { return m_first; }
    std::ptrdiff_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    /// In elements.
    std::ptrdiff_t increment() const { return m_stepInBytes / ElementBytes; }
    std::ptrdiff_t step_in_bytes() const { return m_stepInBytes; }
    bool is_contiguous() const { return m_stepInBytes == ElementBytes; }

    /// Up to `count` elements from `first` on.
    Strided part(std::ptrdiff_t first, std::ptrdiff_t count) const
    {
        return {first < m_size ? &(*this)[first] : m_first, m_stepInBytes, std::min(count, m_size - first)};
    }

    Strided reversed() const
    {
        return empty() ? *this : Strided(&(*this)[m_size - 1], -m_stepInBytes, m_size);
    }

private:
    T* m_first;
    std::ptrdiff_t m_stepInBytes;
    std::ptrdiff_t m_size;
};

/// Element i is first[i * increment]. A negative increment walks down from `first`; 0 repeats it.
template <class T>
Strided<T> strided(T* first, std::ptrdiff_t increment, std::ptrdiff_t count)
{
    return {first, increment * std::ptrdiff_t{sizeof(T)}, count};
}

/// Complex elements whose increment counts real and imaginary parts: 2 walks a contiguous array.
template <class T>
Strided<T> strided_by_parts(T* first, std::ptrdiff_t increment, std::ptrdiff_t count)
{
    return {first, increment * std::ptrdiff_t{sizeof(typename T::value_type)}, count};
}

/// The elements of an array, last first.
template <std::ranges::contiguous_range Range>
auto reversed(Range&& range)
{
    return strided(std::ranges::data(range), 1, std::ranges::ssize(range)).reversed();
}

template <class Value>
auto real_parts(Strided<Value> values)
{
    using Part = typename Value::value_type;
    using Real = std::conditional_t<std::is_const_v<Value>, const Part, Part>;
    return Strided(reinterpret_cast<Real*>(values.data()), values.step_in_bytes(), values.size());
}

template <class Value>
auto imaginary_parts(Strided<Value> values)
{
    const auto reals = real_parts(values);
    return values.empty() ? reals : Strided(reals.data() + 1, values.step_in_bytes(), values.size());
}

using FloatsIn = Strided<const float>;
using FloatsOut = Strided<float>;
using DoublesIn = Strided<const double>;
using DoublesOut = Strided<double>;
using ComplexIn = Strided<const complex>;
using ComplexOut = Strided<complex>;
using DcomplexIn = Strided<const dcomplex>;
using DcomplexOut = Strided<dcomplex>;

} // namespace numerics
