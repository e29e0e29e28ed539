// Piecewise cubics through nodes whose abscissae strictly increase.
#pragma once

#include <span>

namespace numerics {

/// A node's value, and the derivatives there of the cubic that runs on to the next node. The last node
/// continues the cubic before it.
struct CubicNode
{
    float Value = 0;
    float FirstDerivative = 0;
    float SecondDerivative = 0;
    float ThirdDerivative = 0;
};

/// The spline, whose second derivative is continuous. Its end slopes are those of the next routine.
void cubic_spline_coefficients(std::span<const float> x, std::span<const float> y,
                               std::span<CubicNode> table);
/// The cubic that is monotone wherever the nodes are (Fritsch and Butland).
void shape_preserving_cubic_coefficients(std::span<const float> x, std::span<const float> y,
                                         std::span<CubicNode> table);

/// The value (`derivative` 0) or a derivative at each position. The end cubics extrapolate.
void cubic_table_eval(int derivative, std::span<const float> x, std::span<const CubicNode> table,
                      std::span<const float> positions, std::span<float> results);

/// The last entry of a rising or falling table that `value` has reached, or 0. A `hint` near the result,
/// such as the previous one, makes the search short.
int table_locate(std::span<const float> table, float value, int hint = 0);

} // namespace numerics
