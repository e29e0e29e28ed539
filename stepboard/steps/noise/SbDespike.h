// Zeroes isolated large samples. Each trace is examined window by window: the largest magnitude of a
// window is a spike when leaving it out lowers the variance of the window's magnitudes by more than a
// given factor, and the search goes on until the next largest is not one.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

class SbDespike : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool ReplaceSpikes = true;
    float VarianceLimit = 2;
    float WindowLength = 2000;

    SbDespike() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// The positions of the spikes in one trace whose sample of 0 ms is `zeroSample`, in the order found.
    std::vector<int> FindSpikes(std::span<const float> samples, int zeroSample);
    /// The start of the window after the one from `start`, both counted from the sample of 0 ms.
    long long NextWindowStart(long long start) const;
    /// `start` counts from the trace's first sample and may lie outside the trace.
    void SearchWindow(std::span<const float> samples, long long start, std::vector<int>& spikes);

    int m_windowSamples = 0;
    std::vector<float> m_window;
};
