// Replaces every trace by the two-sided autocorrelation of one time window of it, zero lag in the middle.
// The window may follow a linear moveout. Dead traces are correlated like the others.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

class SbAutoCorrelation : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool UseVelocity = false;
    float ZeroLagTime = 0;
    float StartTime = 0;
    float WindowLength = 1000;
    float LmoVelocity = 2000;

    SbAutoCorrelation() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    float LagOfFirstSample(int windowSamples) const;
    static float LagOfFirstSample(int windowSamples, float interval);
    void Describe(ParameterTable& table) override;

    int m_windowSamples = 0;
    int m_outputSamples = 0;
    numerics::WorkArray<float> m_samples, m_lags;
};
