// Replaces every sample of a record by the median of a square window of samples on neighbouring traces.
#pragma once

#include "engine/SbProcessingStep.h"

class Sb2DMedianFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int WindowSamples = 5;

    Sb2DMedianFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
