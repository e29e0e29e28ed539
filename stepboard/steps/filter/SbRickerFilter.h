// Filters every trace with the amplitude spectrum of a Ricker wavelet. The spectrum is not normalised: a
// spike becomes a wavelet of the same height.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SpectralFilter.h"

#include <cstdint>

class SbRickerFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float CenterFrequency = 30;

    SbRickerFilter() : SbProcessingStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void BuildRickerSpectrum();
    /// Half the wavelet's six periods, in samples.
    std::int64_t HalfLength(float sampleInterval) const;

    SpectralFilter m_filter;
    std::vector<float> m_gains;
};
