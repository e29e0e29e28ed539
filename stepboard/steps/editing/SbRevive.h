// Makes dead traces live again, but for those in a run of neighbouring dead traces that is longer than a
// chosen count: such wide gaps stay dead. Only the trace type changes.
#pragma once

#include "engine/SbProcessingStep.h"

class SbRevive : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int MinimumDeadTraces = 5;

    SbRevive() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
