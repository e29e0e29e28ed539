// Cuts a time window out of every trace and advances its phase by 90 degrees: a sine becomes a cosine, which
// is the negative of the Hilbert transform.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SpectralFilter.h"
#include "steps/kit/TimeWindow.h"

#include <utility>

class SbQuadratureFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float ProcessingStartTime = 0;
    float ProcessingEndTime = 2000;

    SbQuadratureFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool DescribeGiven(DatasetDescription& data) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// The window's first and last times, held to the traces of the input's description.
    std::pair<float, float> WindowTimes(const DatasetDescription& input) const;
    /// The samples of a trace of the input's description that are filtered and given.
    TimeWindow ProcessingWindow(const DatasetDescription& input) const;
    void Describe(ParameterTable& table) override;

    TimeWindow m_window;   ///< On the input dataset's axis.
    float m_startTime = 0; ///< Of the window, on the trace's axis.
    SpectralFilter m_filter;
    std::vector<numerics::complex> m_response;
    std::vector<float> m_samples;
};
