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

// Whether Contains accepts value + d for some whole d from size / 2 - size + 1 to size / 2: within the
// range, value - Minimum + d is not negative, so that its whole part is floor(value - Minimum) + d, and
// the least d in reach that puts it on the increment decides, whatever the size of the group.
bool RangeLimit::ContainsInGroup(double value) const
{
    const int size = std::max(GroupSize, 1);
    if (!std::isfinite(value))
        return Contains(value);
    const double lowest = std::max<double>(size / 2 - size + 1, std::ceil(Minimum - value));
    const double highest = std::min<double>(size / 2, std::floor(Maximum - value));
    if (lowest > highest)
        return false;
    const double step = std::abs(static_cast<double>(Increment));
    if (step == 0)
        return true;
    const double whole = std::floor(value - Minimum) + lowest;
    const double toNext = std::fmod(step - std::fmod(whole, step), step);
    return lowest + (toNext < 0 ? toNext + step : toNext) <= highest;
}

// What ContainsInGroup accepts is made of ranges that start at Minimum and a whole number from it, and end
// there too (open) or at Maximum less a whole number (closed), so the nearest value that it may accept is
// the value itself, the next start above it, the last closed end below it or a value just under the last
// open end below it.
bool RangeLimit::ContainsInGroupWithin(double value, double tolerance) const
{
    if (ContainsInGroup(value) || !std::isfinite(value))
        return ContainsInGroup(value);
    const auto near = [&](double candidate) {
        return std::abs(candidate - value) < tolerance && ContainsInGroup(candidate);
    };
    const double openEnd = Minimum + std::floor(value - Minimum);
    return near(Minimum + std::ceil(value - Minimum)) || near(Maximum + std::floor(value - Maximum)) ||
           (value - openEnd < tolerance && ContainsInGroup((openEnd + value - tolerance) / 2));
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
