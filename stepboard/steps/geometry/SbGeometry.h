// Gives every trace of a 2-D line its field geometry from SPS files: the relation records name the source
// and the receiver station of each field file and channel, the point records their positions. The CMPs
// of the job give the survey its line direction.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/geometry/CmpLineFit.h"
#include "steps/geometry/SpsRelation.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/OffsetAzimuth.h"
#include "voklib/geometry/SpsPointCard.h"

#include <map>
#include <mutex>
#include <tuple>

class SbGeometry : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort SourcePort = SpsPorts::Sources();
    AuxiliaryPort ReceiverPort = SpsPorts::Receivers();
    AuxiliaryPort RelationPort = SpsPorts::Relations();
    bool KillUndefinedTraces = true;
    bool UseUnsignedOffsets = false;
    bool UseIndexNumbers = false;
    bool AssignStatics = true;
    bool UseUnsignedAzimuths = false;
    bool DefineSurveyOrienation = false;
    float SurveyOrientation = 0; ///< Degrees, in the convention of AzimuthDefinition.
    AzimuthOrigin AzimuthDefinition = AzimuthOrigin::ZeroNorth;
    float GroupInterval = 110;

    SbGeometry();

    /// With the file of each linked SPS card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Stations
    {
        const SpsRelationRecord* Relation;
        const SpsPointRecord* Source;
        const SpsPointRecord* Receiver;
        int ReceiverStation;
    };

    /// A station that the relations name and a point file lacks: the file's letter, line, point and index
    /// (0 where indices are not matched); or, with the letter 'X', the field record and channel of a trace
    /// that no relation places.
    using MissingStation = std::tuple<char, int, int, int>;
    /// The traces of each such station, over the job and every copy of the step.
    struct MissingStations
    {
        std::mutex Mutex;
        std::map<MissingStation, long long> Traces;
    };

    void Describe(ParameterTable& table) override;
    bool CheckOffsetClasses();
    bool LoadCards();
    void DescribeExtents(SeismicData& output) const;
    bool DescribeSurvey(int dimension);
    std::optional<Stations> FindStations(const SeismicTrace& trace);
    void AssignGeometry(SeismicTrace& trace, const Stations& stations);
    bool SaveLineDirection();
    void CountMissing(const MissingStation& station);

    LinkedCard<SpsPointCard> m_sources;
    LinkedCard<SpsPointCard> m_receivers;
    LinkedCard<SpsObserverCard> m_relations;
    CmpLineFit m_fit;
    MissingStations* m_missing = nullptr;
    int m_receiverIncrement = 0; ///< Of the last relation: a spread of one channel keeps it.
    bool m_changesSurvey = false;
};
