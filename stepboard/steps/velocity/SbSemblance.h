// Turns each CMP gather into a panel of semblance against time, with one trace for each trial velocity.
#pragma once

#include "steps/velocity/VelocityScanStep.h"

class SbSemblance : public VelocityScanStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    float SemblanceLength = 24;

    // The flow editor knows this step's port without a name.
    SbSemblance() : VelocityScanStep(Info, Info.Title) { MutePort.Label.clear(); }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
