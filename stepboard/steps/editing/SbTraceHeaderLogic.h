// Applies one if-then-else rule to the headers of every trace: a header compared with another header or
// a constant decides whether the "then" or the "else" field is set, each to a header value or a constant.
// All values are read as they were before the step.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/HeaderRelation.h"

class SbTraceHeaderLogic : public SbProcessingStep
{
public:
    static const StepInfo Info;

    TraceHeaderKey IfLeftOperand = TraceHeaderKey::None;
    Relation IfRelation = Relation::Equal;
    TraceHeaderKey IfRightOperand = TraceHeaderKey::None; ///< None: IfConstant.
    float IfConstant = 0;
    TraceHeaderKey ThenLeftOperand = TraceHeaderKey::None;
    TraceHeaderKey ThenRightOperand = TraceHeaderKey::None; ///< None: ThenConstant.
    float ThenConstant = 0;
    TraceHeaderKey ElseRightOperand = TraceHeaderKey::None; ///< None: ElseConstant.
    TraceHeaderKey ElseLeftOperand = TraceHeaderKey::None;
    float ElseConstant = 0;

    SbTraceHeaderLogic() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
