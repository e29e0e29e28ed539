// Stacks each converted-wave CMP gather within an analysis window once for every trial gamma, after PS
// moveout with a P velocity from a card or a constant. Read back in the order that the output describes,
// each window is a row of small sections, one for each gamma.
#pragma once

#include "steps/kit/AnalysisWindows.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/ScanStep.h"
#include "steps/multicomponent/ConvertedWaveTimes.h"

class SbConstantGammaStacks : public ScanStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    float FirstGamma = 1.8F;
    float LastGamma = 4;
    float GammaIncrement = 0.2F;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseSeismicVelocity = false;
    bool UseConstantVelocity = false;
    float ConstantVelocity = 7000;
    float VelocityScalar = 1;

    int FirstLine = 1;
    int LastLine = 1;
    int LineIncrement = 1;
    float FirstLocation = 100;
    float LastLocation = 200;
    float LocationIncrement = 50;
    int LocationsPerAnalysis = 7;

    AuxiliaryPort MutePort = MoveoutKernel::MutePort();
    MoveoutParameters Moveout{.ApplyStretchMute = false,
                              .InterpolationType = numerics::MoveoutInterpolation::Linear};
    ScanAmplitudes AmplitudeType = ScanAmplitudes::Relative;
    float NormalizationExponent = 1;

    SbConstantGammaStacks() : ScanStep(Info, "Constant Gamma Stack") {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    AnalysisWindows m_windows;
    SampledFunction m_velocity;
    ConvertedWaveTimes m_times;
    std::vector<float> m_pVelocities; ///< From 0 ms.
};
