// Replaces every trace by the amplitude spectrum of one time window of it, in absolute amplitude or in
// decibels below a reference. The window may follow a linear moveout. The output's samples are
// frequencies, from 0 to below the Nyquist.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

#include <complex>

class SbAmpSpectrum : public SbProcessingStep
{
public:
    enum class Scale { DecibelsDown = 0, Absolute = 1 };

    static const StepInfo Info;
    /// The floor of the decibel scale, where the amplitude is 0.
    static constexpr float LowestLevel = -200;

    bool SpecifyTraceWindow = false;
    float StartTime = 0;
    float WindowLength = 2000;
    bool UseVelocity = false;
    float LmoVelocity = 2000;
    float ZerodBAmp = 1;
    bool AverageTraces = false;
    bool UsedBValue = false;
    int FirstTrace = 1;
    int NumberOfTraces = 48;
    int EPlus = 0;
    Scale ScaleType = Scale::Absolute;

    SbAmpSpectrum() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Spectrum(const SeismicTrace& trace);
    void ToDecibels();

    int m_windowSamples = 0;
    int m_length = 0; ///< of the transform
    numerics::WorkArray<float> m_samples, m_amplitudes;
    numerics::WorkArray<std::complex<float>> m_transform;
};
