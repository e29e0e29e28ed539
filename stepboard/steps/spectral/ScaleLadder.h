// The ladder of wavelet scales that the wavelet steps share: NumberOfOctaves octaves below the mother
// wavelet's frequency, NumberOfTones scales to an octave, of Gaussians GaussianFactor wide.
#pragma once

#include "engine/ParameterTable.h"

#include <cmath>

/// What the mother wavelet's row takes beside a frequency above 0.
inline constexpr const char* MotherBelowNyquistNeeds =
    "at most the input's Nyquist frequency raised by NumberOfOctaves less one octave, so that a scale lies "
    "below the Nyquist frequency";

/// The most harmonics, or sub-harmonics, that the wavelet steps make of a trace. Each costs a transform of
/// every trace; the dialogs offer up to 4, and 16 take a band four octaves and more from its own.
inline constexpr int MostHarmonics = 16;

/// The refusal of a mother wavelet so high that each of NumberOfOctaves octaves below it lies above the
/// Nyquist frequency, `nyquist` Hz.
inline QString NoScaleBelowNyquist(double mother, int octaves, double nyquist)
{
    return QString("MotherWaveletFrequency must be at most %1 Hz, the input's Nyquist frequency of %2 Hz "
                   "raised by NumberOfOctaves %3 less one octave, so that a scale lies below it, not %4")
        .arg(nyquist * std::exp2(octaves - 1), 0, 'g', 7)
        .arg(nyquist, 0, 'g', 7)
        .arg(octaves)
        .arg(mother, 0, 'g', 7);
}

/// The refusal of a ladder whose lowest scale, `lowest` Hz, has a period longer than a transform takes.
inline QString LowestScaleTooLow(double lowest, double mother, int octaves)
{
    return QString("the lowest wavelet frequency is too low for a transform: %1 Hz, NumberOfOctaves %2 below "
                   "MotherWaveletFrequency %3 Hz")
        .arg(lowest, 0, 'g', 7)
        .arg(octaves)
        .arg(mother, 0, 'g', 7);
}

/// The ladder's three rows, in their order in the flow; `gaussianNeeds` says what the width factor needs of
/// the input beside a value above 0, where a step asks more of it.
template <class Step>
void DescribeScaleLadder(ParameterTable& table, Step& step, const char* gaussianNeeds = nullptr)
{
    table.Add("NumberOfOctaves", step.NumberOfOctaves, "octaves of scales below the mother wavelet")
        .Above(0)
        .Needs("one that leaves a scale below the Nyquist frequency of the input");
    table.Add("NumberOfTones", step.NumberOfTones, "scales to an octave").Above(0);
    auto& gaussian = table
                         .Add("GaussianFactor", step.GaussianFactor,
                              "width factor of the wavelet's Gaussian; larger is narrower")
                         .Above(0);
    if (gaussianNeeds)
        gaussian.Needs(gaussianNeeds);
}
