// What the statics steps share among themselves.
#pragma once

#include "numerics/CheckedConversion.h"

#include <cmath>

/// For a card that a step writes, when the folder of its file is missing. "%1" is the card step's name.
inline constexpr const char* NoDirectory = "Output directory for %1 does not exist.  Correct and resubmit.";

/// How far from a crooked line's definition a position may lie.
inline constexpr float LargestDistanceFromLine = 100000;

/// The cell of a grid line or location, counted from the first: rounded down, so that positions before the
/// first keep cells of their own.
inline int CellOf(double fromFirst) { return numerics::truncate_to(std::floor(fromFirst)); }

/// The sample nearest to a time, ms.
inline int RoundedSamples(float milliseconds, float interval)
{
    return numerics::truncate_to(milliseconds / interval + 0.5F);
}
