// The constant-Q earth filter, forward or inverse, with each sample's time on the trace's axis as its
// travel time. Dispersion makes frequency f advance in phase as if it were the warped frequency
// f (f / reference)^(-1 / (pi Q)).
// With amplitude, the forward filter sends each input sample through the earth for its own time, and the
// inverse takes each output sample back by the reciprocal for its own time, which undoes it.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SpectralFilter.h"
#include "steps/kit/TraceAxis.h"

class SbQFilter : public SbProcessingStep
{
public:
    enum class Direction { Forward = 0, Inverse = 1 };
    enum class Compensation { PhaseOnly = 0, PhaseAndAmplitude = 1 };

    static const StepInfo Info;

    Direction OperatorType = Direction::Inverse;
    Compensation CompensationType = Compensation::PhaseOnly;
    float ConstantQ = 100;
    float ReferenceFrequency = 10;
    float GainLimit = 24;

    SbQFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// From this sample on, the bins from FirstBin up keep their amplitude.
    struct GainStop
    {
        int Sample = 0;
        int FirstBin = 0;
    };

    void Describe(ParameterTable& table) override;
    double Frequency(int bin) const;
    /// The bin's frequency times (f / reference)^exponent.
    double WarpedFrequency(int bin, double exponent) const;

    void BuildPhaseSteps();
    void BuildAmplitudeTables();
    void ApplyPhaseOnly(std::span<float> samples);
    void ApplyPhaseAndAmplitude(std::span<float> samples);
    void SendThroughEarth(std::span<const float> samples, std::span<float> result,
                          const std::vector<numerics::dcomplex>& steps);
    void Compensate(std::span<float> samples);
    void CompensateOnce(std::span<const float> received, std::span<float> samples);
    int UntravelledSamples() const;
    double FirstTravelTime() const;
    void TravelTo(double travel);

    SpectralFilter m_transform;

    SpectralFilter::Spectrum m_warpedSpectrum;
    /// The exponent of the warped frequency whose phase the steps carry.
    double m_warpExponent = 0;

    // What one sample of travel does to each bin below Nyquist.
    std::vector<numerics::dcomplex> m_phaseSteps, m_fullSteps, m_earthSteps;
    std::vector<GainStop> m_gainStops; ///< In the order of their samples.
    std::vector<numerics::dcomplex> m_travelling;
    // Of the trace being filtered.
    TraceAxis m_axis;
    double m_delay = 0; ///< Seconds.
    int m_untravelled = 0;
    std::vector<float> m_before; ///< Its samples before 0 ms, which keep their values.
};
