// Renumbers the stations of traces from SPS relation records looked up by source line, with the field
// file in place of the channel: source location, source and receiver line and CMP line. Coordinates,
// survey and dataset stay as they are.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/geometry/SpsRelation.h"
#include "steps/kit/LinkedCard.h"

class SbUpdateGeometry : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort RelationPort = SpsPorts::Relations();
    /// Traces without a relation get trace type 18; else they pass unchanged.
    bool KillUndefinedTraces = true;

    SbUpdateGeometry();

    /// With the file of each linked relation card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    std::optional<int> SourceLocation(const SpsRelationRecord& relation, int fieldFile);

    LinkedCard<SpsObserverCard> m_relations;
    int m_receiverIncrement = 0; ///< Of the last relation: a spread of one channel keeps it.
};
