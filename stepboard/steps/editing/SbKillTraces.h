// Marks as killed every trace that its table of header ranges holds, and may also zero its samples.
#pragma once

#include "steps/kit/HeaderRangeStep.h"

class SbKillTraces : public HeaderRangeStep
{
public:
    static const StepInfo Info;

    bool SetToZero = true;

    SbKillTraces() : HeaderRangeStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
