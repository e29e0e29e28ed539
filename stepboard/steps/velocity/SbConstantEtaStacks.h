// Stacks each CMP gather within an analysis window once for every trial eta. Read back in the order that the
// output describes, each window is a row of small sections, one for each eta.
#pragma once

#include "steps/kit/AnalysisWindows.h"
#include "steps/velocity/EtaScanStep.h"

class SbConstantEtaStacks : public EtaScanStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    int FirstCMPLineValue = 1;
    int LastCMPLineValue = 1;
    int CMPLineIncrementValue = 1;
    int FirstCMPLocValue = 1;
    int LastCMPLocValue = 1;
    int CMPLocIncrementValue = 1;
    int LocationsPerAnalysisValue = 7;
    float ExponentNormValue = 1;

    SbConstantEtaStacks();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    AnalysisWindows m_windows;
};
