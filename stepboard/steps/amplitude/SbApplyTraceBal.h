// A step that flows may name, but that has no parameters and passes its records on as they are.
#pragma once

#include "engine/SbProcessingStep.h"

class SbApplyTraceBal : public SbProcessingStep
{
public:
    static const StepInfo Info;

    SbApplyTraceBal() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable&) override {}
};
