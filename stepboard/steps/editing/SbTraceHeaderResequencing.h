// Renumbers one header field within each record: the numbering restarts whenever the value of a watched
// field changes from one trace to the next, and otherwise goes up by an increment.
#pragma once

#include "engine/SbProcessingStep.h"

class SbTraceHeaderResequencing : public SbProcessingStep
{
public:
    static const StepInfo Info;

    TraceHeaderKey ModifiedHeader = TraceHeaderKey::None;
    TraceHeaderKey MonitorHeader = TraceHeaderKey::None;
    float RestartValue = 1;
    float Increment = 1;

    SbTraceHeaderResequencing() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
