// Least-squares fit of a polynomial, built from polynomials that are orthogonal over the abscissae:
// p[0] = 1 and p[j+1] = (x - alpha[j]) p[j] - beta[j] p[j-1]. The coefficients of a fit of n terms are
// 3 n values: every alpha, every beta, and the weight of every p.
#pragma once

#include <span>

namespace numerics {

/// `residuals` gets y minus the fit. Terms that the points cannot determine get the weight 0.
void orthopoly_fit(std::span<const float> x, std::span<const float> y, std::span<float> residuals,
                   std::span<float> coefficients);

double orthopoly_eval(double x, std::span<const float> coefficients);

} // namespace numerics
