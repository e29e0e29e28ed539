// Stacks each gather into one trace from the middle values at every sample, so that spikes stay out of it.
// The result is the sum of those values, not their mean, raised to make up for dead traces.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/stack/OffsetRange.h"
#include "steps/stack/StackOptions.h"
#include "steps/stack/StackedTraces.h"

class SbStackMedian : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    float TracePercent = 50;
    OffsetRange Offsets;
    StackOptions Options;

    SbStackMedian() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    DataSortKeys OutputSortKeys() const;
    void SumMiddleValues();
    void SetStackHeaders(TraceHeaderValues& header) const;

    StackedTraces m_stacked;
    numerics::WorkArray<float> m_sum;
};
