// Applies hyperbolic normal moveout, or its inverse. The velocities come from a linked field if there is one,
// else from a card, else from the constant.
#pragma once

#include "numerics/MoveoutTimes.h"
#include "steps/kit/MoveoutKernel.h"
#include "steps/kit/SampledFunction.h"
#include "steps/velocity/LinkedVelocityField.h"
#include "steps/velocity/WaveletMoveout.h"

#include <optional>

class SbApplyNMO : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort FieldPort =
        AuxiliaryPort::Dataset("Velocity Field-File", 1317, AuxiliaryPort::Matching::CmpOfTrace);
    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    AuxiliaryPort MutePort = MoveoutKernel::MutePort();
    bool UseConstantVelocity = true;
    float ConstantMoveoutVelocity = 7000;
    float VelocityScalar = 1;
    bool DoNostretchNMO = false;
    bool ApplyInverseNMO = false;
    MoveoutParameters Moveout{.InterpolationType = numerics::MoveoutInterpolation::Linear};

    SbApplyNMO() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool OpenVelocities(int dimension);
    bool UpdateVelocities(const SeismicTrace& trace);
    void LayFieldVelocities(std::span<float> velocities, int first) const;
    int MoveOut(const SeismicTrace& trace);

    LinkedVelocityField m_field;
    SampledFunction m_velocity;
    numerics::MoveoutTimes m_times;
    MoveoutKernel m_kernel;
    std::optional<WaveletMoveout> m_wavelets;
    MoveoutTrace m_source;
    std::vector<float> m_velocities; ///< At the times of the tables, which reach past the trace.
    std::vector<float> m_moved;
    // The wavelet moveout's: on the axis of its transform, from m_zerosBefore samples before the trace.
    int m_zerosBefore = 0;
    numerics::MoveoutTimes m_waveletTimes;
    std::vector<float> m_waveletVelocities;
    MoveoutTrace m_waveletSource;
    std::vector<float> m_waveletMoved;
};
