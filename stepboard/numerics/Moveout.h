// The arithmetic of moveout and velocities. A time table holds, for each output sample, the fractional
// input sample that it comes from.
#pragma once

#include <span>

namespace numerics {

enum class MoveoutInterpolation { Linear = 101, Quadratic = 102 };

/// Adds the trace at times[k] to sums[k]. A time at or below -1, from the trace's length on, or not finite
/// adds nothing; one less than 0.05 past a sample takes that sample. Before its first sample the trace reads
/// zeros, and its last sample is repeated as needed: a trace that ends with a zero reads beyond its ends what
/// the same trace padded with zeros gives.
/// Any mode but Linear is quadratic. The arithmetic is in the trace's precision.
void nmo_interpolate(MoveoutInterpolation mode, std::span<const float> times, std::span<const float> trace,
                     std::span<float> sums);
void nmo_interpolate_d(MoveoutInterpolation mode, std::span<const float> times, std::span<const double> trace,
                       std::span<double> sums);

/// The last k with times[k+1] - times[k] below 1 - percent/100, or 0. The table's last step is not looked at.
int nmo_stretch_mute_index(int percent, std::span<const float> times);
int nmo_stretch_mute_index_d(int percent, std::span<const double> times);

/// Improves the estimate of each conversion point's distance from the source, in up to 10 rounds of a
/// fixed-point iteration. A sample whose squared depth is not positive keeps its estimate.
void converted_wave_iterate(std::span<const float> velocityRatios, std::span<const float> squaredDepths,
                            std::span<float> conversionPoints, float offset);

/// Dix's formula. Where it has no real, finite result, the velocity above continues.
void dix_interval_velocity(std::span<const float> rmsVelocities, std::span<const float> times,
                           std::span<float> intervalVelocities);

} // namespace numerics
