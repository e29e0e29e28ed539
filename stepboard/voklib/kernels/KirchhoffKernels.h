// The numerical kernels of Kirchhoff time migration: the diffraction time of an output point seen from an
// input trace, the obliquity and spreading weights, the highest frequency that the summation operator can
// carry without aliasing, the band-limited reading of a trace at any time, and the phase rotation that
// follows the summation. Times are in seconds, distances in the unit of the trace coordinates, velocities
// in that unit per second and frequencies in hertz.
#pragma once

#include <span>

namespace kaj {

/// The two-way time sqrt(t0² + 4x²/v²) of the diffraction from the point at two-way time t0 below the
/// output position, seen at horizontal distance x.
float hyperbolicTime(float t0, float x, float v);

/// The cosine t0 / t of the ray's angle from the vertical, or 1 when not applied; `angle` gets the angle in
/// degrees in both cases.
float obliquityAngle(float t0, float t, float& angle, bool apply);

/// The highest frequency that traces `traceSpacing` apart sample without aliasing along the hyperbola
/// through (x, t), at most `highest`: t·v²/(4·x·traceSpacing). `highest` at x = 0.
float antiAliasFrequency(float t, float x, float v, float highest, float traceSpacing);

/// 1/sqrt(t0) in 2-D and 1/t0 in 3-D, or 1 when not applied.
float spreadingWeight(float t0, bool apply, bool threeD);

/// The value at time t of a trace sampled every `interval` seconds, through an eight-point sinc of cut-off
/// `cutoff`: min(cutoff/nyquist, 1) · Σ s[i]·sinc(2π·cutoff·(t − i·interval)), sinc(x) = sin(x)/x. The window
/// of samples around t shrinks symmetrically at the trace's ends; 0 when nothing is left of it.
double sincTraceValue(std::span<const double> samples, double interval, float t, float cutoff, float nyquist);

/// Turns every frequency of a trace by `phase` radians, the negative frequencies by its opposite, so that
/// π/2 makes a sine of a cosine; zero frequency and Nyquist keep the real part of the turn. The length is
/// an even one that the prime-factor transform accepts; `rotated` may be `samples`.
void phaseShiftTrace(std::span<const float> samples, std::span<float> rotated, float phase);

} // namespace kaj
