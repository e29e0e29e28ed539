// Suppresses bursts of noise that stand out on one trace but not on its neighbours. At each sample the
// RMS amplitude of a running window on the trace is compared with the mean of it and of the same window
// on the live traces a fixed number of live traces away on either side; where it exceeds that mean by
// more than a percentage, the sample is set to zero or to the mean of the two neighbours' samples.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

class SbCoherentNoiseAttenuation : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float WindowLength = 50;
    float MaxPcentVariation = 300;
    int TraceStep = 2;
    bool SetToZero = false;

    SbCoherentNoiseAttenuation() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// The RMS amplitude of each window start, from 0 to the last whole window.
    std::vector<float> WindowRms(const SeismicTrace& trace);
    /// Of the live traces at `current`, `previous` and `next` among m_live.
    void Attenuate(std::size_t current, std::size_t previous, std::size_t next, std::span<float> result);

    int m_windowSamples = 0;
    std::vector<int> m_live;               ///< The record's live traces.
    std::vector<std::vector<float>> m_rms; ///< WindowRms of each of them.
    std::vector<float> m_samples, m_previous, m_next;
};
