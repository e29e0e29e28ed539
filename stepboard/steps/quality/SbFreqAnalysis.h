// Measures a frequency attribute of the amplitude spectrum in up to three time windows, of each trace or
// combined over the record, into trace headers. The samples pass in single precision.
#pragma once

#include "numerics/WorkArray.h"
#include "steps/quality/WindowAnalysis.h"

#include <complex>
#include <map>

class SbFreqAnalysis : public SbWindowAnalysis
{
public:
    enum class Measure {
        DominantFrequency = 0,
        PeakAmplitude = 1,
        Bandwidth = 2,
        AverageFrequency = 3,
        CenterFrequency = 4,
        RmsFrequency = 5
    };

    static const StepInfo Info;

    SbFreqAnalysis() : SbWindowAnalysis(Info) { AttributeType = 0; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// The frequencies of the bins below the Nyquist of one transform length, in hertz.
    const std::vector<float>& Frequencies(int length);

    void Describe(ParameterTable& table) override;
    /// Of the window's spectrum; 0 where it is undefined.
    float Measured(std::span<const float> window);

    numerics::WorkArray<std::complex<float>> m_transform;
    numerics::WorkArray<float> m_amplitudes;
    std::map<int, std::vector<float>> m_frequencies;
};
