// The channels of a towed streamer: its near-offset channel and, one increment apart, the channels of the
// groups that follow it away from the source.
#pragma once

struct StreamerChannels
{
    int Near = 1;
    int Increment = 1; ///< Not 0; negative where channels count towards the source.
    int Count = 1;

    /// Whether the streamer has `channel`: a whole number of increments from the near channel, and no
    /// farther than its last group.
    bool Has(int channel) const
    {
        const long long fromNear = static_cast<long long>(channel) - Near;
        if (Increment == 0 || fromNear % Increment != 0)
            return false;
        const long long group = fromNear / Increment;
        return group >= 0 && group < Count;
    }
};
