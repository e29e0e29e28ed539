// Whether a mute card is keyed like the data that it is to mute.
#pragma once

#include "voklib/cards/KajCardData.h"

inline constexpr const char* PrimaryKeysDiffer =
    "Seismic primary sort key and mute primary sort keys do not match. Reset and rerun";
inline constexpr const char* SecondaryKeysDiffer =
    "Seismic secondary sort key and mute seconday sort keys do not match. Reset and rerun";

/// Whether the secondary keys agree. Where one is the CMP and the other its location, the card takes the
/// data's.
inline bool MatchSecondaryKey(KajCardData& card, const DataSortKeys& dataKeys)
{
    if (DataSortKeys keys = card.SortKeys();
        IsCmpLocationKey(keys.Secondary) && IsCmpLocationKey(dataKeys.Secondary)) {
        keys.Secondary = dataKeys.Secondary;
        card.SetSortKeys(keys);
    }
    return card.SortKeys().Secondary == dataKeys.Secondary;
}
