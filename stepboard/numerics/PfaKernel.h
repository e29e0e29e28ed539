// The engine of the prime-factor transforms. Callers use Pfa.h.
#pragma once

#include "numerics/Complex.h"

#include <cstddef>

namespace numerics {

/// Element e of sequence s is Values[s * SequenceStride + e * ElementStride].
template <class Real>
struct PfaBatch
{
    std::complex<Real>* Values;
    int Length;
    int Sequences = 1;
    std::ptrdiff_t ElementStride = 1;
    std::ptrdiff_t SequenceStride = 0;
};

/// Transforms the sequences side by side, in place.
template <class Real>
void run_pfa_passes(int sign, const PfaBatch<Real>& batch);

} // namespace numerics
