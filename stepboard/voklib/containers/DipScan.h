// The dip scan and the dip shift of structure-oriented filters. A panel's rows are traces and its columns
// samples; a shift is along the columns, in samples: the neighbour's sample j + s matches the panel's j.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJmat3.h"

namespace kaj {

/// For every element of `a`, the shift from -maxShift to maxShift at which the correlation of `a` with
/// `b` over a window of about 2 halfLength + 1 samples (a Hamming window when tapered) peaks; with
/// `quadratic`, refined by a parabola through the peak and its neighbours, one that lies at an end of the
/// scan moving half a sample outwards. A shift whose normalised correlation is at or below `threshold`
/// (with a threshold of 0 or less: one at the scan's lower end) becomes `fill`.
void diffusion3(const KAJmat<float>& a, const KAJmat<float>& b, int maxShift, int halfLength, float threshold,
                float fill, bool tapered, bool quadratic, KAJmat<float>& shifts);

/// out(i, j) = row i of `b` at column j + shifts(i, j), the position held within the row: the nearest
/// sample, or the three-point interpolation through it and its neighbours.
void diffusion2(const KAJmat<float>& b, const KAJmat<float>& shifts, bool quadratic, KAJmat<float>& out);

/// For each (i, j), the element of the cube at index idx(i, j), held within the cube, along dimension 1,
/// 2 or 3. Empty when idx does not have the shape of the other two dimensions.
KAJmat<float> pick(const KAJmat3<float>& cube, const KAJmat<int>& idx, int& dim);

/// Every row convolved with `window`: centred on the row's length with `same`, else whole.
KAJmat<float> convRows(const KAJmat<float>& m, const KAJvec<float>& window, bool same);

} // namespace kaj
