// A small shot record in which traces can be recognised, for the pictures of the tools.
#pragma once

#include "voklib/seismic/SeismicRecord.h"

#include <cmath>
#include <numbers>

/// A direct wave and three reflections of 25 Hz, on channels 25 m apart; 500 samples at 2 ms.
inline SeismicRecord SyntheticShot(int channels)
{
    constexpr float interval = 2;
    const auto ricker = [](double seconds) {
        const double phase = std::pow(std::numbers::pi * 25 * seconds, 2);
        return (1 - 2 * phase) * std::exp(-phase);
    };
    SeismicRecord shot(channels, 500, interval);
    for (int channel = 1; SeismicTrace & trace : shot) {
        const float offset = 25.F * channel;
        trace.Header = {.FieldFile = 101,
                        .Channel = channel++,
                        .ReceiverEasting = 500'000 + offset,
                        .ReceiverElevation = offset / 10 - 15.25F,
                        .Offset = offset,
                        .ElevationScalar = -100};
        for (int index = 0; double& sample : trace.Samples()) {
            const double time = index++ * interval / 1000.0;
            sample = ricker(time - offset / 1600);
            for (const double zeroOffsetTime : {0.3, 0.55, 0.8})
                sample +=
                    0.7 * ricker(time - std::hypot(zeroOffsetTime, offset / (1500 + 1500 * zeroOffsetTime)));
        }
    }
    return shot;
}
