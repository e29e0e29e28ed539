// Removes a periodic reverberation. One period is estimated for each record from the stacked
// autocorrelations of the traces in an offset range; each trace then loses a copy of itself delayed by
// that period, refined for the trace by up to ten samples, and scaled by the ratio of the RMS amplitudes
// of the trace's first two periods from 0 ms.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

class SbRemoveReverberation : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float MinDelayTime = 100;
    float MinOffset = 0;
    float MaxOffset = 1000;

    SbRemoveReverberation() : SbProcessingStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// In samples.
    int EstimatePeriod();
    void RemoveReverberation(std::span<float> samples, int zero, int period);

    int m_firstLag = 0; ///< in samples
    int m_lagCount = 0;
    std::vector<float> m_trace, m_lags, m_stack, m_periods;
};
