// Smoothing of a section along its structure. A section is u[trace][sample], and all the fields of one
// call have its shape. Scales are in samples.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/WorkArray.h"

namespace numerics {

/// One iteration, in place; the edges keep their values. The gradients are taken at `gradientScale` and
/// their direction is averaged at `structureScale`. `useAlignment` slows the smoothing across faults.
void diffusion_filter_2d(MatrixView<float> section, float gradientScale, float structureScale, float timeStep,
                         bool useAlignment);

// Its stages.

using Field = WorkArray<float, 2>;

struct GradientField
{
    Field Across; ///< from trace to trace
    Field Along;  ///< from sample to sample
};

/// A symmetric 2 by 2 tensor at each point.
struct TensorField
{
    Field Across;
    Field Mixed;
    Field Along;
};

/// Central differences, one-sided at the edges and 0 at the four corners.
GradientField gradient_2d(MatrixView<const float> section);
TensorField structure_tensor_2d(const GradientField& gradient);
TensorField tensor_smooth_2d(float scale, const TensorField& tensor);
/// How well the two tensors agree, from 0 to 1, and 0 where they vanish. Without `useAlignment`, 1.
Field tensor_alignment_2d(const TensorField& tensor, const TensorField& smoothed, bool useAlignment);
/// The projector onto the direction along the structure; 0 where no direction stands out.
TensorField orientation_tensor_2d(const TensorField& smoothed);
/// The longest explicit step that keeps every pattern of the section from growing: the stencil's largest
/// eigenvalue, for a tensor of a unit along the structure and weights of at most 1, is 4.
inline constexpr float StableTimeStep = 0.5F;
/// One explicit step of `timeStep`, taken in as many equal steps of at most `StableTimeStep` as it needs,
/// on the one tensor and weights.
void diffusion_update_2d(float timeStep, const TensorField& diffusion, MatrixView<const float> weights,
                         MatrixView<float> section);

} // namespace numerics
