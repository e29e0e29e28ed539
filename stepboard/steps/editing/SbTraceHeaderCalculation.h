// Recomputes the offset, the azimuth and the midpoint coordinates of every trace from its source and
// receiver coordinates.
#pragma once

#include "engine/SbProcessingStep.h"

class SbTraceHeaderCalculation : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool CalculateOffset = false;
    bool CalculateAzimuth = false;
    bool CalculateMidpoint = false;

    SbTraceHeaderCalculation() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
