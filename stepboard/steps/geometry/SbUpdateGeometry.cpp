/*
 * Gives traces new source stations by looking up an SPS relation for each one and reading its
 * field file as a channel on that relation's spread. InitializeJob has to load the relation card
 * before ProcessRecord can look anything up. SourceLocation turns the relation found into a
 * station and carries the receiver increment in m_receiverIncrement from one call to the next, so
 * a result can depend on the relation used before it.
 */
#include "steps/geometry/SbUpdateGeometry.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"

const StepInfo SbUpdateGeometry::Info{
    .Code = 724,
    .Title = "Update Geometry Definition",
    .Help = "GeometrySteps.html#UpdateGeometry",
    .Summary = "Renumbers source locations and lines from the SPS relation records of each source line, the "
               "field file standing for the channel.",
    .MultiThread = true,
};

namespace {

constexpr int GeometryKill = 18;

} // namespace

SbUpdateGeometry::SbUpdateGeometry() : SbProcessingStep(Info) {}

void SbUpdateGeometry::Describe(ParameterTable& table)
{
    table.Add("KillUndefinedTraces", KillUndefinedTraces,
              "traces without a relation get trace type 18; otherwise they pass unchanged");
    table.AddPort(RelationPort);
}

void SbUpdateGeometry::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AddCardFileParameters(*this, {{RelationPort.Code, "ObserverSPS"}}, parameters);
}

bool SbUpdateGeometry::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_relations.Load(*this, RelationPort))
        return false;
    if (!m_relations) {
        Console()->Error(
            "Update Geometry step requires an SPS Relation record. Please select the appropriate SPS "
            "Relation record.",
            false);
        return FailJob();
    }
    // An increment left from an earlier run must not reach the one-channel spreads of this one.
    m_receiverIncrement = 0;
    return true;
}

void SbUpdateGeometry::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation, Cmp, CmpLine, CmpLocation})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// The receiver station that the field file stands at in the relation's spread.
std::optional<int> SbUpdateGeometry::SourceLocation(const SpsRelationRecord& relation, int fieldFile)
{
    const RelationSpread spread(relation);
    m_receiverIncrement = spread.ReceiverIncrement(m_receiverIncrement);
    // Still 0 for a one-channel spread with nothing before it, or when there are fewer receiver
    // steps than channel steps: receivers 101 to 105 over 10 channel steps give 4 / 10 = 0. The
    // direction of the receivers then gives 1 or -1; equal ends keep 0, which puts the trace at
    // the first receiver.
    if (m_receiverIncrement == 0)
        m_receiverIncrement =
            (spread.LastReceiver > spread.FirstReceiver) - (spread.LastReceiver < spread.FirstReceiver);
    return spread.Station(fieldFile, m_receiverIncrement);
}

bool SbUpdateGeometry::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        const int sourceLine = header.SourceLine;
        const SpsRelationRecord* relation =
            m_relations->FindRelation(sourceLine, header.FieldFile, header.Channel);
        const std::optional<int> location =
            relation ? SourceLocation(*relation, header.FieldFile) : std::optional<int>();
        // Empty for a missing relation and also for a station that does not fit an int. A trace
        // that is already dead keeps its own trace type.
        if (!location) {
            if (KillUndefinedTraces && !header.IsDead())
                header.TraceType = GeometryKill;
            continue;
        }
        header.CmpLine = sourceLine;
        header.SourceLocation = *location;
        header.ReceiverLine = sourceLine;
        // Dead traces take the new numbers too, but stay dead.
        if (!header.IsDead())
            header.TraceType = LiveTraceType;
    }
    return true;
}
