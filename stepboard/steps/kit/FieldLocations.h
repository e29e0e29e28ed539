// Where a trace's CMP stands among the CMPs of one line of a velocity field, so that a CMP between two of
// them takes, at each time, the velocity that runs linearly between theirs.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace field_locations {

/// Within this of a trace's line or location a field's line or location counts as the same.
inline constexpr float SameKey = 1e-6F;

/// The trace between the field trace at `before` and the next CMP of the line above it.
struct Between
{
    std::size_t After = 0;
    double Weight = 0; ///< Of the trace at After: 0 at `before`, 1 at After.
};

/// `locations` in any order; `before` the place of the one that the trace lies at or past. None where the
/// trace lies at that one, or past every one of the line.
std::optional<Between> NextAbove(std::span<const float> locations, std::size_t before, float location);

/// `values` moved by `weight` of the way to `next`, sample by sample.
void Interpolate(std::span<float> values, std::span<const float> next, double weight);

/// The refusal of a CMP that lies before every line of the field `named` (record 0), or before every live
/// trace of its line `record`, whose first live trace, `trace`, lies at `held`.
QString UncoveredCmp(const QString& named, float line, float location, int record, int trace, float held);

/// The warning for a dead trace at an end of a field's line, which holds no velocities: the CMPs of that
/// line beyond the live trace `live` take its velocities. Records and traces count from 1.
QString DeadLineEnd(const QString& named, int record, int dead, float deadLocation, int live,
                    float liveLocation);

} // namespace field_locations
