// Flattens each trace's amplitude spectrum: the trace is split into frequency bands, each band is balanced
// by automatic gain control, and their weighted sum is muted like the input and scaled to its RMS.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/BandGains.h"
#include "steps/kit/SpectralFilter.h"

class SbSpecWhite : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int NumberOfBands = 3;
    float AGCLength = 1000;
    int StartFrequency = 5;
    int EndFrequency = 90;
    /// One row for each band.
    std::vector<float> LowCuts, LowPasses, HighPasses, HighCuts, Weights;

    SbSpecWhite();

    /// Bands of equal width from one frequency to the other. Neighbours share a flank.
    static std::vector<BandCorners> DefaultBands(int count, int startFrequency, int endFrequency);

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Band
    {
        numerics::WorkArray<float> Gains;
        float Share = 0; ///< Of the sum.
    };

    void Describe(ParameterTable& table) override;
    numerics::WorkArray<float> DesignBandFilter(int row) const;
    void SumBalancedBands(std::span<float> samples, std::size_t first, std::size_t end);

    int m_agcSamples = 0;
    std::vector<float> m_input; ///< The trace as it came in.
    std::vector<Band> m_bands;
    SpectralFilter m_filter;
    numerics::WorkArray<float> m_bandTrace, m_agcGain;
};
