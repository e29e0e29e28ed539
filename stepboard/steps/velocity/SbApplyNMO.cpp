#include "steps/velocity/SbApplyNMO.h"

#include "numerics/PfaLengths.h"

#include <algorithm>

const StepInfo SbApplyNMO::Info{
    .Code = 2002,
    .Title = "Apply Normal Moveout",
    .Help = "VelocitiesSteps.html#ApplyNormalMoveout",
    .Summary = "Corrects every trace for hyperbolic moveout, and mutes what that stretches too far.",
    .MultiThread = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>The moveout counts each sample's time on the trace's own axis. Samples before 0 ms have no "
        "moveout and are left at 0.</p>"
        "<p>A dead trace of the velocity field holds no velocities: its CMP takes those that run linearly "
        "between the live traces beside it, as a CMP that the field lacks does. A field with two traces at one "
        "CMP is refused, naming its port and the CMP.</p>"
        "<p>The inverse undoes the forward moveout of the same velocities: each sample comes from the "
        "zero-offset time whose forward moveout, by that time's own velocity, reaches it.</p>"
        "<p>With <code>DoNostretchNMO</code> on, the wavelet transform runs over the trace and as many zeros "
        "again, half before it and half after it, which move by the moveout of their times as the trace "
        "continued each way would. The wavelets of its lowest scales span seconds, so what it gives near the "
        "trace's ends depends a little on how long the trace is: on 12 traces 100 m apart of 1 s at 2 ms, "
        "with 25 Hz Ricker events of hyperbolic moveout in 2000 m/s from 40, 500 and 960 ms, corrected with "
        "DoNostretchNMO on and a ConstantMoveoutVelocity of 2000, the rest at the defaults, the output lies "
        "up to 0.002 of the padded gather's largest output on the gather's own times from that of the same "
        "gather with 500 ms of zeros before and after it, 0.001 with the zeros before it alone, and 0.002 "
        "with the zeros after it alone; each holds within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and "
        "with the events 10 % later.</p>",
};

void SbApplyNMO::Describe(ParameterTable& table)
{
    for (AuxiliaryPort* const port : {&FieldPort, &VelocityPort, &MutePort})
        table.AddPort(*port);

    table
        .Add("ConstantMoveoutVelocity", ConstantMoveoutVelocity,
             "velocity without a field or a card, offset units per second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort) && !(FieldPort.InUse && LinkedDatasetStep(FieldPort)),
                   "without a linked velocity card or field");
    table.Add("VelocityScalar", VelocityScalar, "not applied");
    table.Add("DoNostretchNMO", DoNostretchNMO, "move wavelet coefficients instead of samples; very slow");
    Moveout.DescribeSwitch(table);
    table.Add("ApplyFileMute", MutePort.InUse,
              "apply the linked early-mute card, if the stretch mute is off");
    table.Add("UseCardVelocity", VelocityPort.InUse, "take RMS velocities from the linked card")
        .Alias("UseFileVelocity");
    table
        .Add("UseSeismicVelocity", FieldPort.InUse,
             "take RMS velocities from the linked field; a linked field is used even without this")
        .RecordsLink();
    table.Add("UseConstantVelocity", UseConstantVelocity,
              "the constant is the chosen source; cards are then read as in a 2-D survey");
    Moveout.DescribeValues(table);
    table.Add("ApplyInverseNMO", ApplyInverseNMO, "restore the moveout instead of removing it");
    table.AfterReading([this] { UseConstantVelocity |= !FieldPort.InUse && !VelocityPort.InUse; });
}

bool SbApplyNMO::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const int dimension = UseConstantVelocity ? 2 : InputData().Dimension;
    if (dimension == 0)
        return Fail("Input data is dimensionless. Correct and re-submit");

    m_kernel = MoveoutKernel(Moveout);
    if (!OpenVelocities(dimension) ||
        !m_kernel.LinkMuteCard(*this, MutePort, dimension, MoveoutKernel::PreferredMute::Stretch))
        return false;

    // The tables reach past the trace's end, so that a stretch that lasts through it has its mute where
    // the same trace continued finds it.
    const int samples = SamplesPerTrace() + m_kernel.SamplesPastTheEnd(SamplesPerTrace());
    m_times = numerics::MoveoutTimes(samples, SampleInterval());
    m_velocities.resize(samples);
    if (DoNostretchNMO) {
        if (SamplesPerTrace() > numerics::LongestPfaLength)
            return Refuse("the traces are too long for the wavelet transform");
        m_wavelets.emplace(SamplesPerTrace(), SampleInterval(), Moveout.InterpolationType);
        // The transform's zeros stand half before the trace and half after it, and move as the trace
        // continued each way would: what the moveout brings up before the trace's first sample, or down
        // after its last, still gives its part of the samples beside it on the way back.
        const int length = m_wavelets->Length();
        m_zerosBefore = (length - SamplesPerTrace()) / 2;
        m_waveletTimes = numerics::MoveoutTimes(length, SampleInterval());
        m_waveletVelocities.resize(length);
    }
    m_moved.resize(samples);
    SetOutputRule(OutputRule::Shaped);
    return true;
}

