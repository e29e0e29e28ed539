// Multichannel analysis of surface waves: turns each record into a dispersion image, the strength of plane
// waves against frequency and phase velocity. There is one trace for each bin of the padded spectrum, and its
// samples run down in velocity from the last.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Phasor.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TrialValues.h"

#include <vector>

class SbMasw : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    int MinFrequency = 1;
    int MaxFrequency = 140;
    float FrequencyIncrement = 1;
    int FirstVelocity = 0;
    int LastVelocity = 1500;
    float VelocityIncrement = 1;
    int Coherencyfactor = 6;
    bool Normalize = true;

    SbMasw() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    static constexpr int VelocitiesTogether = 8;

    void Describe(ParameterTable& table) override;
    TrialValues Velocities() const;
    bool ChooseVelocities(SeismicData& image);
    bool ChooseFrequencies(SeismicData& image);
    float AttributeOf(int imageTrace) const;

    void AddImageTraces();
    void TransformLiveTraces();
    float VelocityAt(int imageSample) const;
    numerics::Phasor PhasorOf(double distance, float velocity) const;
    /// The phasors of one velocity into one lane of the traces' starts.
    template <class Starts>
    void SetStarts(int imageSample, int slot, Starts& starts) const;
    /// What summing a group of velocities works in, kept for all the groups that a thread takes.
    struct GroupWork;
    void SumPlaneWavesTogether(int firstSample, int width, GroupWork& work);

    int m_firstBin = 0;
    int m_binCount = 0;
    float m_angularStep = 0; ///< From bin to bin, in radians a second.
    int m_gatherIndex = 0;
    numerics::WorkArray<float> m_padded;
    numerics::WorkArray<numerics::complex> m_spectrum;

    // Of the live traces of the record in hand.
    std::vector<float> m_distances;
    /// By input trace, then by image trace; widened once, so that the sums take them as they are.
    numerics::WorkArray<numerics::dcomplex, 2> m_bins;
    std::vector<double*> m_imageTraces; ///< The samples of each bin's trace of the image.
};
