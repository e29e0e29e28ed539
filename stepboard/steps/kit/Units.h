// Conversions between the user's units, milliseconds and hertz, and samples. Every `sampleInterval` is in
// milliseconds.
#pragma once

#include "numerics/CheckedConversion.h"

#include <QString>

#include <algorithm>
#include <numbers>

/// The whole samples in a time, or the sample at or before it; divided in single precision.
inline int SamplesIn(float milliseconds, float sampleInterval)
{
    return numerics::truncate_to(milliseconds / sampleInterval);
}

/// The sample at or before a time, held to a trace that has at least one.
inline int SampleInTrace(float milliseconds, float sampleInterval, int sampleCount)
{
    return std::clamp(SamplesIn(milliseconds, sampleInterval), 0, sampleCount - 1);
}

inline float NyquistFrequency(float sampleInterval)
{
    return static_cast<float>(1000.0 / (2 * sampleInterval));
}

inline float RadiansPerSample(float hertz, float sampleInterval)
{
    return static_cast<float>(2 * std::numbers::pi * hertz * (sampleInterval / 1000));
}

/// Why a length that must be at least `least`, such as a sample interval of the input, is too short, in
/// the words of the job's other checks; empty when it is not.
inline QString ShorterThan(const QString& name, double value, double least)
{
    return value >= least ? QString()
                          : QString("%1 must be at least %2, not %3").arg(name).arg(least).arg(value);
}
