// Removes random noise from a record in the frequency-space domain. In each time window and at each
// frequency, every live trace is predicted from its neighbours on both sides with a least-squares
// prediction filter designed over all live traces of the record; what the prediction misses is taken
// as noise, and a percentage of it is subtracted. Dead traces are dropped from the output.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <span>

class SbFXNoiseAttenuation : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float WindowLength = 500;
    int WindowWidth = 31;
    int FilterOrder = 9;
    float FilterAdaptation = 95;

    SbFXNoiseAttenuation() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    using Spectra = numerics::WorkArray<numerics::complex, 2>;

    void Describe(ParameterTable& table) override;
    void PredictWindow(const numerics::WorkArray<float, 2>& live, int readStart, int readLength,
                       int writeStart, int writeEnd, numerics::WorkArray<float, 2>& filtered);
    void ApplyPredictionFilter(int bin, std::span<const numerics::complex> filter, const Spectra& spectra,
                               Spectra& predicted) const;
    void InverseTransformHalfSpectra(int readStart, int writeStart, int writeEnd, const Spectra& predicted,
                                     numerics::WorkArray<float, 2>& filtered) const;

    int m_windowSamples = 0;
    int m_transformLength = 0;
    float m_fraction = 0;
};
