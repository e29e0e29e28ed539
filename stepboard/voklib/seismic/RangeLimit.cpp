#include "voklib/seismic/RangeLimit.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsMultiple(double wholeNumber, int increment)
{
    return increment == 0 || std::fmod(wholeNumber, increment) == 0;
}

} // namespace

bool RangeLimit::Contains(double value) const
{
    return Minimum <= value && value <= Maximum && IsMultiple(std::trunc(value - Minimum), Increment);
}

bool RangeLimit::ContainsInGroup(double value) const
{
    const int size = std::max(GroupSize, 1);
    for (int member = 0; member < size; ++member) {
        if (Contains(value + (size / 2 - member)))
            return true;
    }
    return false;
}

double RangeLimit::SnapToGroup(double value) const
{
    for (int member = 0; member < GroupSize; ++member) {
        const double distance = std::trunc(std::trunc(value) - Minimum + (member - GroupSize / 2));
        if (IsMultiple(distance, Increment))
            value = Minimum + distance;
    }
    return value;
}
