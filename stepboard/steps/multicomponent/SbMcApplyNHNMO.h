// Corrects converted-wave gathers for the moveout of a P leg down to the conversion point and an S leg up
// to the receiver. The RMS P velocity and gamma (Vp/Vs) each come from a card or, without one, a constant.
// Times are those of each trace's own axis, and the output keeps it.
#pragma once

#include "steps/kit/MoveoutKernel.h"
#include "steps/kit/SampledFunction.h"
#include "steps/multicomponent/ConvertedWaveTimes.h"

class SbMcApplyNHNMO : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float ConstantMoveoutVelocity = 7000;
    float VelocityScalar = 1;
    float ConstantGamma = 2;
    float GammaScalar = 1;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseSeismicVelocity = false;
    bool UseConstantVelocity = true;
    AuxiliaryPort GammaPort = SampledFunction::GammaPort();
    bool UseSeismicGamma = false;
    bool UseConstantGamma = true;

    MoveoutParameters Moveout;
    bool ApplyInverseNMO = false;

    SbMcApplyNHNMO() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    SampledFunction m_velocity;
    SampledFunction m_gamma;
    ConvertedWaveTimes m_times;
    std::vector<float> m_pVelocities; ///< From 0 ms.
    MoveoutKernel m_kernel;
    MoveoutTrace m_source;
    std::vector<float> m_gammas; ///< At the tables' times.
    std::vector<float> m_moved;
};
