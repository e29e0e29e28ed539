// Gives the shot records of one towed streamer their 2-D geometry: the source station from the field
// file, the headers, a manual numbering or SPS relation records; the source position from a straight
// sail line, the headers or SPS source points; the receivers behind the source along the streamer. Traces
// of channels that the streamer does not have are left out.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/geometry/CmpLineFit.h"
#include "steps/geometry/SpsRelation.h"
#include "steps/geometry/StreamerChannels.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/geometry/SpsPointCard.h"

class SbSimpleMarineGeom : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int LineNumber = 1;
    int FirstSourceNumber = 1001;
    float NearOffset = 25;
    float SourceInterval = 50;
    float SourceLateral = 0; ///< Perpendicular to the streamer.
    float GroupInterval = 12.5;
    int NearOffsetChannel = 1;
    int ChannelIncrement = 1; ///< From one group to the next one away from the source; may be negative.
    int NumberOfChannels = 96;
    float SourceIncrement = 4;
    float ReceiverIncrement = -1; ///< Kept for the dialog.
    AuxiliaryPort SourcePort = AuxiliaryPort::Card("SPS Source Locations", 309);
    AuxiliaryPort RelationPort = AuxiliaryPort::Card("SPS Observer Notes", 210);
    // The source station: the first of these that is set.
    bool ShotEqualToFFID = true;
    bool ShotFromInputHeaders = false;
    bool ShotsDefinedManually = false;

    SbSimpleMarineGeom();

    /// With the file of each linked card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Position
    {
        double Easting = 0;
        double Northing = 0;
    };
    /// What one trace gives the next within a record.
    struct Carried
    {
        int Line = 0;
        int SourceLine = 0;
        float SourceStation = 0;
        Position Source;
        Position Receiver;
        std::optional<Position> Heading; ///< Unit vector along the sail line.
    };

    void Describe(ParameterTable& table) override;
    bool CheckParameters();
    void WarnOfSourceIncrement();
    bool FindSourceStation(const TraceHeaderValues& header, Carried& carried) const;
    bool PlaceFromSourcePoints(float offset, Carried& carried) const;
    void PlaceTrace(SeismicTrace& trace, Carried& carried);

    LinkedCard<SpsPointCard> m_sources;
    LinkedCard<SpsObserverCard> m_relations;
    CmpLineFit m_fit;
    StreamerChannels m_channels;
};
