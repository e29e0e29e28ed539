// The time derivative and the running sum of every trace. Neither has a parameter, and neither undoes the
// other: the derivative is per millisecond, and the sum takes no account of the sample interval.
#pragma once

#include "engine/SbProcessingStep.h"

class CalculusStep : public SbProcessingStep
{
public:
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    void EditParameters() override;

protected:
    explicit CalculusStep(const StepInfo& info) : SbProcessingStep(info) {}

private:
    void Describe(ParameterTable&) override {}
};

class SbDerivative : public CalculusStep
{
public:
    static const StepInfo Info;

    SbDerivative() : CalculusStep(Info) {}

    bool ProcessRecord() override;
};

class SbIntegration : public CalculusStep
{
public:
    static const StepInfo Info;

    SbIntegration() : CalculusStep(Info) {}

    bool ProcessRecord() override;
};
