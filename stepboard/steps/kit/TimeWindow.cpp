/*
 * Turns times or sample counts into windows clamped to the trace, and finds where a hyperbola
 * arrives.
 */
#include "steps/kit/TimeWindow.h"

#include "steps/kit/Units.h"

#include <algorithm>
#include <cstdint>

namespace {

// Clamping the end to the clamped start makes a reversed window empty instead of negative in
// length. The 64-bit arguments let a caller add start and length without overflow.
TimeWindow Cut(std::int64_t start, std::int64_t end, int samplesPerTrace)
{
    start = std::clamp<std::int64_t>(start, 0, samplesPerTrace);
    end = std::clamp<std::int64_t>(end, start, samplesPerTrace);
    return {static_cast<int>(start), static_cast<int>(end - start)};
}

} // namespace

TimeWindow TimeWindow::Between(float startTime, float stopTime, float sampleInterval, int samplesPerTrace)
{
    return Cut(SamplesIn(startTime, sampleInterval), SamplesIn(stopTime, sampleInterval), samplesPerTrace);
}

TimeWindow TimeWindow::CutToTrace(int start, int length, int samplesPerTrace)
{
    return Cut(start, std::int64_t{start} + length, samplesPerTrace);
}

TimeWindow TimeWindow::MovedIntoTrace(int start, int length, int samplesPerTrace)
{
    // The length is cut first, so the upper bound for the start cannot be negative: start 90 and
    // length 30 in 100 samples give start 70.
    length = std::clamp(length, 0, samplesPerTrace);
    return {std::clamp(start, 0, samplesPerTrace - length), length};
}

int HyperbolicMoveoutSample(int zeroOffsetSample, float offset, float velocity, float sampleInterval)
{
    const auto vertical = static_cast<float>(zeroOffsetSample);
    // Both legs are in samples: offset 2400 at velocity 1500 and 4 ms gives 400, which with a
    // vertical of 300 arrives at 500.
    const float horizontal = offset * 1000 / (sampleInterval * velocity);
    return numerics::truncate_to(std::sqrt(vertical * vertical + horizontal * horizontal));
}
