/*
 * Finds times by binary search, which relies on the ascending order of the picks and copies none
 * of them.
 */
#include "steps/auxiliary/HorizonData.h"

#include <algorithm>

std::span<const HorizonData::Pick> HorizonData::Enclosing(int key) const
{
    // With picks spanning 1 to 5 and 6 to 10, key 7 skips the first, as 5 is below 7, and keeps
    // the second.
    const auto first = std::ranges::lower_bound(m_picks, key, {}, &Pick::SecondKey);
    return {first, std::ranges::upper_bound(first, m_picks.end(), key, {}, &Pick::FirstKey)};
}

float HorizonData::GetTime(int line, int location, int dimension) const
{
    if (dimension != 2 && dimension != 3)
        return NoTime;
    const std::span<const Pick> picks = Enclosing(dimension == 2 ? location : line);
    const auto found = dimension == 2 ? picks.begin() : std::ranges::find(picks, location, &Pick::SecondKey);
    return found == picks.end() ? NoTime : found->Time;
}
