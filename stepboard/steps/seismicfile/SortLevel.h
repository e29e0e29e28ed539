// One of the four levels of the order in which a dataset is read, with the values that are wanted of it.
#pragma once

#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/RangeLimit.h"

#include <array>

/// As they stand in the names of parameters and controls.
inline constexpr std::array<const char*, SortLevelCount> SortLevelNames{"Primary", "Secondary", "Tertiary",
                                                                        "Quaternary"};

struct SortLevel
{
    TraceHeaderKey Key = TraceHeaderKey::None;
    bool Limited = false;
    float Minimum = 0;
    float Maximum = 0;
    int Interval = 1;
    int GroupSize = 1;

    RangeLimit Limit() const { return {Limited, Minimum, Maximum, Interval, GroupSize}; }
};
