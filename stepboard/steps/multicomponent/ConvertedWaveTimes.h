// The time table of converted-wave (P down, S up) moveout: for each output sample, the fractional input
// sample that it comes from. A PS time t at zero offset belongs to the conversion depth z = Vp·t/(1 + gamma),
// with Vp the RMS velocity at the P-P time 2t/(1 + gamma) and gamma = Vp/Vs. The conversion point is found
// by fixed-point iteration, and the time is that of the two straight legs through it.
#pragma once

#include "numerics/Moveout.h"

#include <span>
#include <vector>

class ConvertedWaveTimes
{
public:
    ConvertedWaveTimes() = default;
    ConvertedWaveTimes(int sampleCount, float intervalMs, numerics::MoveoutInterpolation interpolation);

    /// RMS P velocities by P-P sample, at the same interval.
    void SetVelocities(std::span<const float> velocities);
    /// Gamma by output sample.
    void SetGammas(std::span<const float> gammas);
    void SetGamma(float gamma);

    /// Where the P velocity is 0 or not known, the time is 0, which takes no sample.
    std::span<const float> Times(float offset);

private:
    void PrepareDepths();

    numerics::MoveoutInterpolation m_interpolation = numerics::MoveoutInterpolation::Quadratic;
    float m_interval = 0; ///< Seconds.
    bool m_prepared = false;
    std::vector<float> m_velocities; ///< With a zero after the last.
    std::vector<float> m_gammas;
    std::vector<float> m_pVelocities; ///< At the conversion depth of each output sample.
    std::vector<float> m_squaredDepths;
    std::vector<float> m_conversionPoints;
    std::vector<float> m_table;
};

/// How far the conversion point of a PS reflection at `psTime` (seconds) lies from the midpoint, towards
/// the receiver, for a P velocity and a gamma that hold from the surface to the conversion depth. The
/// closed form of the quartic that Snell's law gives; not finite at zero offset or for a gamma of 1.
double ConversionDistance(double halfOffset, double psTime, double pVelocity, double gamma);
