// Gives the traces of a vertical seismic profile their geometry: the observer notes name the surface and
// downhole stations of each field file and channel, and the point files their coordinates and depths.
// Traces whose stations cannot all be found are left out.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/OffsetAzimuth.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"

#include <array>
#include <atomic>
#include <climits>
#include <optional>

class SbVspGeometry : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    using Azimuth = AzimuthOrigin;

    static const StepInfo Info;

    AuxiliaryPort SurfacePort = AuxiliaryPort::Card("VSP Surface Locations", 2207);
    AuxiliaryPort DownholePort = AuxiliaryPort::Card("VSP Downhole Locations", 2206);
    AuxiliaryPort ObserverPort = AuxiliaryPort::Card("VSP Observer Notes", 2205);
    bool KillUndefinedTraces = true;
    bool UseUnsignedOffsets = false;
    bool UseUnsignedAzimuths = false;
    bool DefineSurveyOrienation = false;
    float SurveyOrientation = 0; ///< Degrees, in the convention of AzimuthDefinition.
    Azimuth AzimuthDefinition = Azimuth::ZeroNorth;
    float NominalSpacing = 110;
    bool IsReverseVSP = false;

    // The well, which the dialog exchanges with the project's survey.
    QString WellName;
    int WellNumber = 1;
    double WellEasting = 1000000;
    double WellNorthing = 1000000;

    SbVspGeometry();

    /// With the file of each linked point and observer card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// Offset (signed as the parameters say) and azimuth in degrees, from a source to a receiver.
    std::pair<float, float> OffsetAndAzimuth(double sourceEasting, double sourceNorthing,
                                             double receiverEasting, double receiverNorthing) const;

private:
    struct Stations
    {
        const VspRelationRecord* Relation;
        const VspPointRecord* Source;
        const VspPointRecord* Receiver;
        int ReceiverLocation;
    };

    /// What a dropped trace lacked.
    enum class Lack { Relation, SourcePoint, ReceiverPoint };
    /// The traces of the job and those dropped, by what they lacked; for all copies of the step.
    struct TraceCounts
    {
        std::atomic<long long> Traces = 0;
        std::array<std::atomic<long long>, 3> Dropped{};
    };

    void Describe(ParameterTable& table) override;
    void EndOfData() override;
    void DescribeExtents(SeismicData& output) const;
    /// The trace's stations, or, where one is not found, none, with what it lacks.
    std::optional<Stations> FindStations(const SeismicTrace& trace, Lack& lack) const;
    void AssignGeometry(SeismicTrace& trace, const Stations& stations) const;
    const VspPointCard& SourcePoints() const { return IsReverseVSP ? *m_downhole : *m_surface; }
    const VspPointCard& ReceiverPoints() const { return IsReverseVSP ? *m_surface : *m_downhole; }

    LinkedCard<VspPointCard> m_surface;
    LinkedCard<VspPointCard> m_downhole;
    LinkedCard<VspObserverCard> m_observer;
    TraceCounts* m_counts = nullptr;
};
