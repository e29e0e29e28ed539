// The ALLOC and FREE routines: zeroed arrays of one to six dimensions in one block, with a table of
// pointers for each further dimension, so that an element is a[i3][i2][i1]. Counts are given fastest
// dimension first. A failure, which includes a negative count, gives null and no message.
//
// Use WorkArray, which owns such an array, rather than these routines themselves.
#pragma once

#include "numerics/Complex.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <span>

namespace numerics {

inline constexpr int MaxArrayRank = 6;

/// Returns the top pointer table, or the block itself for one count.
[[nodiscard]] void* allocate_array(std::span<const std::size_t> counts, std::size_t elementSize);
/// Accepts null.
void free_array(void* array, int rank);
/// The start of the elements of an array from `allocate_array`.
void* array_block(void* array, int rank);
/// Resizes a one-dimensional array; added elements are not zeroed. After a failure the old block stands.
[[nodiscard]] void* REALLOC1C(void* block, std::size_t count, std::size_t elementSize);

namespace allocation {

template <class T, int Rank>
struct Pointer
{
    using Type = typename Pointer<T*, Rank - 1>::Type;
};

template <class T>
struct Pointer<T, 0>
{
    using Type = T;
};

/// Called with the counts.
template <class T, int Rank>
struct Typed
{
    template <std::integral... Count>
    requires(sizeof...(Count) == Rank) [[nodiscard]] auto operator()(Count... counts) const
    {
        const std::array widened{static_cast<std::size_t>(counts)...};
        return static_cast<typename Pointer<T, Rank>::Type>(allocate_array(widened, sizeof(T)));
    }
};

/// Called with the counts and then the element size in bytes.
template <int Rank>
struct Untyped
{
    template <std::integral... Count>
    requires(sizeof...(Count) == Rank + 1) [[nodiscard]] auto operator()(Count... countsAndSize) const
    {
        const std::array widened{static_cast<std::size_t>(countsAndSize)...};
        void* const array = allocate_array(std::span(widened).first(Rank), widened.back());
        return static_cast<typename Pointer<void, Rank>::Type>(array);
    }
};

template <int Rank>
struct Free
{
    void operator()(void* array) const { free_array(array, Rank); }
};

template <class T>
struct Resize
{
    [[nodiscard]] T* operator()(T* block, std::size_t count) const
    {
        return static_cast<T*>(REALLOC1C(block, count, sizeof(T)));
    }
};

} // namespace allocation

inline constexpr allocation::Untyped<1> ALLOC1C;
inline constexpr allocation::Typed<complex, 1> ALLOC1COMPLEXC;
inline constexpr allocation::Typed<dcomplex, 1> ALLOC1DCOMPLEXC;
inline constexpr allocation::Typed<double, 1> ALLOC1DOUBLEC;
inline constexpr allocation::Typed<float, 1> ALLOC1FLOATC;
inline constexpr allocation::Typed<int, 1> ALLOC1INTC;
inline constexpr allocation::Free<1> FREE1C, FREE1COMPLEXC, FREE1DCOMPLEXC, FREE1DOUBLEC, FREE1FLOATC,
    FREE1INTC;

inline constexpr allocation::Untyped<2> ALLOC2C;
inline constexpr allocation::Typed<char, 2> ALLOC2CHARC;
inline constexpr allocation::Typed<complex, 2> ALLOC2COMPLEXC;
inline constexpr allocation::Typed<dcomplex, 2> ALLOC2DCOMPLEXC;
inline constexpr allocation::Typed<double, 2> ALLOC2DOUBLEC;
inline constexpr allocation::Typed<float, 2> ALLOC2FLOATC;
inline constexpr allocation::Typed<int, 2> ALLOC2INTC;
inline constexpr allocation::Free<2> FREE2C, FREE2CHARC, FREE2COMPLEXC, FREE2DCOMPLEXC, FREE2DOUBLEC,
    FREE2FLOATC, FREE2INTC;

inline constexpr allocation::Untyped<3> ALLOC3C;
inline constexpr allocation::Typed<char, 3> ALLOC3CHARC;
inline constexpr allocation::Typed<complex, 3> ALLOC3COMPLEXC;
inline constexpr allocation::Typed<dcomplex, 3> ALLOC3DCOMPLEXC;
inline constexpr allocation::Typed<double, 3> ALLOC3DOUBLEC;
inline constexpr allocation::Typed<float, 3> ALLOC3FLOATC;
inline constexpr allocation::Typed<int, 3> ALLOC3INTC;
inline constexpr allocation::Free<3> FREE3C, FREE3CHARC, FREE3COMPLEXC, FREE3DCOMPLEXC, FREE3DOUBLEC,
    FREE3FLOATC, FREE3INTC;

inline constexpr allocation::Untyped<4> ALLOC4C;
inline constexpr allocation::Typed<double, 4> ALLOC4DOUBLEC;
inline constexpr allocation::Typed<float, 4> ALLOC4FLOATC;
inline constexpr allocation::Typed<int, 4> ALLOC4INTC;
inline constexpr allocation::Free<4> FREE4C, FREE4DOUBLEC, FREE4FLOATC, FREE4INTC;

inline constexpr allocation::Untyped<5> ALLOC5C;
inline constexpr allocation::Typed<char, 5> ALLOC5CHARC;
inline constexpr allocation::Typed<float, 5> ALLOC5FLOATC;
inline constexpr allocation::Typed<int, 5> ALLOC5INTC;
inline constexpr allocation::Typed<short, 5> ALLOC5SHORTC;
inline constexpr allocation::Free<5> FREE5C, FREE5CHARC, FREE5FLOATC, FREE5INTC, FREE5SHORTC;

inline constexpr allocation::Untyped<6> ALLOC6C;
inline constexpr allocation::Typed<float, 6> ALLOC6FLOATC;
inline constexpr allocation::Typed<short, 6> ALLOC6SHORTC;
inline constexpr allocation::Free<6> FREE6C, FREE6FLOATC, FREE6SHORTC;

inline constexpr allocation::Resize<complex> REALLOC1COMPLEXC;
inline constexpr allocation::Resize<dcomplex> REALLOC1DCOMPLEXC;
inline constexpr allocation::Resize<double> REALLOC1DOUBLEC;
inline constexpr allocation::Resize<float> REALLOC1FLOATC;
inline constexpr allocation::Resize<int> REALLOC1INTC;

} // namespace numerics
