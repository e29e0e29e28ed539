// The least-squares straight line through points.
#pragma once

#include "voklib/containers/KAJvec.h"

namespace kaj {

/// Fits y = slope * x + intercept, in double and about the means, so that large coordinates lose nothing.
/// False, with the results untouched, if the x are all equal or not all finite.
bool linfit(const KAJvec<float>& x, const KAJvec<float>& y, double& slope, double& intercept);
bool linfit(const KAJvec<float>& x, const KAJvec<float>& y, float& slope, float& intercept);

} // namespace kaj
