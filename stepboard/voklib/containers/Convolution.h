// Direct convolution and running means. Every output sums its own window in float, so its rounding does
// not depend on its neighbours. `out` may be an input.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

namespace kaj {

/// The full convolution, or with `sameSize` its central part of the signal's length.
KAJvec<float> conv(const KAJvec<float>& signal, const KAJvec<float>& kernel, bool sameSize);
void conv(const KAJvec<float>& signal, const KAJvec<float>& kernel, KAJvec<float>& out, bool sameSize);

/// As `conv` along each row. Across the rows the kernel is not reversed, which matters only for one that
/// is not symmetric from top to bottom.
void conv2(const KAJmat<float>& panel, const KAJmat<float>& kernel, KAJmat<float>& out, bool sameSize);

/// The mean of the samples that exist in a window which starts half its length before each sample. A
/// window below 1 counts as 1.
void smooth1(const KAJvec<float>& signal, int window, KAJvec<float>& out);
void smooth2(const KAJmat<float>& panel, int windowRows, int windowColumns, KAJmat<float>& out);

} // namespace kaj
