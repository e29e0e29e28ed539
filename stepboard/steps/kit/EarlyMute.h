// A filter smears energy into the zone that an early mute had cleared. This clears it again.
#pragma once

#include "numerics/Tapers.h"
#include "voklib/seismic/TraceHeaderValues.h"

#include <span>

/// Mutes down to the header's early-mute sample, if that lies inside the trace.
inline void RestoreEarlyMute(std::span<float> samples, const TraceHeaderValues& header)
{
    constexpr int taperSamples = 12;
    if (const int mute = header.EarlyMuteTime; mute > 0 && mute < std::ssize(samples))
        numerics::taper_trace(samples, numerics::WindowShape::Hanning, taperSamples, 0, mute, samples);
}
