// Applies the P-P nonhyperbolic moveout of a transversely isotropic medium. The velocity and the
// anellipticity eta each come from a card or, without one, from a constant.
#pragma once

#include "numerics/MoveoutTimes.h"
#include "steps/kit/MoveoutKernel.h"
#include "steps/kit/SampledFunction.h"

class SbApplyNHNMO : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseSeismicVelocity = false;
    bool UseConstantVelocity = true;
    float ConstantMoveoutVelocity = 7000;
    float VelocityScalar = 1;

    AuxiliaryPort EtaPort = SampledFunction::EtaPort();
    bool UseSeismicEta = false;
    bool UseConstantEta = true;
    float ConstantEta = 0.1F;
    float EtaScalar = 1;

    MoveoutParameters Moveout;
    bool ApplyInverseNMO = true;

    SbApplyNHNMO() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    SampledFunction m_velocity;
    SampledFunction m_eta;
    numerics::MoveoutTimes m_times;
    MoveoutKernel m_kernel;
    MoveoutTrace m_source;
    std::vector<float> m_velocities, m_etas; ///< At the tables' times.
    std::vector<float> m_moved;
};
