/*
 * Settles the length of the left operand, which is taken by value, before the matching in-place
 * operator runs on it and the result is returned.
 */
#include "voklib/containers/Arithmetic.h"

#include <algorithm>

namespace kaj {

ivec operator+(ivec a, const ivec& b)
{
    a.resizekeep(std::max(a.n, b.n));
    a += b;
    return a;
}

ivec operator-(ivec a, const ivec& b)
{
    a.resizekeep(std::max(a.n, b.n));
    a -= b;
    return a;
}

ivec operator*(ivec a, const ivec& b)
{
    a.resizekeep(std::min(a.n, b.n));
    a *= b;
    return a;
}

ivec operator/(ivec a, const ivec& b)
{
    // This returns before any division takes place, so no partial quotient appears.
    if (a.n != b.n)
        return {};
    a /= b;
    return a;
}

ivec operator%(ivec values, int divisor)
{
    values %= divisor;
    return values;
}

ivec& operator%=(ivec& values, int divisor)
{
    return detail::applyScalar<element::Remainder>(values, divisor);
}

} // namespace kaj
