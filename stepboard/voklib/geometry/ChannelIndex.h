// Finds the first relation record that has a given key and whose channel range holds a given channel. It
// takes logarithmic time, however many records share the key and however their ranges overlap.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

class ChannelIndex
{
public:
    ChannelIndex() = default;

    /// Over records with a `FromChannel` and a `ToChannel`.
    template <class Record>
    ChannelIndex(const std::vector<Record>& records, int Record::*key)
    {
        std::vector<Stretch> ranges;
        ranges.reserve(records.size());
        for (const Record& record : records)
            ranges.push_back(
                {record.*key, record.FromChannel, record.ToChannel, static_cast<int>(ranges.size())});
        Build(std::move(ranges));
    }

    /// The record's place in the list.
    std::optional<int> Find(int key, int channel) const;

private:
    /// Channels of one key that lead to one record.
    struct Stretch
    {
        int Key;
        int FromChannel;
        int ToChannel;
        int Record;

        std::pair<int, int> Start() const { return {Key, FromChannel}; }
    };

    void Build(std::vector<Stretch> ranges);
    void AddStretchesOfOneKey(std::span<const Stretch> ranges);

    /// In order, and without overlaps.
    std::vector<Stretch> m_stretches;
};
