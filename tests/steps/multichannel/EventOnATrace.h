// What a filter leaves of an event on one trace, each measure named as the pages name it.
#pragma once

#include "numerics/Pfa.h"
#include "numerics/Phase.h"

#include <cmath>
#include <cstddef>
#include <vector>

/// Of a trace of `interval` ms from 0 ms that held an event of peak 1 at `eventTime` ms: the largest
/// magnitude and the time at which it lies, the sample at the event's time, and the envelope's peak.
struct EventOnATrace
{
    double Largest = 0;
    double LargestAt = 0;
    double AtEvent = 0;
    double EnvelopePeak = 0;
};

inline EventOnATrace MeasureEvent(const std::vector<double>& samples, double interval, double eventTime)
{
    EventOnATrace event;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > event.Largest) {
            event.Largest = std::abs(samples[i]);
            event.LargestAt = static_cast<double>(i) * interval;
        }
    event.AtEvent = samples[static_cast<std::size_t>(std::lround(eventTime / interval))];
    std::vector<numerics::complex> analytic(
        static_cast<std::size_t>(numerics::pfa_valid_length_even(static_cast<int>(samples.size()))));
    for (std::size_t i = 0; i < samples.size(); ++i)
        analytic[i] = static_cast<float>(samples[i]);
    numerics::analytic_signal(analytic);
    for (std::size_t i = 0; i < samples.size(); ++i)
        event.EnvelopePeak = std::max(event.EnvelopePeak, static_cast<double>(std::abs(analytic[i])));
    return event;
}
