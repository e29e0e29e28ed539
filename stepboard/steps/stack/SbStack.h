// The base of the CMP, receiver and source order stacks. Each gather gives one trace: the sum of its live
// traces within a range of offsets, scaled by a power of their number. Muted samples count like any other.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/UnheldSamples.h"
#include "steps/stack/OffsetRange.h"
#include "steps/stack/StackOptions.h"
#include "steps/stack/StackedTraces.h"

class SbStack : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    OffsetRange Offsets;
    StackOptions Options;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override { m_unheld.Report(*this); }
    void EditParameters() override;

protected:
    using SbProcessingStep::SbProcessingStep;

    /// `output` comes as a copy of the input's description.
    virtual void DescribeStack(SeismicData& output) const = 0;
    /// Each record is one bin, a CMP line and a CMP location in 3-D data.
    virtual bool GathersByBin() const { return false; }
    /// `header` comes as that of the gather's first trace, with the number of traces stacked as its fold.
    /// Not called when nothing was stacked.
    virtual void SetOrderHeaders(TraceHeaderValues& header, const StackedTraces& stacked) const = 0;

private:
    void Describe(ParameterTable& table) override;
    void SumGather();

    OffsetRange m_offsets;
    bool m_threeD = false;
    StackedTraces m_stacked;
    numerics::WorkArray<float> m_sum;
    UnheldSamples m_unheld;
};
