// Adds uniform random noise in a given ratio to the signal. A trace's noise depends only on its record's
// number and its place in the record, so every run of a job gives the same.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

class SbRandomNoise : public SbProcessingStep
{
public:
    enum class Scope { SingleChannel = 0, MultiChannel = 1 };
    enum class Measure {
        Rms = 0,
        MeanMagnitude = 1,
        MaxMagnitude = 3,
        Power = 4,
        MeanAmplitude = 5,
        MaxAmplitude = 6
    };

    static const StepInfo Info;

    float Ratio = 5;
    Scope Mode = Scope::SingleChannel;
    Measure Type = Measure::Rms;

    SbRandomNoise() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    float LevelOf(std::span<const float> samples) const;
    float RecordLevel();
    void DrawNoise(int tracePosition);
    float NoiseScale(float signalLevel) const;

    numerics::WorkArray<float> m_noise;
};
