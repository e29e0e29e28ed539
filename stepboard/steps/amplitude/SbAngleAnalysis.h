// The base of the steps that work with angles of incidence. An angle follows from a trace's offset, the
// two-way time, and the RMS and interval velocities at the record's first trace.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/SampledFunction.h"

class SbAngleAnalysis : public SbProcessingStep
{
public:
    enum class Ray { Straight = 0, Curved = 1, Perturbed = 2, Eikonal = 3 };
    enum class VelocityFit { Polynomial = 0, Spline = 1 };

    Ray RayMethod = Ray::Straight;
    VelocityFit FitType = VelocityFit::Polynomial;
    float MinAngle = 0;
    float MaxAngle = 30;
    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseSeismicVelocity = false;
    bool UseConstantVelocity = false;
    float ConstantVelocity = 10000;
    float VelocityScalar = 1;

protected:
    using SbProcessingStep::SbProcessingStep;

    void DescribeAngles(ParameterTable& table, bool usesRange);
    bool InitializeAngles();

    /// Before the angles of each record.
    void PrepareVelocities();
    /// In radians, one for each sample, and 0 where there is none. They last until the next call.
    std::span<const float> ComputeIncidenceAngles(const SeismicTrace& trace);

private:
    SampledFunction m_rmsVelocity;
    numerics::WorkArray<float> m_times; ///< Seconds.
    numerics::WorkArray<float> m_intervalVelocities, m_angles;
};
