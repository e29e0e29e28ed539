// The channels of a towed streamer: its near-offset channel and, one increment apart, the channels of the
// groups that follow it away from the source.
#pragma once

#include <functional>

class ParameterTable;
class SeismicData;
class SeismicRecord;
class SeismicTrace;
class VokConsole;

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

/// The members behind the rows of a streamer's groups and channels, which both marine steps give.
struct StreamerRows
{
    float& GroupInterval;
    int& NearOffsetChannel;
    int& ChannelIncrement;
    int& NumberOfChannels;
};
void DescribeStreamer(ParameterTable& table, const StreamerRows& rows);

/// A 2-D line of CMPs half a group apart, which the traces that a marine step gives out make up.
void DescribeStreamerOutput(SeismicData& output, float groupInterval);

/// Adds to `output` each trace of `input` whose channel the streamer has, placed by `place`. The console
/// hears of each channel that is removed, and of a record that is left without a trace.
void TakeStreamerTraces(const StreamerChannels& channels, const SeismicRecord& input, SeismicRecord& output,
                        VokConsole& console, const std::function<void(SeismicTrace&)>& place);
