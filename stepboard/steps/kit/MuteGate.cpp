#include "steps/kit/MuteGate.h"

#include <algorithm>
#include <numbers>

namespace {

// The length is the user's and may be anything. The weights beyond the table are computed when needed.
constexpr int LongestTable = 4096;

} // namespace

MuteGate::MuteGate(numerics::WindowShape shape, int length, RampEnd rampEnd)
    : m_shape(shape), m_length(std::max(length, 0)), m_rampEnd(rampEnd)
{
    if (m_length == 0)
        return;
    for (int distance = 0; distance <= std::min(m_length, LongestTable); ++distance)
        m_weights.push_back(Weight(distance, m_length));
}

double MuteGate::Weight(int distance, int rampLength) const
{
    if (rampLength == m_length && distance < std::ssize(m_weights))
        return m_weights[distance];
    return numerics::window_value(m_shape, std::numbers::pi * distance / rampLength);
}

template <class Sample>
void MuteGate::Mute(std::span<Sample> samples, int top, int bottom, std::optional<int> rampRoomStart) const
{
    const int count = static_cast<int>(samples.size());
    top = std::clamp(top, 0, count);
    bottom = std::clamp(bottom, top, count);

    const int room = rampRoomStart ? std::max(bottom - *rampRoomStart, 0) : bottom - top;
    const int rampLength = std::min(m_length, room);
    // A mute from 0 ms keeps its ramp wherever the zone ends inside the trace: the ramp lies before the
    // zone's end, and how much of the trace follows it does not change how the mute rises.
    const int riseLength = bottom < (rampRoomStart ? count : count - rampLength) ? rampLength : 0;
    // A ramp fitted to room before the trace may begin before the trace.
    const int riseStart = riseLength > 0 ? bottom + 1 - riseLength : bottom;
    const int zerosEnd = std::max(riseStart, top);
    const int zerosStart = top > rampLength ? std::min(top + rampLength, zerosEnd) : top;

    for (int sample = top; sample < zerosStart; ++sample)
        samples[sample] *= static_cast<Sample>(Weight(sample - top, m_length));
    std::fill(samples.begin() + zerosStart, samples.begin() + zerosEnd, Sample{0});
    const int fullWeightAt = m_rampEnd == RampEnd::AtBottom ? bottom : bottom + 1;
    for (int sample = zerosEnd; sample < riseStart + riseLength; ++sample)
        samples[sample] *= static_cast<Sample>(Weight(fullWeightAt - sample, riseLength));
}

template <class Sample>
void MuteGate::MuteWindow(std::span<Sample> samples, int top, int bottom, int zeroSample) const
{
    if (bottom <= top)
        return;
    // The edges may lie anywhere on the trace's axis, so their distances are taken in 64 bits.
    using Wide = long long;
    const Wide count = std::ssize(samples);
    const auto inTrace = [count](Wide sample) {
        return static_cast<int>(std::clamp(sample, Wide{0}, count));
    };
    const Wide rampLength = std::min(Wide{m_length}, Wide{bottom} - top);
    const Wide fallLength = Wide{top} - zeroSample > rampLength ? rampLength : 0;
    const Wide riseLength = bottom < count - rampLength ? rampLength : 0;
    const Wide riseStart = riseLength > 0 ? Wide{bottom} + 1 - riseLength : bottom;
    const Wide zerosEnd = std::max(riseStart, Wide{top});
    const Wide zerosStart = std::min(top + fallLength, zerosEnd);

    for (int sample = inTrace(top); sample < inTrace(zerosStart); ++sample)
        samples[sample] *= static_cast<Sample>(Weight(static_cast<int>(sample - Wide{top}), m_length));
    std::fill(samples.begin() + inTrace(zerosStart), samples.begin() + inTrace(zerosEnd), Sample{0});
    const Wide fullWeightAt = m_rampEnd == RampEnd::AtBottom ? Wide{bottom} : Wide{bottom} + 1;
    for (int sample = inTrace(zerosEnd); sample < inTrace(riseStart + riseLength); ++sample)
        samples[sample] *= static_cast<Sample>(
            Weight(static_cast<int>(fullWeightAt - sample), static_cast<int>(riseLength)));
}

void MuteGate::ApplyWindow(std::span<float> samples, int top, int bottom, int zeroSample) const
{
    MuteWindow(samples, top, bottom, zeroSample);
}

void MuteGate::ApplyWindow(std::span<double> samples, int top, int bottom, int zeroSample) const
{
    MuteWindow(samples, top, bottom, zeroSample);
}

void MuteGate::Apply(std::span<float> samples, int top, int bottom) const { Mute(samples, top, bottom); }

void MuteGate::Apply(std::span<double> samples, int top, int bottom) const { Mute(samples, top, bottom); }

void MuteGate::Apply(std::span<float> samples, int top, int bottom, int rampRoomStart) const
{
    Mute(samples, top, bottom, rampRoomStart);
}

void MuteGate::Apply(std::span<double> samples, int top, int bottom, int rampRoomStart) const
{
    Mute(samples, top, bottom, rampRoomStart);
}
