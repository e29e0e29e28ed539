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

// The window is that of ContainsInGroup: GroupSize / 2 values below the value on the increment and the
// rest above it, so that an even group has as many values on each side of its half-way point.
double RangeLimit::SnapToGroup(double value) const
{
    const int above = GroupSize - 1 - GroupSize / 2;
    for (int member = 0; member < GroupSize; ++member) {
        const double distance = std::trunc(std::trunc(value) - Minimum + (member - above));
        if (IsMultiple(distance, Increment))
            value = Minimum + distance;
    }
    return value;
}
