// The lengths that the prime-factor transform accepts, which are the 240 divisors of 720720, and the
// choice among them. A request above the longest gets the longest: the caller must check.
#pragma once

#include <array>

namespace numerics {

inline constexpr int LongestPfaLength = 720720;

struct PfaLength
{
    int Length;
    float Cost; ///< of one transform, relative to the others
};

/// In ascending order of length.
extern const std::array<PfaLength, 240> pfa_length_table;

/// The shortest length not below `minimum`.
int pfa_valid_length(int minimum);
int pfa_valid_length_even(int minimum);
/// The shortest length of a real transform, which is twice a length of the table.
int pfa_valid_length_real(int minimum);

/// The cheapest length in the range; the shortest above it if there is none.
int pfa_optimal_length(int minimum, int maximum);
int pfa_optimal_length_real(int minimum, int maximum);

} // namespace numerics
