// What the two PSPI migrations share of their input of frequency slices and their output of the image.
#pragma once

#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <optional>

/// The keys that the image's records add to the dataset.
inline void DeclarePspiImageKeys(TraceHeaderKeyMap& keys)
{
    keys.DeclareAddedKey(TraceHeaderKey::SliceNumber);
    keys.DeclareAddedKey(TraceHeaderKey::CmpLine);
    keys.DeclareAddedKey(TraceHeaderKey::CmpLocation);
}

/// The frequency of slice `slice` (from 1) of slices `step` apart from `first`, or nothing where the
/// slice lies outside them.
inline std::optional<float> PspiSliceFrequency(int slice, float first, float step, float last)
{
    const float frequency = first + static_cast<float>(slice - 1) * step;
    if (slice < 1 || frequency > last + step / 2)
        return std::nullopt;
    return frequency;
}
