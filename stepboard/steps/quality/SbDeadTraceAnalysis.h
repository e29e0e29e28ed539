// Marks traces dead in four stages, each of which sees the kills of those before: traces by a header
// relation, whole receiver lines with too many dead traces, and whole records with too many dead lines or
// dead traces. Samples and places of the traces stay as they are.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/HeaderRelation.h"

#include <map>

class SbDeadTraceAnalysis : public SbProcessingStep
{
public:
    static const StepInfo Info;
    /// The trace type, and "User defined 6", of a trace that stages 2 to 4 kill. It holds the dead bit.
    static constexpr int AnalysisKill = 2082;

    bool DisplayReportWindow = false;
    bool KillUsingHeaderValues = false;
    TraceHeaderKey IfLeftOperand = TraceHeaderKey::None;
    Relation IfRelation = Relation::Equal;
    TraceHeaderKey IfRightOperand = TraceHeaderKey::None; ///< None: IfConstant.
    float IfConstant = 0;
    bool KillRcvLineUsingAdjacentDead = false;
    int RcvAdjacentDeadTraceLimit = 5;
    bool KillRcvLineUsingPercentDead = false;
    int RcvPercentDeadTraceLimit = 10;
    bool KillRecordsRcvlineCount = false;
    int RcvLineDeadCount = 3;
    bool KillRecordsRcvlinePercent = false;
    int RcvLineDeadPercent = 20;
    bool KillBadRecordsUsingTraceCount = false;
    int AdjacentDeadTraceLimit = 5;
    bool KillBadRecordsUsingPercent = false;
    int PercentDeadTraceLimit = 10;

    SbDeadTraceAnalysis() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void PostModelessDialog() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    /// The positions in the record of the traces of each receiver line, in record order.
    struct ReceiverLines
    {
        std::map<float, std::vector<int>> All, Dead;
    };

    void Describe(ParameterTable& table) override;
    void KillTracesByHeaderRelation();
    ReceiverLines LinesOfRecord();
    void KillReceiverLines();
    void KillRecordByDeadLines();
    void KillRecordByDeadTraces();
    void KillAll(std::span<const int> positions);
    void KillRecord();
};
