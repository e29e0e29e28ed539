// Replaces each record by its frequency-wavenumber amplitude spectrum in decibels: a trace for each
// wavenumber, from the most negative, and a sample for each frequency, from Nyquist down to zero.
#pragma once

#include "engine/SbProcessingStep.h"

class SbFKSpectrum : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    enum class InputAmplitudes { True = 0, Relative = 1 };
    enum class OutputScale { Amplitude = 0, Decibel = 1 };

    static const StepInfo Info;

    InputAmplitudes InputAmplitudeTreatment = InputAmplitudes::True;
    OutputScale OutputAmplitudeTreatment = OutputScale::Decibel;
    bool SpecifyTraceSpacing = false;
    float UserTraceSpacing = 50;
    bool SetZeroDBValue = false;
    float ZeroDBValue = 1;
    int ZeroDBExponential = 0;

    SbFKSpectrum() : SbProcessingStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void DescribeSpectrum();

    int m_wavenumbers = 0;
    int m_timeLength = 0;
    int m_frequencies = 0;
    float m_wavenumberStep = 0;
};
