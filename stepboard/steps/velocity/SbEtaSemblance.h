// Turns each CMP gather into a panel of semblance against time, with one trace for each trial eta.
#pragma once

#include "steps/velocity/EtaScanStep.h"

class SbEtaSemblance : public EtaScanStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;
    /// What its dialog and its messages call the step.
    static constexpr const char* ShownName = "Velocity Semblance";

    bool UseRmsBalancedAmplitude = false;
    float SemblanceLength = 24;

    SbEtaSemblance() : EtaScanStep(Info, ShownName) { EtaIncrement = 0.2F; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
