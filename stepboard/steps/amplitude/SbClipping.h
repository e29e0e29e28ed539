// Limits every sample to a lower and an upper value.
#pragma once

#include "engine/SbProcessingStep.h"

class SbClipping : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float LowerValue = -32767;
    float UpperValue = 32767;

    SbClipping() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
