// Removes a narrow band around one frequency and around each of its harmonics, and all below 1 Hz.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SpectralFilter.h"

class SbNotchFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool UseHeaderFlag = false;
    TraceHeaderKey FlagHeader = TraceHeaderKey::None;
    int FlagValue = 1;
    bool UseHeaderNotch = false;
    TraceHeaderKey NotchHeader = TraceHeaderKey::None;
    float NotchFrequency = 50;
    float NotchWidth = 4;

    SbNotchFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool NotchComesFromHeader() const { return UseHeaderNotch && !IsOriginalStationKey(NotchHeader); }
    void Filter(std::span<float> samples, float frequency);
    void Design(float frequency);
    static std::ptrdiff_t DesignGridLength(std::ptrdiff_t samples, float interval);

    /// ms, of the fine grid over which the comb is designed.
    static constexpr double DesignSpanMs = 256000;

    SpectralFilter m_filter;
    SpectralFilter::Spectrum m_response;
    float m_designedFor = 0; ///< The notch frequency of m_gains.
};
