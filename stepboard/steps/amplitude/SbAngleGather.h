// Replaces every sample by its angle of incidence, in radians.
#pragma once

#include "steps/amplitude/SbAngleAnalysis.h"

class SbAngleGather : public SbAngleAnalysis
{
public:
    static const StepInfo Info;

    SbAngleGather() : SbAngleAnalysis(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeAngles(table, false); }
};
