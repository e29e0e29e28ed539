// The gain curve of a frequency band with cosine flanks.
#pragma once

#include <span>

/// Hertz. A corner below the one before it counts as that one.
struct BandCorners
{
    double LowCut, LowPass, HighPass, HighCut;
};

/// Fills the gains of bins `binSpacing` hertz apart. They rise as 1 - cos from the low cut to the low pass
/// and fall as cos from the high pass to the high cut, so bands that share a flank add up to 1 on it.
void FillBandGains(std::span<float> gains, const BandCorners& corners, float binSpacing);
