/*
 * Differentiates real and complex traces in time, and routes a trace to one of several vector
 * kernels by a mode. The complex derivative runs the real one on each part through a strided view,
 * so no part is copied out first.
 */
#include "numerics/TraceTransforms.h"

#include "numerics/Phase.h"
#include "numerics/VecMath.h"

namespace numerics {

void central_difference(FloatsIn samples, FloatsOut derivative, float intervalMs)
{
    constexpr float millisecondsPerSecond = 1000;
    // vec_derivative takes the interval in seconds here: at 2 ms it gets 0.002, so a slope of 1
    // per sample becomes 500 per second.
    vec_derivative(samples, derivative, intervalMs / millisecondsPerSecond);
}

void complex_derivative(ComplexIn samples, FloatsOut ofRealParts, FloatsOut ofImaginaryParts,
                        float intervalMs)
{
    central_difference(real_parts(samples), ofRealParts, intervalMs);
    central_difference(imaginary_parts(samples), ofImaginaryParts, intervalMs);
}

void trace_transform_by_mode(std::span<float> samples, std::span<float> result, TraceTransform mode,
                             float factor, float interval)
{
    switch (mode) {
    case TraceTransform::MultiplyPhase: inst_phase_multiply(samples, result, factor); break;
    case TraceTransform::RunningSum: vec_scaled_running_sum(samples, 1, result); break;
    // The interval is passed on without the division by 1000 that central_difference makes, so the
    // result is per unit of whatever the caller passes.
    case TraceTransform::Derivative: vec_derivative(samples, result, interval); break;
    case TraceTransform::Magnitude: vec_abs(samples, result); break;
    case TraceTransform::DoubleAngle: vec_double_angle(samples, result); break;
    case TraceTransform::None: break;
    }
}

} // namespace numerics
