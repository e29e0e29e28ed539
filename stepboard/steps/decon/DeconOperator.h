// A prediction-error filter as a frequency response. It may include the filter's own time reverse, scaled
// and subtracted, so that one pass over a trace applies both.
#pragma once

#include "steps/kit/PredictionErrorFilter.h"
#include "steps/kit/SpectralFilter.h"

class SbProcessingStep;

class DeconOperator
{
public:
    struct Reverse
    {
        float Amplitude = 0; ///< 0 for none.
        int Delay = 0;       ///< Of its output, in samples; negative for an advance.
    };

    /// The filter is no longer than the transform.
    DeconOperator(PredictionErrorFilter filter, Reverse reverse, const SpectralFilter& transform);

    int Size() const { return m_filter.Size(); }

    /// See PredictionErrorFilter::Design.
    bool Design(std::span<const float> autocorrelation, SpectralFilter& transform);
    bool IsDesigned() const { return m_isDesigned; }
    std::span<const numerics::complex> Response() const { return m_response; }

private:
    PredictionErrorFilter m_filter;
    Reverse m_reverse;
    bool m_isDesigned = false;
    numerics::WorkArray<float> m_taps;
    SpectralFilter::Spectrum m_response;
};

/// Scales the samples so that their squares sum to `energy`. False, and no change, if they have none.
bool ScaleToEnergy(std::span<float> samples, float energy);

/// Says, once a job, that some data had no operator and passed unfiltered.
void WarnOfMissingOperator(SbProcessingStep& step);
