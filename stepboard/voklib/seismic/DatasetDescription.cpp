/*
 * Decides which header ranges a description gives out.
 */
#include "voklib/seismic/DatasetDescription.h"

HeaderRange DatasetDescription::ServedRange(TraceHeaderKey key) const
{
    switch (key) {
    case TraceHeaderKey::None:
    case TraceHeaderKey::TraceNumber:
    case TraceHeaderKey::TraceType:
    case TraceHeaderKey::WeatheringDepth:
    case TraceHeaderKey::MonitorElevation:
    case TraceHeaderKey::PickTime: return {};
    // The key is checked before it indexes Ranges; unknown and original station keys get a default
    // range.
    default: return IsKnownKey(key) && !IsOriginalStationKey(key) ? Ranges[key] : HeaderRange{};
    }
}
