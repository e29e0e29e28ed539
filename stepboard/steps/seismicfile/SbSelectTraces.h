// Keeps the traces whose header values lie in chosen ranges and marks all others as killed. A row has up to
// three keys, which must all be in range; a trace is kept when any row holds for it.
#pragma once

#include "steps/kit/HeaderRangeStep.h"
#include "steps/kit/KilledTraces.h"

class SbSelectTraces : public HeaderRangeStep
{
public:
    static const StepInfo Info;

    SbSelectTraces() : HeaderRangeStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    KilledTraces m_killed;
};