bool SbApplyNMO::OpenVelocities(int dimension)
{
    return m_field.Open(*this, FieldPort) &&
           m_velocity.Initialize(
               *this, VelocityPort, ConstantMoveoutVelocity, dimension,
               "%1 file name is unassigned, invalid, or does not exist.  Correct and resubmit.");
}

bool SbApplyNMO::ProcessRecord()
{
    Output().ResizeForOverwrite(Input().TraceCount());
    for (int index = 0; const SeismicTrace& trace : Input()) {
        if (!UpdateVelocities(trace))
            return false;
        SeismicTrace& corrected = Output()[index++];
        corrected.Header = trace.Header;
        corrected.Header.EarlyMuteTime = std::min(MoveOut(trace), SamplesPerTrace());
        corrected.SetSamples(std::span(m_moved).first(trace.Samples().size()));
    }
    return true;
}

// The moveout's times are those of the trace's own axis, so a trace of another delay has tables of its own.
// Beyond the trace a card gives the velocities of the times there, and a field its first or its last.
bool SbApplyNMO::UpdateVelocities(const SeismicTrace& trace)
{
    const float start = trace.Header.StartTime;
    const float waveletStart = start - SampleInterval() * static_cast<float>(m_zerosBefore);
    const bool restarted = m_times.restart(start) | (m_wavelets && m_waveletTimes.restart(waveletStart));
    if (!m_field) {
        if (!m_velocity.MoveTo(trace) && !restarted)
            return true;
        m_velocity.ValuesFrom(trace, start, m_velocities);
        if (m_wavelets)
            m_velocity.ValuesFrom(trace, waveletStart, m_waveletVelocities);
    } else if (!m_field.IsAt(trace)) {
        if (!m_field.MoveTo(*this, trace))
            return false;
        LayFieldVelocities(m_velocities, 0);
        if (m_wavelets)
            LayFieldVelocities(m_waveletVelocities, m_zerosBefore);
    } else {
        return true;
    }
    m_times.set_velocities(m_velocities);
    if (m_wavelets)
        m_waveletTimes.set_velocities(m_waveletVelocities);
    return true;
}

// The field's values from sample `first`, its first before them and its last after them.
void SbApplyNMO::LayFieldVelocities(std::span<float> velocities, int first) const
{
    const std::span<const float> field = m_field.Values();
    const std::size_t from = std::min(static_cast<std::size_t>(first), velocities.size());
    const std::size_t held = std::min(field.size(), velocities.size() - from);
    std::fill_n(velocities.begin(), from, held > 0 ? field.front() : 0.0F);
    std::ranges::copy(field.first(held), velocities.begin() + static_cast<std::ptrdiff_t>(from));
    std::fill(velocities.begin() + static_cast<std::ptrdiff_t>(from + held), velocities.end(),
              held > 0 ? field[held - 1] : 0.0F);
}

// Leaves the samples in m_moved, and gives the mute sample.
int SbApplyNMO::MoveOut(const SeismicTrace& trace)
{
    using enum numerics::MoveoutTimes::Direction;
    m_kernel.Load(trace, m_source);
    const std::span<const float> times =
        m_times.hyperbolic(m_source.Offset, ApplyInverseNMO ? Inverse : Forward);
    if (!m_wavelets)
        return m_kernel.Apply(m_source, times, m_times.times_from_zero(), m_moved);

    // The wavelets move the trace on the axis of the transform, which starts before it; the mute looks
    // past the trace on the trace's own table.
    const int length = m_wavelets->Length();
    const int samples = static_cast<int>(trace.Samples().size());
    m_kernel.Load(trace, m_waveletSource, m_zerosBefore, length - samples - m_zerosBefore);
    m_waveletMoved.resize(static_cast<std::size_t>(length));
    m_wavelets->Apply(m_waveletSource.Samples,
                      m_waveletTimes.hyperbolic(m_source.Offset, ApplyInverseNMO ? Inverse : Forward),
                      m_waveletMoved);
    std::ranges::copy(
        std::span(m_waveletMoved)
            .subspan(static_cast<std::size_t>(m_zerosBefore), static_cast<std::size_t>(samples)),
        m_moved.begin());
    std::fill(m_moved.begin() + samples, m_moved.end(), 0.0F);
    return m_kernel.Mute(m_source, m_times.times_from_zero(), m_moved);
}
