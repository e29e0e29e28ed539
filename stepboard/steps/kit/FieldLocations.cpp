#include "steps/kit/FieldLocations.h"

#include <algorithm>

namespace field_locations {

std::optional<Between> NextAbove(std::span<const float> locations, std::size_t before, float location)
{
    const float from = locations[before];
    if (!(location - from > SameKey))
        return std::nullopt;
    std::optional<std::size_t> after;
    for (std::size_t other = 0; other < locations.size(); ++other)
        if (locations[other] - location > SameKey && (!after || locations[other] < locations[*after]))
            after = other;
    if (!after)
        return std::nullopt;
    return Between{.After = *after, .Weight = (double{location} - from) / (double{locations[*after]} - from)};
}

void Interpolate(std::span<float> values, std::span<const float> next, double weight)
{
    const std::size_t count = std::min(values.size(), next.size());
    for (std::size_t sample = 0; sample < count; ++sample)
        values[sample] =
            static_cast<float>(values[sample] + weight * (double{next[sample]} - values[sample]));
}

} // namespace field_locations
