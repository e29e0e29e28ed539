/*
 * Builds masks by handing a standard function object to one shared element loop, and turns masks
 * into index lists. Float comparisons report unequal lengths and still return a mask, while
 * integer ones go through a length test first. Both forms of find rest on a single scan, run once
 * for each truth value wanted.
 */
#include "voklib/containers/Masks.h"

#include "voklib/containers/Checks.h"

#include <algorithm>
#include <span>

namespace kaj {
namespace {

template <class Relation, class T>
bvec compareVectors(const KAJvec<T>& a, const KAJvec<T>& b)
{
    bvec mask(a.n);
    combineInto(a, b, mask, Relation{});
    return mask;
}

// The length test comes before any element is compared, so an empty result can mean either a
// mismatch or two empty operands.
template <class Relation>
bvec compareIntegers(const ivec& a, const ivec& b)
{
    return a.n == b.n ? compareVectors<Relation>(a, b) : bvec();
}

ivec positionsOf(bool wanted, std::span<const bool> mask)
{
    // Counting first gives the list its exact size, so the unchecked writes through next end just
    // at its end. The mask true, false, true gives 0, 2 for true and 1 for false.
    ivec positions(static_cast<int>(std::ranges::count(mask, wanted)));
    int* next = positions.p;
    for (int position = 0; position < std::ssize(mask); ++position) {
        if (mask[position] == wanted)
            *next++ = position;
    }
    return positions;
}

} // namespace

bvec operator>(const KAJvec<float>& a, const KAJvec<float>& b)
{
    verify(a.n == b.n, checks::GreaterVectors);
    return compareVectors<std::greater<>>(a, b);
}

bvec operator!=(const KAJvec<float>& a, const KAJvec<float>& b)
{
    verify(a.n == b.n, checks::UnequalVectors);
    return compareVectors<std::not_equal_to<>>(a, b);
}

bvec operator==(const ivec& a, const ivec& b) { return compareIntegers<std::equal_to<>>(a, b); }
bvec operator!=(const ivec& a, const ivec& b) { return compareIntegers<std::not_equal_to<>>(a, b); }
bvec operator<(const ivec& a, const ivec& b) { return compareIntegers<std::less<>>(a, b); }
bvec operator<=(const ivec& a, const ivec& b) { return compareIntegers<std::less_equal<>>(a, b); }
bvec operator>(const ivec& a, const ivec& b) { return compareIntegers<std::greater<>>(a, b); }
bvec operator>=(const ivec& a, const ivec& b) { return compareIntegers<std::greater_equal<>>(a, b); }

bvec operator!(const bvec& mask) { return mapped(mask, std::logical_not<>{}); }

bvec operator&&(const bvec& a, const bvec& b)
{
    // Only the common part is combined; the tail keeps the false it was created with, as a missing
    // element makes the conjunction false.
    bvec mask(std::max(a.n, b.n));
    combineInto(a, b, mask, std::logical_and<>{});
    return mask;
}

bvec operator||(const bvec& a, const bvec& b)
{
    // Starting from a copy of the longer mask keeps its tail, where the missing elements of the
    // shorter one count as false and change nothing.
    bvec mask = a.n >= b.n ? a : b;
    combineInto(a, b, mask, std::logical_or<>{});
    return mask;
}

KAJmat<bool> operator&&(KAJmat<bool> a, const KAJmat<bool>& b)
{
    verify(a.rows == b.rows, checks::AndRows);
    verify(a.cols == b.cols, checks::AndColumns);
    // The by-value parameter is already a private copy, so it serves as operand and result without
    // touching the caller's matrix.
    combineInto(a, b, a, std::logical_and<>{});
    return a;
}

KAJmat<bool> operator||(KAJmat<bool> a, const KAJmat<bool>& b)
{
    verify(sameShape(a, b), checks::OrShapes);
    combineInto(a, b, a, std::logical_or<>{});
    return a;
}

ivec find(const bvec& mask) { return positionsOf(true, mask); }
// A matrix is scanned as one flat run, so a position is row * cols + column: row 1, column 2 of a
// 2 by 3 mask is 5.
ivec find(const KAJmat<bool>& mask) { return positionsOf(true, mask); }

ivec find(const bvec& mask, ivec& falsePositions)
{
    falsePositions = positionsOf(false, mask);
    return find(mask);
}

ivec find(const KAJmat<bool>& mask, ivec& falsePositions)
{
    falsePositions = positionsOf(false, mask);
    return find(mask);
}

} // namespace kaj
