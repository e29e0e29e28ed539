// Passes or rejects the events of a record whose dip, in either direction, lies in a range. The filter runs
// across the traces and back, so it moves nothing sideways. A dead trace is stepped over and comes out as
// zeros.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/filter/DipCascade.h"
#include "steps/filter/SpectrumStack.h"
#include "steps/kit/SpectralFilter.h"

class SbButterDipFilter : public SbProcessingStep
{
public:
    enum class Action { Reject = 0, Pass = 1 };
    enum class DipUnit { MsPerTrace = 101, Velocity = 102 };
    enum class Amplitudes { Relative = 101, True = 102 };

    static const StepInfo Info;

    Action FilterType = Action::Pass;
    DipUnit DipType = DipUnit::MsPerTrace;
    float lowMsTrDip = 4;
    float highMsTrDip = 40;
    float lowVelocity = 1000;
    float highVelocity = 10000;
    int LoCutPoles = 1;
    Amplitudes AmplitudeType = Amplitudes::Relative;
    float maxFrequency = 100; ///< Hz, read to the nearest whole hertz.

    SbButterDipFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    float DipOf(float msPerTrace, float velocity) const;
    void DesignFrequencyTaper();
    void BeginPass();
    void LoadSamples(const SeismicTrace& trace);
    void FilterSpectrum();
    void StoreResult(SeismicTrace& trace);

    SpectralFilter m_transform;
    DipCascade m_lowDipCut, m_highDipCut;
    SpectralFilter::Spectrum m_spectrum;
    numerics::WorkArray<float> m_weights, m_samples, m_passed;
    std::optional<SpectrumStack> m_forward; ///< The spectra of the pass across the record.
};
