// Linear interpolation of a function given at ascending nodes onto the samples 0, 1, 2 ... Without
// nodes, nothing is written.
#pragma once

#include "numerics/Strided.h"

#include <span>

namespace numerics {

/// The first value holds up to the whole part of the first position, and the last from the whole part of
/// the last position on.
void interp_linear(FloatsIn values, FloatsIn positions, FloatsOut samples);
void interp_linear_d(DoublesIn values, FloatsIn positions, DoublesOut samples);
/// Continues the first and last segment instead.
void interp_linear_extrapolate(FloatsIn values, FloatsIn positions, FloatsOut samples);

/// For nodes at whole samples. The end values hold beyond them.
void interp_nodes(std::span<const int> positions, std::span<const float> values, std::span<float> samples);
void interp_nodes_d(std::span<const int> positions, std::span<const double> values,
                    std::span<double> samples);

struct UniformAxis
{
    float Interval = 1;
    float First = 0;
};

/// Inverts a strictly rising function: from y at each point of `xAxis` to x at each point of `yAxis`.
/// Points below and above the range of y get `below` and `above`.
void interp_linear_uniform(UniformAxis xAxis, std::span<const float> y, UniformAxis yAxis, float below,
                           float above, std::span<float> x);

} // namespace numerics
