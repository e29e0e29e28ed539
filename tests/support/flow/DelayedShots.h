// The same shots recorded at three delays, with every event at the same trace time, and the comparison of
// what a step makes of them at the times where the samples stand. A step that reads its times on the
// trace's own axis gives the same samples at the same times whatever the delay.
//
// Four shots of 24 channels, 4 ms, 2 s: reflections at 700, 1000 and 1500 ms with moveout at 2000 m/s, a
// linear first arrival and a spike at 1800 ms. All that is not 0 lies from 520 to 1800 ms, which every
// delay of the three (0, +500 and -100 ms) holds, so each sees the same events and only zeros besides.
#pragma once

#include "support/flow/TestData.h"

#include <string>
#include <vector>

struct DelayedShots
{
    static constexpr int Shots = 4;
    static constexpr int Channels = 24;
    static constexpr int Samples = 500;
    static constexpr float SampleInterval = 4;
    static constexpr double NearOffset = 100; ///< Metres, of channel 1.
    static constexpr double ChannelInterval = 50;
    static constexpr double SpikeTime = 1800;

    /// Every trace's first sample at `delay` ms.
    static TestData At(float delay);
    /// The time of the first arrival at this offset, and of each reflection.
    static double FirstArrivalTime(double offset);
    static std::vector<double> ReflectionTimes(double offset);
};

/// The same records recorded from `delay` ms later (or earlier, below 0), as many samples long: the same
/// events at the same trace times, a later start dropping the leading samples and holding 0 past the old
/// end, an earlier one preceded by zeros. The delay is a whole number of samples.
TestData RecordedFrom(TestData data, float delay);

/// What two outputs are held equal in.
struct AxisJudgement
{
    /// The span compared, on the outputs' own axes: every output trace must hold it.
    double From = 500;
    double To = 1896;
    /// The largest difference of a sample, as a share of the largest magnitude in the reference's span.
    double Tolerance = 1e-4;
    /// Where not 0, the largest magnitude, as a share of the same peak, where the reference holds nothing
    /// (below a thousandth of its peak) within 20 ms on the trace and its neighbours.
    double FalseAbove = 0;
    /// Header words that must agree, such as picks, and by how much.
    std::vector<TraceHeaderKey> Keys;
    double KeyTolerance = 1e-3;
};

/// Where `other` differs from `reference` at the same times: the first difference and how many there
/// are, or nothing when they agree. Each output trace's samples stand at its own start time and interval.
std::string DifferencesAtTraceTimes(const TestData& reference, const TestData& other,
                                    const AxisJudgement& judgement = {});
