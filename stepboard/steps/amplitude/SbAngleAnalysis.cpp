/*
 * Computes the angle of incidence at each sample of a trace from its offset and the velocities at
 * the record's first trace. InitializeAngles has to succeed first, as it sets up the velocity
 * source and sizes the arrays; PrepareVelocities then precedes the angles of each record. Times
 * and velocities are held from one trace to the next, and HoldAxis rebuilds them only after the
 * source reports a move or when a trace starts at another time.
 */
#include "steps/amplitude/SbAngleAnalysis.h"

#include "numerics/Moveout.h"
#include "steps/kit/Amplitudes.h"

#include <algorithm>
#include <cmath>

void SbAngleAnalysis::DescribeAngles(ParameterTable& table, bool usesRange)
{
    constexpr const char* unused = "has no effect";
    table.Add("RayMethod", RayMethod, "0 straight, 1 curved, 2 perturbed; has no effect");
    table.Add("FitType", FitType, "0 polynomial, 1 spline; has no effect");
    // The two may come in either order; the fit needs a range between them that reaches above 0.
    constexpr const char* angleRange = "with the other end, a range of angles that reaches above 0";
    table.Add("MinAngle", MinAngle, usesRange ? "smallest angle that enters the fit, degrees" : unused)
        .Needs(usesRange ? angleRange : "");
    table.Add("MaxAngle", MaxAngle, usesRange ? "largest angle that enters the fit, degrees" : unused)
        .Needs(usesRange ? angleRange : "");
    table.Add("UseFileVelocity", VelocityPort, "take the velocities from the linked card");
    table.Add("UseSeismicVelocity", UseSeismicVelocity, unused);
    table.Add("UseConstantVelocity", UseConstantVelocity, "enables the constant in the dialog");
    // The constant has to be positive only where no card takes its place, since the angles divide
    // by the squared velocity.
    table.Add("ConstantVelocity", ConstantVelocity, "used whenever there is no card; offset units a second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card");
    table.Add("VelocityScalar", VelocityScalar, unused);
}

bool SbAngleAnalysis::InitializeAngles()
{
    if (InputData().Dimension == 0)
        return Fail("Input data is dimensionless. Correct and re-submit");
    if (!m_rmsVelocity.Initialize(
            *this, VelocityPort, ConstantVelocity, InputData().Dimension,
            "%1 file name is unassigned, invalid, or does not exist.  Correct and resubmit."))
        return false;

    m_times = numerics::WorkArray<float>(SamplesPerTrace());
    m_rmsVelocities = numerics::WorkArray<float>(SamplesPerTrace());
    m_intervalVelocities = numerics::WorkArray<float>(SamplesPerTrace());
    m_angles = numerics::WorkArray<float>(SamplesPerTrace());
    // An empty start equals no trace's start time, so the first trace fills the new arrays.
    m_heldStart.reset();
    return true;
}

void SbAngleAnalysis::PrepareVelocities()
{
    // After a move the held velocities belong to the former location; dropping the start makes the
    // next trace rebuild them.
    if (m_rmsVelocity.MoveTo(Input()[0]))
        m_heldStart.reset();
}

void SbAngleAnalysis::HoldAxis(float startTime)
{
    const float interval = SampleInterval() / 1000;
    const float start = startTime / 1000;
    for (int sample = 0; sample < SamplesPerTrace(); ++sample)
        m_times[sample] = static_cast<float>(sample) * interval + start;
    const std::span<const float> times = m_times.span();
    // Samples at -10, -6, -2 and 2 ms give 3. If all times are negative this is the sample count,
    // and every angle stays 0.
    m_firstTimed =
        static_cast<int>(std::ranges::find_if(times, [](float time) { return time >= 0; }) - times.begin());
    m_rmsVelocity.ValuesFrom(Input()[0], startTime, m_rmsVelocities.span());
    // Reads the RMS velocities and the times, so both have to be filled by now.
    numerics::dix_interval_velocity(m_rmsVelocities, m_times, m_intervalVelocities);
    m_heldStart = startTime;
}

// The sine is the slope of the moveout hyperbola times the interval velocity.
std::span<const float> SbAngleAnalysis::ComputeIncidenceAngles(const SeismicTrace& trace)
{
    if (m_heldStart != trace.Header.StartTime)
        HoldAxis(trace.Header.StartTime);
    const float offset = std::abs(trace.Header.Offset);
    const std::span<const float> rmsVelocities = m_rmsVelocities;
    const std::span<float> angles = m_angles;
    std::fill_n(angles.begin(), m_firstTimed, 0.0F);
    for (int sample = m_firstTimed; sample < std::ssize(angles); ++sample) {
        const float squaredVelocity = rmsVelocities[sample] * rmsVelocities[sample];
        const float arrival =
            std::sqrt(m_times[sample] * m_times[sample] + offset * offset / squaredVelocity);
        // With both velocities 2000, an offset of 2000 and a time of 1 s, the arrival is 1.414 s
        // and the sine 0.707, an angle of 0.785 radians.
        const float sine = offset / arrival * (m_intervalVelocities[sample] / squaredVelocity);
        // A sine above 1 is cut to 1, which gives a right angle. The order of the arguments to min
        // matters: a NaN, as from 0 offset at 0 s, passes through as the first one and becomes 0,
        // where the reverse order would turn it into a right angle.
        angles[sample] = FiniteOrZero(std::asin(std::min(sine, 1.0F)));
    }
    return angles;
}
