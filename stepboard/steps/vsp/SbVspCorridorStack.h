// Stacks the corridors of the traces of each VSP record, sample by sample, into one trace, which it writes
// a chosen number of times at a chosen CMP.
#pragma once

#include "steps/vsp/CorridorStep.h"

class SbVspCorridorStack : public CorridorStep
{
public:
    static const StepInfo Info;

    int NumberOfDuplicateTraces = 10;

    SbVspCorridorStack() : CorridorStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
