// Reverses the polarity of every trace that its table of header ranges holds.
#pragma once

#include "steps/kit/HeaderRangeStep.h"

class SbReverseTraces : public HeaderRangeStep
{
public:
    static const StepInfo Info;

    SbReverseTraces() : HeaderRangeStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeTable(table); }
};
