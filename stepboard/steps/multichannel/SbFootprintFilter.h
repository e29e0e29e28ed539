// Attenuates the acquisition footprint of post-stack 3-D data in slices. Each record is a slice, a trace
// for each CMP line and a sample for each location: a map. Its 2-D wavenumber spectrum may be cut above a
// radius, and isolated spikes of its amplitude spectrum, where a regular footprint shows, removed patch
// by patch; positions that held no data may be zeroed again afterwards.
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/containers/KAJmat.h"

#include <complex>

class SbFootprintFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool ApplyHighCut = true;
    float HighPassFrequencyPercent = 40;
    float HighCutFrequencyPercent = 50;
    bool NoiseRemoval = true;
    float NoiseThreshold = 2;
    int PatchWidth = 7;
    int Iterations = 10;
    float ExclusionZonePercent = 10;
    bool ReplaceNoise = true;
    bool ApplyMask = true;

    SbFootprintFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    static int SliceLength(int count);
    void BuildTaper(int rows);
    void RemoveNoise(kaj::KAJmat<std::complex<float>>& spectrum) const;
    kaj::KAJmat<float> SpikeMask(const kaj::KAJmat<float>& amplitudes) const;
    kaj::KAJmat<float> ReplacedAmplitudes(const kaj::KAJmat<float>& amplitudes) const;

    int m_lineLength = 0;
    int m_locationLength = 0;
    kaj::KAJmat<float> m_taper;
};
