// Time derivatives of traces, and the transforms that a step chooses among by a code.
#pragma once

#include "numerics/Strided.h"

#include <span>

namespace numerics {

/// Central differences per second, and 0 at both ends. The derivative lies apart from the trace.
void central_difference(FloatsIn samples, FloatsOut derivative, float intervalMs);
void complex_derivative(ComplexIn samples, FloatsOut ofRealParts, FloatsOut ofImaginaryParts,
                        float intervalMs);

enum class TraceTransform {
    MultiplyPhase = 0,
    RunningSum = 1,
    Derivative = 2,
    None = 3,
    Magnitude = 4,
    DoubleAngle = 5
};

/// Applies `inst_phase_multiply` with `factor`, `vec_scaled_running_sum`, `vec_derivative` with `interval`,
/// `vec_abs` or `vec_double_angle`, which scales the samples too. Any other mode writes nothing.
void trace_transform_by_mode(std::span<float> samples, std::span<float> result, TraceTransform mode,
                             float factor, float interval);

} // namespace numerics
