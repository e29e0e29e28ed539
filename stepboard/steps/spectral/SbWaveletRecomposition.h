// Rebuilds every trace from its continuous wavelet transform with the amplitude of each scale raised to the
// largest found among the trace and its harmonics, keeping the trace's own phase. Between the trace's
// dominant scale and three scales above its harmonic's, the amplitudes follow a spline instead. It can
// also give the last harmonic, or the gains of the rebuild as one trace for each whole frequency.
#pragma once

#include "steps/spectral/BandEnhancement.h"

class SbWaveletRecomposition : public WaveletEnhancementStep
{
public:
    enum class Product { EnhancedTrace = 0, Harmonic = 1, ScalarModel = 2, PhaseModel = 3 };

    static const StepInfo Info;

    bool ApplyGainLimit = false;
    float DecibelGainLimit = 42;
    float LowestWaveletFrequency = 2; ///< Hz; also the lowest frequency of the model.
    bool ApplyLoCutTaper = true;
    bool LimitHiEndFrequency = false;
    float HiEndFrequency = 128; ///< Hz
    Product OutputType = Product::EnhancedTrace;

    SbWaveletRecomposition() : WaveletEnhancementStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;
    void RegisterOutputHeaders() override;
    /// One trace to a record.
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;

    /// The gains of one time: the targets over the trace's own amplitudes. With LimitHiEndFrequency, only
    /// during a job.
    std::vector<float> ScaleGains(std::span<const float> envelope, std::span<const float> amplitudes,
                                  int fundamentalPeak, int harmonicPeak) const;

private:
    struct Peaks
    {
        std::vector<int> Fundamental, Harmonic;
    };

    void Describe(ParameterTable& table) override;
    bool IsModel() const { return OutputType == Product::ScalarModel; }
    int FirstModelFrequency() const { return static_cast<int>(LowestWaveletFrequency); }
    int ModelFrequencyCount() const;
    float GainLimit() const;

    void Recompose(const SeismicTrace& trace);
    Peaks MeasureFundamental();
    /// Tapers the harmonic below the scale of its frequency, raises the envelope and gives the peaks.
    std::vector<int> MergeHarmonic(int order);
    void AddModelTraces(const SeismicTrace& trace, const numerics::WorkArray<float, 2>& gains);

    std::vector<float> m_loCutTaper;
    std::vector<float> m_highEndTaper;
    Coefficients m_trace, m_harmonic;
    numerics::WorkArray<float, 2> m_envelope;
};
