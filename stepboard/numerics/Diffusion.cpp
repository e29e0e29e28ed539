/*
 * Smooths a section along its layering by diffusion that follows a local direction. Gradients of a
 * smoothed copy are multiplied into a tensor; its average gives the direction, and comparing the
 * tensor with that average gives a weight for each point. The section itself changes only in the
 * last stage, which needs both results, so the stages run in the order of diffusion_filter_2d.
 * They pass on new fields of one shape and share no other state.
 */
#include "numerics/Diffusion.h"

#include "numerics/Elementwise.h"
#include "numerics/Smoothing.h"
#include "numerics/VecArithmetic.h"

#include <algorithm>
#include <cmath>

namespace numerics {
namespace {

// The constructor takes the columns, which are samples, before the rows, which are traces. Callers
// rely on the zeros wherever they skip a point.
Field zeros_like(MatrixView<const float> field) { return Field(field.columns(), field.rows()); }

TensorField zero_tensor(MatrixView<const float> shape)
{
    return {zeros_like(shape), zeros_like(shape), zeros_like(shape)};
}

/// The tensor of one point. In double, since its squares are fourth powers of amplitudes.
struct Tensor
{
    double Across;
    double Mixed;
    double Along;
};

Tensor tensor_at(const TensorField& field, std::size_t point)
{
    return {field.Across.data()[point], field.Mixed.data()[point], field.Along.data()[point]};
}

/// The unit eigenvector of the larger eigenvalue, as (across, along); zero if the two are equal.
std::pair<double, double> dominant_direction(const Tensor& tensor)
{
    const double excess = tensor.Along - tensor.Across;
    const double across = 2 * tensor.Mixed;
    // For the tensor (4, 2, 1) of a gradient (2, 1), the excess is -3 and `across` is 4, so
    // `along` is 5 - 3 = 2, and (4, 2) has the gradient's direction.
    const double along = std::sqrt(excess * excess + across * across) + excess;
    const double length = std::sqrt(across * across + along * along);
    if (length > 0)
        return {across / length, along / length};
    // Reached when the mixed term is 0 and Across is at least Along. If it is larger, the
    // direction is purely across; if they are equal, there is none.
    return {excess < 0 ? 1 : 0, 0};
}

/// A point's neighbourhood in a field: (0, 0) is the point, (1, 0) the same sample of the next trace.
struct Around
{
    const float* Point;
    int Samples;

