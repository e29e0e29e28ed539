// Moveout with less stretch: every scale of a trace's continuous wavelet transform is moved by itself, and
// the way back filters out what has left its band. The gain is not 1.
#pragma once

#include "numerics/Moveout.h"
#include "numerics/WorkArray.h"
#include "voklib/kernels/Wavelets.h"

class WaveletMoveout
{
public:
    /// The trace must not be longer than the longest prime-factor transform.
    WaveletMoveout(int sampleCount, float sampleInterval, numerics::MoveoutInterpolation interpolation);

    /// `samples`, `times` and `moved` reach over Length: the trace with zeros beside it, which move by the
    /// moveout of their times as the trace's own samples do.
    void Apply(std::span<const float> samples, std::span<const float> times, std::span<float> moved);
    /// Of the transform: of the trace and as many zeros again, as far as the longest transform allows.
    int Length() const { return m_length; }

private:
    void MoveScale(std::span<numerics::complex> coefficients);

    kaj::WaveletScales m_scales;
    numerics::MoveoutInterpolation m_interpolation;
    int m_length;          ///< Of the transform, and of all the arrays.
    int m_traceLength = 0; ///< Of the last trace moved.
    float m_gain;
    numerics::WorkArray<numerics::complex> m_reversed;
    numerics::WorkArray<numerics::complex, 2> m_coefficients;
    numerics::WorkArray<float> m_times, m_rebuilt;
    numerics::WorkArray<float, 2> m_parts, m_movedParts; ///< Real and imaginary.
};
