/*
 * Computes receiver and CMP positions, stations and offsets for towed-streamer traces from the
 * source position and azimuth already in each header. InitializeJob sets the channel layout,
 * ProcessRecord passes the traces taken by that layout to PlaceTrace, and FinalizeJob puts
 * matching offset bins into the project's survey. Stations come from the record number and not
 * from the headers, so they depend on how the records are numbered.
 */
#include "steps/geometry/SbSimpleMarineStreamer.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"

#include <cmath>
#include <numbers>

const StepInfo SbSimpleMarineStreamer::Info{
    .Code = 719,
    .Title = "Update Marine Streamer",
    .Help = "GeometrySteps.html#UpdateMarineStreamer",
    .Summary =
        "Places the receivers of a towed streamer behind the sources of the headers, opposite to their "
        "azimuth, and gives traces their stations, CMPs, offsets and offset bins.",
    .WritesFiles = true,
};

namespace {

/// The source station of record 1.
constexpr double FirstSourceStation = 1001;

} // namespace

SbSimpleMarineStreamer::SbSimpleMarineStreamer() : SbProcessingStep(Info) {}

void SbSimpleMarineStreamer::Describe(ParameterTable& table)
{
    table.Add("SourceInterval", SourceInterval, "distance between successive shots").Above(0);
    table.Add("NearOffset", NearOffset, "distance from the source to the near-offset group");
    DescribeStreamer(table, {GroupInterval, NearOffsetChannel, ChannelIncrement, NumberOfChannels});
}

bool SbSimpleMarineStreamer::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_channels = {.Near = NearOffsetChannel, .Increment = ChannelIncrement, .Count = NumberOfChannels};

    SeismicData& output = DescribeOutput();
    DescribeStreamerOutput(output, GroupInterval);
    SetOutputRule(OutputRule::Shaped);
    return true;
}

void SbSimpleMarineStreamer::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation, Cmp, CmpLine, CmpLocation, Offset,
          CmpEasting, CmpNorthing, SourceEasting, SourceNorthing, SourceElevation, ReceiverEasting,
          ReceiverNorthing, ReceiverElevation, GatherIndex, UserDefined6})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

void SbSimpleMarineStreamer::PlaceTrace(TraceHeaderValues& header) const
{
    // Stations are counted in units of the smaller interval, so that neither a shot step nor a
    // group step is shorter than one station.
    const double spacing = std::min(SourceInterval, GroupInterval);
    // With a negative increment both the difference and the divisor are negative towards the far
    // end: near channel 96, increment -1 and channel 90 give group 6. At the defaults channel 5 is
    // group 4, with a nominal offset of 4 * 6.25 + 12.5 = 37.5.
    const int groups = (header.Channel - NearOffsetChannel) / ChannelIncrement;
    const double nominalOffset = static_cast<float>(std::abs(groups)) * GroupInterval + NearOffset;

    // The azimuth is in degrees clockwise from north, hence sine for east and cosine for north.
    // The minus signs put the receiver astern: at azimuth 90 and offset 37.5 it lies 37.5 west of
    // the source.
    const double azimuth = header.Azimuth * std::numbers::pi / 180;
    header.ReceiverEasting = header.SourceEasting - std::sin(azimuth) * nominalOffset;
    header.ReceiverNorthing = header.SourceNorthing - std::cos(azimuth) * nominalOffset;
    header.CmpEasting = (header.ReceiverEasting + header.SourceEasting) * 0.5;
    header.CmpNorthing = (header.ReceiverNorthing + header.SourceNorthing) * 0.5;

    // At the defaults record 3 gets 2 * 25 / 6.25 + 1001 = 1009. A receiver 37.5 behind is 6
    // stations lower, 1003, and the CMP number is the sum of the two, 2012, which avoids half
    // stations.
    const int sourceStation = numerics::truncate_to<int>(
        static_cast<float>(CurrentRecordNumber() - 1) * SourceInterval / spacing + FirstSourceStation);
    const long long receiverStation =
        sourceStation - static_cast<long long>(numerics::truncate_to<int>(nominalOffset / spacing));
    const auto east = static_cast<float>(header.ReceiverEasting - header.SourceEasting);
    const auto north = static_cast<float>(header.ReceiverNorthing - header.SourceNorthing);
    const float offset = std::sqrt(east * east + north * north);

    // The hundredth of a spacing keeps an offset that rounding left just short of a multiple in
    // its own bin: 37.5 gives 37.5625 / 6.25, so 6.
    header.GatherIndex = numerics::truncate_to<int>((std::abs(offset) + 0.01 * spacing) / spacing);
    header.SourceLine = header.ReceiverLine = 1;
    header.CmpLine = 1;
    header.ReceiverLocation = receiverStation;
    header.Cmp = header.CmpLocation = sourceStation + receiverStation;
    header.Offset = offset;
    header.SourceElevation = header.ReceiverElevation = 0;
    // Dead traces get their geometry too, but keep their trace type.
    if (!header.IsDead()) {
        header.TraceType = LiveTraceType;
        header.UserDefined6 = LiveTraceType;
    }
}

bool SbSimpleMarineStreamer::ProcessRecord()
{
    TakeStreamerTraces(m_channels, Input(), Output(), *Console(),
                       [this](SeismicTrace& trace) { PlaceTrace(trace.Header); });
    return true;
}

// The offset bins that the offset binning step offers, in the survey in memory.
void SbSimpleMarineStreamer::FinalizeJob()
{
    // Only the original step of a job that writes products changes the survey, so copies do not
    // repeat it. The bins are unsigned because PlaceTrace writes positive offsets.
    if (IsCopy() || !WritesProducts() || !Project())
        return;
    Project()->ChangeSurvey([this](SurveyRecord& survey) {
        survey.OffsetBinSize = std::min(GroupInterval, SourceInterval);
        survey.SignedOffsetBins = false;
        survey.OffsetBinBoundaryAtZero = true;
    });
}
