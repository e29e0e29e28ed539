// The passes that smooth a line of a velocity field, and the conversion of a function of time into one of
// depth. Each smoothing pass is a damped least-squares fit: a symmetric tridiagonal system whose weight
// ties each value to its neighbours.
#pragma once

#include "numerics/WorkArray.h"
#include "voklib/cards/VelocityConversion.h"

#include <span>

/// Across the traces (`line[trace]`), sample by sample, with ends that leave a constant line alone. A line
/// of one trace stays as it is.
void SmoothAcross(numerics::WorkArray<float, 2>& line, int traces, float weight);

/// Down one trace; the first sample stays, and pulls the others towards it.
void SmoothDown(std::span<float> trace, float weight);

/// `velocities` at times i * `timeInterval` (ms) become `depthValues` at depths k * `depthInterval`
/// (metres below time 0). Depths of interval velocities are summed layer by layer, those of the other
/// kinds are half the time times the velocity. Past the deepest sample the deepest velocity holds.
void TimeToDepth(std::span<const float> velocities, float timeInterval, VelocityKind kind,
                 float depthInterval, std::span<float> depthValues);
