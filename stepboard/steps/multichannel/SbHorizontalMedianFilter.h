// Filters a record across its traces: at each sample index, every trace takes the median of a window
// of neighbouring traces, or, by the quantile method, only a value outside a quantile band of its window
// is replaced. For a VSP the filter may keep to the upgoing traces, and output only them.
#pragma once

#include "engine/SbProcessingStep.h"

#include <span>

class SbHorizontalMedianFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int WindowSamples = 5;
    int QuantileValue = 25;
    bool UseQuantileMethod = false;
    bool UseVSPUpgoingOnly = false;

    SbHorizontalMedianFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void MedianAcrossTraces(std::span<const float> values, std::span<float> output) const;
    void QuantileMedianAcrossTraces(std::span<const float> values, std::span<float> output) const;

    int m_halfWindow = 0;
};
