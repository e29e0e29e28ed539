/*
 * Holds what streamer geometry steps share: the parameter rows of the streamer, the description of
 * the output, and the copying of a record's traces. The copying keeps the channels that the
 * streamer has and leaves the position of each kept trace to the caller's place function.
 */
#include "steps/geometry/StreamerChannels.h"

#include "engine/ParameterTable.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

void DescribeStreamer(ParameterTable& table, const StreamerRows& rows)
{
    table.Add("GroupInterval", rows.GroupInterval, "distance between adjacent receiver groups")
        .Above(0)
        .AtMost(10000);
    table.Add("NearOffsetChannel", rows.NearOffsetChannel, "channel of the near-offset group");
    // A negative increment is accepted, for a streamer whose channel numbers fall with distance
    // from the source.
    table
        .Add("ChannelIncrement", rows.ChannelIncrement,
             "change of channel from one group to the next one away from the source")
        .NotZero();
    // Without a channel the streamer would reach back behind its near-offset channel.
    table.Add("NumberOfChannels", rows.NumberOfChannels, "channels of the streamer").Count().AtLeast(1);
}

void DescribeStreamerOutput(SeismicData& output, float groupInterval)
{
    output.GroupInterval = groupInterval;
    // Midpoints are half a group apart: groups at 12.5 give CMPs at 6.25.
    output.CmpInterval = groupInterval * 0.5F;
    output.Dimension = 2;
    output.GeometryAssigned = true;
}

void TakeStreamerTraces(const StreamerChannels& channels, const SeismicRecord& input, SeismicRecord& output,
                        VokConsole& console, const std::function<void(SeismicTrace&)>& place)
{
    int lastFieldFile = 0;
    for (const SeismicTrace& trace : input) {
        lastFieldFile = trace.Header.FieldFile;
        const int channel = trace.Header.Channel;
        // A channel outside the streamer is reported and its trace is not copied, so the output
        // can hold fewer traces than the input.
        if (!channels.Has(channel)) {
            console.Message(QString("Channel %1 not defined by geometry.  Channel %2 has been removed")
                                .arg(channel)
                                .arg(channel),
                            Qt::black);
            continue;
        }
        // The input is const, so place is given the trace that AddTrace returns for the output.
        place(output.AddTrace(trace));
    }
    // An input without traces comes here as well, and is then reported as field file 0.
    if (output.IsEmpty()) {
        console.Message("\n*********************************************************************", Qt::red);
        console.Message(
            QString("\tField File  %1 -  All traces in record have been flagged as dead due to geometry")
                .arg(lastFieldFile),
            Qt::red);
        console.Message("*********************************************************************\n", Qt::red);
    }
}
