// The time table of converted-wave (P down, S up) moveout: for each output sample, the fractional input
// sample that it comes from. A PS time t at zero offset belongs to the conversion depth z = Vp·t/(1 + gamma),
// with Vp the RMS velocity at the P-P time 2t/(1 + gamma) and gamma = Vp/Vs. The conversion point is found
// by fixed-point iteration, and the time is that of the two straight legs through it. Times are those of
// the trace's own axis: output sample i stands at the trace's delay plus i intervals.
#pragma once

#include "numerics/Moveout.h"

#include <span>
#include <vector>

class ConvertedWaveTimes
{
public:
    ConvertedWaveTimes() = default;
    /// For traces of `sampleCount` samples whose first stands at `startMs`.
    ConvertedWaveTimes(int sampleCount, float intervalMs, numerics::MoveoutInterpolation interpolation,
                       float startMs = 0);

    /// For a trace whose first sample stands at `startMs`: true when that differs from the table's start,
    /// which then moves there and needs its velocities and gammas set again.
    bool Restart(float startMs);

    /// How many P velocities SetVelocities takes: from 0 ms, at the traces' interval, through twice the
    /// last output time, which no P-P time passes, whatever the gamma.
    int VelocitySamples() const { return m_velocitySamples; }
    /// RMS P velocities by P-P time, from 0 ms at the traces' interval.
    void SetVelocities(std::span<const float> velocities);
    /// Gamma by output sample.
    void SetGammas(std::span<const float> gammas);
    void SetGamma(float gamma);

    /// Where the P velocity is 0 or not known, and at PS times before 0 ms, the position is that of 0 ms
    /// or one before the trace, which takes no sample.
    std::span<const float> Times(float offset);
    /// The positions of the last Times, counted from 0 ms: the same at a time whichever trace's sample
    /// stands there, so that a rule on the steps between them (the stretch mute) does not move with the
    /// trace's start.
    std::span<const float> TimesFromZero() const { return m_fromZero; }

private:
    void PrepareDepths();

    numerics::MoveoutInterpolation m_interpolation = numerics::MoveoutInterpolation::Quadratic;
    float m_intervalMs = 0;
    float m_interval = 0;     ///< Seconds.
    float m_startMs = 0;      ///< Of the first output sample.
    float m_startSamples = 0; ///< The position of the first output sample, from 0 ms.
    float m_undefined = 0;    ///< The position that stands for no time.
    int m_velocitySamples = 0;
    bool m_prepared = false;
    std::vector<float> m_velocities;  ///< From 0 ms, with zeros after the last.
    std::vector<float> m_positions;   ///< On the velocities' axis, of each output sample's P-P time.
    std::vector<float> m_pVelocities; ///< At the P-P time of each output sample, and zeros after.
    std::vector<float> m_gammas;
    std::vector<float> m_squaredDepths;
    std::vector<float> m_conversionPoints;
    std::vector<float> m_table;
    std::vector<float> m_fromZero;
};

/// How far the conversion point of a PS reflection at `psTime` (seconds) lies from the midpoint, towards
/// the receiver, for a P velocity and a gamma that hold from the surface to the conversion depth. The
/// closed form of the quartic that Snell's law gives; not finite at zero offset or for a gamma of 1.
double ConversionDistance(double halfOffset, double psTime, double pVelocity, double gamma);
