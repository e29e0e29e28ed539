// A Butterworth filter that runs across the traces of a record, at every frequency on its own, with its
// half-power point at one dip. It is a cascade of first-order sections.
#pragma once

#include "numerics/Butterworth.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <span>

class DipCascade
{
public:
    DipCascade() = default;
    /// `dip` is in samples per trace and `length` is that of the transform. From the frequency at which the
    /// dip is aliased, a high-pass passes everything and a low-pass nothing.
    DipCascade(numerics::FilterPass pass, float dip, int poles, int length);

    /// Before the first trace of a pass.
    void Reset();
    /// Filters the next trace's spectrum in place.
    void Advance(std::span<numerics::complex> spectrum);

private:
    struct Section
    {
        numerics::complex Feedback, InputGain;
        numerics::complex LastInput, LastOutput;
    };

    int m_poles = 0;
    float m_lastInputSign = 1;
    numerics::WorkArray<Section, 2> m_sections; ///< By pole and frequency.
};
