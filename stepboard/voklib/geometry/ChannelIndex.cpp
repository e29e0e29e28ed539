#include "voklib/geometry/ChannelIndex.h"

#include <queue>

#include <algorithm>
#include <cstdint>

void ChannelIndex::Build(std::vector<Stretch> ranges)
{
    std::ranges::stable_sort(ranges, {}, &Stretch::Start);
    for (auto first = ranges.begin(); first != ranges.end();) {
        const auto last =
            std::find_if(first, ranges.end(), [&](const Stretch& range) { return range.Key != first->Key; });
        AddStretchesOfOneKey({first, last});
        first = last;
    }
}

// Sweeps upwards through the channels, keeping the ranges that have begun with the earliest record on top.
void ChannelIndex::AddStretchesOfOneKey(std::span<const Stretch> ranges)
{
    const auto later = [](const Stretch& first, const Stretch& second) {
        return first.Record > second.Record;
    };
    std::priority_queue<Stretch, std::vector<Stretch>, decltype(later)> begun;

    auto next = ranges.begin();
    std::int64_t channel = 0;
    while (next != ranges.end() || !begun.empty()) {
        if (begun.empty())
            channel = next->FromChannel;
        while (next != ranges.end() && next->FromChannel <= channel)
            begun.push(*next++);
        while (!begun.empty() && begun.top().ToChannel < channel)
            begun.pop();
        if (begun.empty())
            continue;

        Stretch stretch = begun.top();
        stretch.FromChannel = static_cast<int>(channel);
        if (next != ranges.end())
            stretch.ToChannel = std::min(stretch.ToChannel, next->FromChannel - 1);
        m_stretches.push_back(stretch);
        channel = std::int64_t{stretch.ToChannel} + 1;
    }
}

std::optional<int> ChannelIndex::Find(int key, int channel) const
{
    const auto after = std::ranges::upper_bound(m_stretches, std::pair(key, channel), {}, &Stretch::Start);
    if (after == m_stretches.begin())
        return std::nullopt;
    const Stretch& stretch = *std::prev(after);
    return stretch.Key == key && channel <= stretch.ToChannel ? std::optional(stretch.Record) : std::nullopt;
}
