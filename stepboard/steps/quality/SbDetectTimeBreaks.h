// Holds the settings of a time-break check of field records. It detects nothing: records pass unchanged,
// and its dialog shows the settings' usual values without storing them.
#pragma once

#include "engine/SbProcessingStep.h"

class SbDetectTimeBreaks : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float WindowStart = 0;
    float WindowLength = 0;
    float RmsLevel = 0;
    float Clipping = 0;
    int Method = 0;
    bool ApplyMoveout = false;
    float MoveoutVelocity = 0;

    SbDetectTimeBreaks() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override { return true; }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
