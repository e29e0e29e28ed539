// Gathers the geometry that the trace headers carry and writes it out at the end of the job: the source
// and the receiver points into the SPS files of the linked card steps, after the points that they hold
// already, and the source and receiver positions of each channel into a UKOOA P1/90 file.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"

#include <unordered_set>

class SbExtractGeomtry : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override
    {
        return HasCard(SourcePort) || HasCard(ReceiverPort) || HasCard(NavigationPort);
    }

    AuxiliaryPort SourcePort = AuxiliaryPort::Card("SPS Source Locations", 309);
    AuxiliaryPort ReceiverPort = AuxiliaryPort::Card("SPS Receiver Locations", 302);
    AuxiliaryPort RelationPort = AuxiliaryPort::Card("SPS Observer Notes", 210);
    AuxiliaryPort NavigationPort = AuxiliaryPort::Card("UKOOA P190 Locations", 320);
    /// Eastings below UtmEastingFloor are reported.
    bool WarningNonUTM = true;

    static constexpr double UtmEastingFloor = 100000;

    SbExtractGeomtry();

    /// With the file of each linked card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// The position of one channel of a shot.
    struct UkooaEntry
    {
        int SourceLine = 0;
        int SourcePoint = 0;
        double SourceEasting = 0;
        double SourceNorthing = 0;
        float SourceDepth = 0;
        int Channel = 0;
        double ReceiverEasting = 0;
        double ReceiverNorthing = 0;
        float ReceiverDepth = 0;
    };
    /// The P1/90 records of the positions, in their order: a source record where the shot changes, and a
    /// receiver record for every three channels. Nothing, with the message given, for a value wider than
    /// its columns.
    std::optional<QByteArray> NavigationText(const std::vector<UkooaEntry>& positions) const;

private:
    struct ShotChannel
    {
        int Line, Point, Channel;
        bool operator==(const ShotChannel&) const = default;
    };
    struct ShotChannelHash
    {
        std::size_t operator()(const ShotChannel& key) const
        {
            constexpr std::size_t prime = 1000003;
            const auto part = [](int value) {
                return static_cast<std::size_t>(static_cast<unsigned>(value));
            };
            return (part(key.Line) * prime + part(key.Point)) * prime + part(key.Channel);
        }
    };
    struct Seen
    {
        std::unordered_set<long long> Points;
        bool Insert(int first, int second)
        {
            return Points.insert((static_cast<long long>(first) << 32) ^ static_cast<unsigned>(second))
                .second;
        }
    };

    void Describe(ParameterTable& table) override;
    bool WritesPoints(const OutputCard<SpsPointCard>& card);
    void Collect(const TraceHeaderValues& header);
    bool SaveNavigation();

    OutputCard<SpsPointCard> m_sources;
    OutputCard<SpsPointCard> m_receivers;
    LinkedCard<SpsObserverCard> m_relations;
    QString m_navigationFile;
    QByteArray m_navigationText; ///< What SaveNavigation writes.
    bool m_productsReady =
        false; ///< The cards and the navigation text hold the job's points, and can be written.
    std::vector<SpsPointRecord> m_newSources;
    std::vector<SpsPointRecord> m_newReceivers;
    std::vector<UkooaEntry> m_positions;
    Seen m_seenSources;
    Seen m_seenReceivers;
    std::unordered_set<ShotChannel, ShotChannelHash> m_seenChannels;
};
