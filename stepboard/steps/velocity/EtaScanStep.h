// What the two scans over eta share: the reference velocity, from a card or a constant, and the moveout.
#pragma once

#include "numerics/MoveoutTimes.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/ScanStep.h"

#include <initializer_list>

class EtaScanStep : public ScanStep
{
public:
    float FirstEtaValue = -1;
    float LastEtaValue = 1;
    float EtaIncrement = 0.1F;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseSeismicVelocity = false;
    bool UseConstantVelocity = true;
    float ConstantVelocityValue = 1500;
    float VelocityScalarValue = 1;

    AuxiliaryPort MutePort = MoveoutKernel::MutePort();
    bool ApplyStretchMute = true;
    float PercentStretch = 30;
    int TaperLength = 15;
    bool UseLinearInterpolation = false;
    bool UseQuadraticInterpolation = true;
    bool UseTrueAmplitude = true;
    bool UseRelativeAmplitude = false;

protected:
    using ScanStep::ScanStep;

    void DescribePorts(ParameterTable& table);
    void DescribeEtaLimits(ParameterTable& table);
    /// The constant velocity, where no card is used, must be above 0 either way; with Scalar the scalar
    /// must be too.
    enum class VelocityChecks { Velocity, Scalar };
    void DescribeVelocity(ParameterTable& table, VelocityChecks checks);
    void DescribeStretchMute(ParameterTable& table, const QString& percentName, const QString& taperName);
    void DescribeInterpolation(ParameterTable& table);

    /// A refusal in the step's own words, with the parameter and its value.
    static QString Refusal(const char* words, const QString& name, double value);

    /// Fills in the design from the parameters above. The caller gives what is left.
    bool InitializeEtaScan(Design design);
    [[nodiscard]] bool ScanEtas();

private:
    SampledFunction m_velocity;
    numerics::MoveoutTimes m_times;
    std::vector<float> m_velocities; ///< At each sample of the axis that the tables are laid on.
};
