// The base of the steps that work with angles of incidence. An angle follows from a trace's offset, the
// two-way time of each sample on the trace's own axis, and the RMS and interval velocities at the location
// of the record's first trace, at those times.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/SampledFunction.h"

#include <optional>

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
    /// In radians, one for each sample, and 0 where there is none, as before 0 ms. They last until the
    /// next call.
    std::span<const float> ComputeIncidenceAngles(const SeismicTrace& trace);
    /// The first sample of the last trace given angles whose time is not before 0 ms: before it no ray
    /// has a reflection.
    int FirstTimedSample() const { return m_firstTimed; }

private:
    /// The times and velocities of a trace whose first sample stands at `startTime` ms.
    void HoldAxis(float startTime);

    SampledFunction m_rmsVelocity;
    std::optional<float> m_heldStart; ///< Of the times and velocities held.
    int m_firstTimed = 0;
    numerics::WorkArray<float> m_times; ///< Seconds.
    numerics::WorkArray<float> m_rmsVelocities, m_intervalVelocities, m_angles;
};
