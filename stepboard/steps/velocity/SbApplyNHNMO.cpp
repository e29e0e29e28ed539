/*
 * Corrects each trace in place for nonhyperbolic moveout, using velocity and eta functions sampled
 * at the times of a shared moveout table. Job setup sizes the table and its work arrays and opens
 * both functions. For each trace the table is moved to the trace's start time, the functions are
 * sampled again only where needed, and the kernel then moves the samples by the resulting times.
 */
#include "steps/velocity/SbApplyNHNMO.h"

const StepInfo SbApplyNHNMO::Info{
    .Code = 2003,
    .Title = "Apply PP Nonhyperbolic NMO",
    .Help = "VelocitiesSteps.html#ApplyPPNonhyperbolicMoveout",
    .Summary = "Corrects every trace for the moveout of a velocity and an anellipticity eta.",
    .MultiThread = true,
    .Details =
        "<p>The moveout counts each sample's time on the trace's own axis. Samples before 0 ms have no "
        "moveout and are left at 0.</p>",
};

void SbApplyNHNMO::Describe(ParameterTable& table)
{
    table
        .Add("ConstantMoveoutVelocity", ConstantMoveoutVelocity,
             "velocity without a card, offset units per second")
        // At 0 the step moves nothing; below it the moveout would take the root of a negative.
        .AtLeast(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card");
    table.Add("VelocityScalar", VelocityScalar, "not applied");
    table.Add("ConstantEta", ConstantEta, "eta without a card");
    table.Add("EtaScalar", EtaScalar, "not applied");
    Moveout.DescribeSwitch(table);
    table.Add("UseFileVelocity", VelocityPort, "take RMS velocities from the linked card");
    table.Add("UseSeismicVelocity", UseSeismicVelocity, "the dialog's choice; no effect");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; no effect");
    table.Add("UseFileEta", EtaPort, "take etas from the linked card");
    table.Add("UseSeismicEta", UseSeismicEta, "the dialog's choice; no effect");
    table.Add("UseConstantEta", UseConstantEta, "the dialog's choice; no effect");
    Moveout.DescribeValues(table);
    table.Add("ApplyInverseNMO", ApplyInverseNMO, "no effect: the correction is always forward");
}

void SbApplyNHNMO::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // Linked steps are matched by type code, and those that are neither the velocity nor the eta
    // card are passed over.
    for (const KajStep* const card : GetAuxiliarySteps()) {
        const int code = card->GetTypeCode();
        if (code == VelocityPort.Code || code == EtaPort.Code)
            parameters.push_back({.Name = code == EtaPort.Code ? "EtaFunction" : "VelocityFunction",
                                  .Value = card->GetFileName(),
                                  .Type = ParameterType::String});
    }
}

bool SbApplyNHNMO::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The kernel comes first because it tells how many samples the tables need past the trace.
    // With 1000 samples and 200 past the end, the table and all three arrays hold 1200, and they
    // must stay equal in length.
    m_kernel = MoveoutKernel(Moveout);
    const int samples = SamplesPerTrace() + m_kernel.SamplesPastTheEnd(SamplesPerTrace());
    m_times = numerics::MoveoutTimes(samples, SampleInterval());
    m_velocities.resize(samples);
    m_etas.resize(samples);
    m_moved.resize(samples);
    // Eta is opened only once the velocity has succeeded, so a failure there ends the setup at
    // once.
    return m_velocity.Initialize(*this, VelocityPort, ConstantMoveoutVelocity, InputData().Dimension) &&
           m_eta.Initialize(*this, EtaPort, ConstantEta, InputData().Dimension);
}

// The tables reach past the trace's end, where the functions are asked at the times that lie there.
bool SbApplyNHNMO::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        const float start = trace.Header.StartTime;
        const bool restarted = m_times.restart(start);
        // MoveTo stands before the flag so that it runs for every trace. With the operands
        // swapped, a restart would skip it and leave the function at the previous trace's place. A
        // restart alone also calls for new values, since the same function is then asked at other
        // times.
        if (m_velocity.MoveTo(trace) || restarted) {
            m_velocity.ValuesFrom(trace, start, m_velocities);
            m_times.set_velocities(m_velocities);
        }
        if (m_eta.MoveTo(trace) || restarted)
            m_eta.ValuesFrom(trace, start, m_etas);
        m_kernel.Load(trace, m_source);
        // The etas are handed over on every call, while the velocities stay in the table until
        // they are set again.
        const std::span<const float> times = m_times.nonhyperbolic(m_source.Offset, m_etas);
        m_kernel.Apply(m_source, times, m_times.times_from_zero(), m_moved);
        // The moved array is longer than the trace, so only its leading part goes back.
        trace.SetSamples(std::span(m_moved).first(trace.Samples().size()));
    }
    return true;
}
