// Fills gaps of one or two dead traces from their live neighbours in the record, and makes them live.
// Dead traces that cannot be filled leave with zero samples.
#pragma once

#include "engine/SbProcessingStep.h"

class SbInterpolateTraces : public SbProcessingStep
{
public:
    static const StepInfo Info;

    SbInterpolateTraces() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable&) override {}
};
