// Containers whose elements count up in storage order: `ramp` of floats, `dramp` of doubles, `iramp` of
// ints. No argument is a container, so callers write kaj::ramp.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJmat3.h"
#include "voklib/containers/KAJvec.h"

namespace kaj {

/// 0, 1, 2 ...
KAJvec<float> ramp(int count);
KAJvec<double> dramp(int count);
ivec iramp(int count);

KAJmat<float> ramp(int rows, int cols);
KAJmat<double> dramp(int rows, int cols);
KAJmat<int> iramp(int rows, int cols);

KAJmat3<float> ramp(int slices, int rows, int cols);
KAJmat3<double> dramp(int slices, int rows, int cols);
KAJmat3<int> iramp(int slices, int rows, int cols);

/// Element i is i * step + first. Give reals: three ints are the shape of a three-dimensional array.
KAJvec<float> ramp(int count, float first, float step);
void ramp(int count, float first, float step, KAJvec<float>& out);
void dramp(int count, double first, double step, KAJvec<double>& out);

} // namespace kaj
