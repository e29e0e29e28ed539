// Places the receiver groups of a towed streamer behind sources whose positions and heading the trace
// headers hold already: the streamer trails opposite to the trace's azimuth.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/geometry/StreamerChannels.h"

class SbSimpleMarineStreamer : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float SourceInterval = 25;
    float NearOffset = 12.5;
    float GroupInterval = 6.25;
    int NearOffsetChannel = 1;
    int ChannelIncrement = 1; ///< From one group to the next one away from the source; may be negative.
    int NumberOfChannels = 96;

    SbSimpleMarineStreamer();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void PlaceTrace(TraceHeaderValues& header) const;

    StreamerChannels m_channels;
};
