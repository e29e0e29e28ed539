/*
 * Moves out converted-wave traces in place, from tables of P velocities and gammas that are
 * refreshed only when they change. InitializeJob sets up the kernel, sizes the tables and prepares
 * the two functions, and ProcessRecord relies on all of it. For each trace the velocities and
 * gammas go into the time tables, the tables give the times for the trace's offset, and the kernel
 * fetches the samples at those times. The tables and buffers are members that carry over from one
 * trace to the next.
 */
#include "steps/multicomponent/SbMcApplyNHNMO.h"

const StepInfo SbMcApplyNHNMO::Info{
    .Code = 1002,
    .Title = "Apply PS Nonhyperbolic Moveout",
    .Help = "MulticomponentSteps.html#ApplyPSNonhyperbolicMoveout",
    .Summary = "Corrects converted-wave gathers for the moveout of a P leg down to the conversion point and "
               "an S leg up, from an RMS P velocity and a gamma.",
};

void SbMcApplyNHNMO::Describe(ParameterTable& table)
{
    table
        .Add("ConstantMoveoutVelocity", ConstantMoveoutVelocity,
             "RMS P velocity without a card, offset units per second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card");
    table.Add("VelocityScalar", VelocityScalar, "not applied");
    // Gamma is a ratio of velocities; at -1 the depth of conversion would divide by zero.
    table.Add("ConstantGamma", ConstantGamma, "Vp/Vs without a card")
        .Above(0)
        .CheckedIf(!HasCard(GammaPort), "without a linked gamma card");
    table.Add("GammaScalar", GammaScalar, "not applied");
    Moveout.DescribeSwitch(table);
    table.Add("UseFileVelocity", VelocityPort, "take RMS P velocities from the linked card");
    table.Add("UseSeismicVelocity", UseSeismicVelocity, "the dialog's choice; no effect");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; no effect");
    table.Add("UseFileGamma", GammaPort, "take gammas from the linked card");
    table.Add("UseSeismicGamma", UseSeismicGamma, "the dialog's choice; no effect");
    table.Add("UseConstantGamma", UseConstantGamma, "the dialog's choice; no effect");
    Moveout.DescribeValues(table);
    table.Add("ApplyInverseNMO", ApplyInverseNMO, "no effect: the correction is always forward");
}

// Adds one entry for each linked card after those of the base class; with both cards linked there
// are two, in the order of the auxiliary steps.
void SbMcApplyNHNMO::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* const card : GetAuxiliarySteps()) {
        const int code = card->GetTypeCode();
        // Only the two ports' codes pass this test, so a code that is not gamma's means velocity
        // in the choice below.
        if (code == VelocityPort.Code || code == GammaPort.Code)
            parameters.push_back({.Name = code == GammaPort.Code ? "GammaFunction" : "VelocityFunction",
                                  .Value = card->GetFileName(),
                                  .Type = ParameterType::String});
    }
}

bool SbMcApplyNHNMO::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_kernel = MoveoutKernel(Moveout);
    // The kernel must be made first, as it tells how many samples it needs past the end. If it
    // asked for 2 with traces of 1000 samples, the tables would hold 1002.
    const int samples = SamplesPerTrace() + m_kernel.SamplesPastTheEnd(SamplesPerTrace());
    m_times =
        ConvertedWaveTimes(samples, SampleInterval(), Moveout.InterpolationType, InputData().StartValue);
    m_pVelocities.assign(m_times.VelocitySamples(), 0);
    m_gammas.resize(samples);
    m_moved.resize(samples);
    return m_velocity.Initialize(*this, VelocityPort, ConstantMoveoutVelocity, InputData().Dimension) &&
           m_gamma.Initialize(*this, GammaPort, ConstantGamma, InputData().Dimension);
}

// Each trace moves out on its own axis; the P velocities stand at P-P times, which are earlier than the
// trace's PS times and may lie before its first sample, so that they are taken from 0 ms. The tables reach
// past the trace's end, where the gammas are asked at the times that lie there.
bool SbMcApplyNHNMO::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        // On a new start time the tables' length and times may change, so both functions are
        // forgotten and have to be read again, even at the same location.
        if (m_times.Restart(trace.Header.StartTime)) {
            m_pVelocities.assign(m_times.VelocitySamples(), 0);
            m_velocity.Forget();
            m_gamma.Forget();
        }
        if (m_velocity.MoveTo(trace)) {
            m_velocity.ValuesFrom(trace, 0, m_pVelocities);
            m_times.SetVelocities(m_pVelocities);
        }
        if (m_gamma.MoveTo(trace)) {
            // For a trace that starts at 500 ms, m_gammas[0] belongs to 500 ms, while
            // m_pVelocities[0] belongs to 0 ms.
            m_gamma.ValuesFrom(trace, trace.Header.StartTime, m_gammas);
            m_times.SetGammas(m_gammas);
        }
        m_kernel.Load(trace, m_source);
        const std::span<const float> times = m_times.Times(m_source.Offset);
        m_kernel.Apply(m_source, times, m_times.TimesFromZero(), m_moved);
        // Drops the samples past the trace's end; the trace may not be longer than m_moved.
        trace.SetSamples(std::span(m_moved).first(trace.Samples().size()));
    }
    return true;
}
