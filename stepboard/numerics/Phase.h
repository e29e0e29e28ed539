// Operations on the phase of a trace: the analytic signal, time shifts and rotations. Angles are in
// radians. A result is as long as its trace, and may be the trace itself.
#pragma once

#include "numerics/Strided.h"

#include <span>

namespace numerics {

/// Turns real values x into x - i H[x], H being the Hilbert transform: a cosine becomes cos - i sin.
/// The length is an even valid one, or for the second routine a power of two. The transform is circular:
/// the values should be a trace followed by zeros, as many as analytic_length gives.
void analytic_signal(std::span<complex> values);

/// The even valid length of a transform that holds `samples` values and as many zeros after them, so that
/// the Hilbert transform's reach, which falls only as a power of the distance, does not bring one end of a
/// trace round to the other; the values' own length where that is too long for the transform.
int analytic_length(int samples);
void analytic_signal_radix2(std::span<complex> values);

enum class ShiftMode { Fractional = 101, WholeSamples = 102 };

/// Delays a trace by `shift` samples. In whole samples a shift below 1 is none, any other is rounded, and
/// that many vacated samples are cleared; a fractional shift gives what the trace padded with zeros gives.
/// Returns 0, or -1 for a shift as long as the trace, which is then not shifted.
int fft_shift(std::span<const float> samples, double shift, std::span<float> shifted, ShiftMode mode);

/// y[k] = x[k] exp(i (startPhase + k phaseStep))
void phase_ramp(float startPhase, float phaseStep, ComplexIn x, ComplexOut y);
void phase_ramp_z(double startPhase, double phaseStep, DcomplexIn x, DcomplexOut y);

/// Turns every frequency by `angle`: pi/2 makes a sine of a cosine. The length is a power of two, and the
/// turn is circular: a trace that is to keep nothing of one end at the other comes with as many zeros
/// after it as it is long.
void phase_rotate(std::span<const float> samples, std::span<float> rotated, float angle);

/// The envelope times the cosine of `factor` times the instantaneous phase.
void inst_phase_multiply(std::span<const float> samples, std::span<float> result, float factor);

} // namespace numerics
