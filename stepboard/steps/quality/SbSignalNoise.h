// Estimates the signal-to-noise ratio of every trace from the correlation of a window of it with the same
// window of the next trace, into a trace header. The samples pass unchanged.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Correlation.h"

class SbSignalNoise : public SbProcessingStep
{
public:
    static const StepInfo Info;
    /// Of a dead trace, and of the last, which has no neighbour.
    static constexpr float DeadTraceRatio = 1;
    static constexpr float LastTraceRatio = 0;

    int HeaderSpace = 42;
    float StartTime = 0;
    int LengthInSamples = 200;

    SbSignalNoise() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// With r the largest normalised correlation of the two windows within half a window's lag,
    /// |sqrt(r) / (1 - sqrt(r))|; 0 when r is not above 0 or the ratio is not finite.
    static float Ratio(std::span<const float> first, std::span<const float> second,
                       numerics::CorrelationBuffers& buffers, std::vector<float>& lags);

private:
    void Describe(ParameterTable& table) override;

    int WindowStartIn(const SeismicTrace& trace) const;

    numerics::CorrelationBuffers m_buffers;
    std::vector<float> m_lags, m_first, m_second;
};
