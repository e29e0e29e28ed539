// Edge-preserving diffusion whose fluxes pass through Tukey's biweight: differences beyond a threshold
// do not diffuse.
#pragma once

#include "voklib/containers/KAJmat.h"

#include <functional>

/// d (1 - (d/s)^2)^2 where -s < d < s, and 0 elsewhere, element by element.
kaj::KAJmat<float> TukeyFlux(const kaj::KAJmat<float>& differences, float threshold);

/// Explicit iterations over the four neighbours of every sample but those of the outer rows and columns,
/// on the panel scaled to a largest magnitude of 1. `threshold` and `step` are fractions. `givesUp`, asked
/// before each iteration, ends the work with false, the panel left part-way.
bool TukeyDiffuse(kaj::KAJmat<float>& panel, float threshold, float step, int iterations,
                  const std::function<bool()>& givesUp = {});