    // Nothing is checked here: the offsets of -1 to 1 need a point inside the edges, and the field
    // must store its traces one after another without gaps.
    float operator()(int traces, int samples) const { return Point[traces * Samples + samples]; }
};

/// The divergence of the diffusion tensor times the gradient, as a sum over the eight neighbours.
float inflow(Around value, Around across, Around mixed, Around along)
{
    float sum = 0;
    const auto exchange = [&](int traces, int samples, float conductance) {
        // Working on differences from the centre keeps a constant area unchanged, whatever the
        // tensor.
        sum += conductance * (value(traces, samples) - value(0, 0));
    };
    // Along the trace the tensor is taken on the far side of the neighbour.
#pragma GCC unroll 2
    for (int step = -1; step <= 1; step += 2) {
        // For flat layers Across is 1 and the rest 0, leaving the two neighbouring traces: values
        // 4 and 6 around 2 give 2 + 4 = 6.
        exchange(step, 0, (across(0, 0) + across(step, 0)) / 2);
        exchange(0, step, (along(0, 0) + along(0, -step)) / 2);
        exchange(step, step, (mixed(step, 0) + mixed(0, -step)) / 4);
        exchange(step, -step, -(mixed(step, 0) + mixed(0, step)) / 4);
    }
    return sum;
}

} // namespace

void diffusion_filter_2d(MatrixView<float> section, float gradientScale, float structureScale, float timeStep,
                         bool useAlignment)
{
    Field calmed = zeros_like(section);
    // The smoothed copy serves the gradients alone; the diffusion below works on the unsmoothed
    // section.
    gaussian_smooth(gradientScale, section, calmed);
    const TensorField tensor = structure_tensor_2d(gradient_2d(calmed));
    const TensorField smoothed = tensor_smooth_2d(structureScale, tensor);
    const Field weights = tensor_alignment_2d(tensor, smoothed, useAlignment);
    diffusion_update_2d(timeStep, orientation_tensor_2d(smoothed), weights, section);
}

GradientField gradient_2d(MatrixView<const float> section)
{
    GradientField gradient{zeros_like(section), zeros_like(section)};
    const int lastTrace = section.rows() - 1;
    const int lastSample = section.columns() - 1;
    // With a single trace or sample there is no difference to take in one direction, and next -
    // previous or below - above would be 0. The gradient stays 0.
    if (lastTrace < 1 || lastSample < 1)
        return gradient;
    for (int trace = 0; trace <= lastTrace; ++trace) {
        const int previous = std::max(trace - 1, 0);
        const int next = std::min(trace + 1, lastTrace);
        // On the first and last trace the difference spans one trace instead of two, and the loop
        // then leaves out the first and last sample, which keep their 0.
        const int corners = next - previous == 1 ? 1 : 0;
        for (int sample = corners; sample <= lastSample - corners; ++sample) {
            const int above = std::max(sample - 1, 0);
            const int below = std::min(sample + 1, lastSample);
            gradient.Across[trace][sample] =
                (section[next][sample] - section[previous][sample]) / static_cast<float>(next - previous);
            gradient.Along[trace][sample] =
                (section[trace][below] - section[trace][above]) / static_cast<float>(below - above);
        }
    }
    return gradient;
}

// A gradient (2, 1) gives (4, 2, 1), and so does (-2, -1). Opposite flanks of a layer therefore
// add up when the tensor is averaged, where the gradients themselves would cancel.
TensorField structure_tensor_2d(const GradientField& gradient)
{
    TensorField tensor = zero_tensor(gradient.Across);
    vec_multiply(gradient.Across, gradient.Across, tensor.Across);
    vec_multiply(gradient.Across, gradient.Along, tensor.Mixed);
    vec_multiply(gradient.Along, gradient.Along, tensor.Along);
    return tensor;
}

TensorField tensor_smooth_2d(float scale, const TensorField& tensor)
{
    TensorField smoothed = zero_tensor(tensor.Across);
    for (const auto component : {&TensorField::Across, &TensorField::Mixed, &TensorField::Along})
        gaussian_smooth(scale, tensor.*component, smoothed.*component);
    return smoothed;
}

Field tensor_alignment_2d(const TensorField& tensor, const TensorField& smoothed, bool useAlignment)
{
    constexpr double leastStrength = 1e-6;
    Field weights = zeros_like(tensor.Across);
    if (!useAlignment) {
        weights.fill(1);
        return weights;
    }
    for (std::size_t point = 0; point < weights.size(); ++point) {
        const Tensor local = tensor_at(tensor, point);
        const Tensor regional = tensor_at(smoothed, point);
        const double strength = (local.Across + local.Along) * (regional.Across + regional.Along);
        // The trace of the product of the two tensors. If both are (4, 2, 1), overlap and strength
        // are 25 and the weight is 1; gradients at right angles give 0.
        const double overlap =
            local.Across * regional.Across + 2 * local.Mixed * regional.Mixed + local.Along * regional.Along;
        // Weaker points keep weight 0 and are not smoothed. The limit is absolute while the
        // strength goes with the fourth power of the amplitude: gradients of 0.01 give about 1e-8
        // and fall below it.
        if (strength > leastStrength)
            weights.data()[point] = static_cast<float>(overlap / strength);
    }
    return weights;
}

TensorField orientation_tensor_2d(const TensorField& smoothed)
{
    TensorField diffusion = zero_tensor(smoothed.Across);
    for (std::size_t point = 0; point < smoothed.Across.size(); ++point) {
        const auto [across, along] = dominant_direction(tensor_at(smoothed, point));
        // The projector onto the direction at right angles to the dominant gradient (across,
        // along). A zero direction gives a zero tensor, which stops the diffusion at that point.
        diffusion.Across.data()[point] = static_cast<float>(along * along);
        diffusion.Mixed.data()[point] = static_cast<float>(-across * along);
        diffusion.Along.data()[point] = static_cast<float>(across * across);
    }
    return diffusion;
}

void diffusion_update_2d(float timeStep, const TensorField& diffusion, MatrixView<const float> weights,
                         MatrixView<float> section)
{
    // A longer step in one would let the finest patterns grow at every iteration, without bound.
    const int steps = std::max(1, static_cast<int>(std::ceil(timeStep / StableTimeStep)));
    const float each = timeStep / static_cast<float>(steps);
    Field before = zeros_like(section);
    for (int step = 0; step < steps; ++step) {
        // The neighbours are read from this copy. Read from the section, some would already hold
        // values of the current step, and the result would depend on the loop order.
        std::ranges::copy(section.flat(), before.begin());
        // The outermost traces and samples are left out since they lack neighbours. A section with
        // fewer than three of either stays as it is.
        for (int trace = 1; trace + 1 < section.rows(); ++trace) {
            for (int sample = 1; sample + 1 < section.columns(); ++sample) {
                const auto around = [&](const Field& field) {
                    return Around{&field[trace][sample], section.columns()};
                };
                section[trace][sample] += each * weights[trace][sample] *
                                          inflow(around(before), around(diffusion.Across),
                                                 around(diffusion.Mixed), around(diffusion.Along));
            }
        }
    }
}

} // namespace numerics
