/*
 * The constructor computes the coefficients for each pole and frequency bin; Advance then takes
 * one spectrum per trace through all poles in turn. Sections remember the previous trace, so
 * traces must come in spatial order, with Reset between passes.
 */
#include "steps/filter/DipCascade.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using numerics::complex;
using numerics::FilterPass;
using std::numbers::pi;

// The bilinear transform of the analogue poles, at the prewarped wavenumber of the dip.
DipCascade::DipCascade(FilterPass pass, float dip, int poles, int length)
    : m_poles(poles), m_lastInputSign(pass == FilterPass::High ? -1 : 1), m_sections(length / 2 + 1, poles)
{
    const double slope = std::abs(dip);
    const int lastBin = length / 2;
    // For dip 2 and length 64 this is min(31, 32 / 2) = 16, where the tangent's angle would reach
    // pi/2. From that bin on corner is 0, which makes Feedback 1 and InputGain 1 or 0.
    const int firstAliased = slope > 0 ? std::min(lastBin - 1, numerics::truncate_to(lastBin / slope)) : 0;

    for (int pole = 0; pole < poles; ++pole) {
        const double angle = (2.0 * pole + 1) * pi / (2.0 * poles);
        for (int bin = 0; bin <= lastBin; ++bin) {
            const double corner = bin < firstAliased ? 2 * std::abs(std::tan(bin * pi * slope / length)) : 0;
            const numerics::dcomplex root(corner * std::sin(angle), corner * std::cos(angle));
            m_sections[pole][bin].Feedback = complex((2.0 - root) / (2.0 + root));
            m_sections[pole][bin].InputGain = complex((pass == FilterPass::High ? 2.0 : root) / (2.0 + root));
        }
    }
}

void DipCascade::Reset()
{
    // Clears only the memory; the coefficients stay valid for the next pass.
    for (Section& section : m_sections)
        section.LastInput = section.LastOutput = 0;
}

void DipCascade::Advance(std::span<complex> spectrum)
{
    for (int pole = 0; pole < m_poles; ++pole) {
        for (auto value = spectrum.begin(); Section & section : m_sections[pole]) {
            // Saves this trace's input before the output overwrites it in the spectrum, where the
            // next pole reads it.
            const complex input = *value + m_lastInputSign * std::exchange(section.LastInput, *value);
            *value++ = section.LastOutput = section.InputGain * input + section.Feedback * section.LastOutput;
        }
    }
}
