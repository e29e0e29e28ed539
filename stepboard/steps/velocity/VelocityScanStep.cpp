/*
 * Holds the setup and the per-gather moveout of the scans over constant velocities. A derived step
 * declares its parameters through the two describing methods, calls InitializeVelocityScan once
 * for the job, then ScanVelocities for each record. The moveout tables pass from the one to the
 * other as a member and are laid again when a gather's axis calls for it.
 */
#include "steps/velocity/VelocityScanStep.h"

void VelocityScanStep::DescribeVelocities(ParameterTable& table)
{
    table.Add("FirstVelocity", FirstVelocity, "first trial velocity, offset units per second").Above(0);
    table.Add("LastVelocity", LastVelocity, "upper end of the trial velocities, offset units per second")
        .AtLeast("FirstVelocity")
        .Needs(TrialValues::MostTrialsNeeds);
    table
        .Add("VelocityIncrement", VelocityIncrement, "step between trial velocities, offset units per second")
        .Above(0)
        .Needs(TrialValues::MostTrialsNeeds);
}

void VelocityScanStep::DescribeMoveout(ParameterTable& table, const QString& cardMuteMeaning)
{
    Moveout.DescribeSwitch(table);
    table.Add("ApplyFileMute", MutePort, cardMuteMeaning);
    Moveout.DescribeValues(table);
    table.Add("AmplitudeType", AmplitudeType, "101 each trace scaled to a peak of 32768, 102 true amplitudes")
        .OneOf({ScanAmplitudes::Relative, ScanAmplitudes::True});
}

bool VelocityScanStep::InitializeVelocityScan(DatasetKind kind, TrialValues::Counting counting,
                                              std::optional<float> semblanceLength)
{
    m_times = numerics::MoveoutTimes(SamplesPerTrace(), SampleInterval());
    m_measuredSamples = SamplesPerTrace();
    return InitializeScan({.Kind = kind,
                           .Trials = {FirstVelocity,
                                      LastVelocity,
                                      VelocityIncrement,
                                      counting,
                                      {"FirstVelocity", "LastVelocity", "VelocityIncrement"}},
                           .TrialName = "velocity",
                           .SemblanceLength = semblanceLength,
                           .Amplitudes = AmplitudeType,
                           .Moveout = Moveout,
                           .UnusedSamples = 2},
                          MutePort);
}

bool VelocityScanStep::ScanVelocities()
{
    const TraceAxis axis = MeasuredAxis();
    // Tables are rebuilt only for another sample count; a new start time alone is met by the
    // restart below. After a job set up for 1000 samples, a gather of 1200 rebuilds them once, and
    // later gathers of 1200 reuse them.
    if (axis.Samples != m_measuredSamples) {
        m_times = numerics::MoveoutTimes(axis.Samples, axis.Interval, axis.Start);
        m_measuredSamples = axis.Samples;
    }
    m_times.restart(axis.Start);
    return ScanGather([this] {
        // Every call of the outer function gives out a function with its own copy of the tables,
        // so that working on one copy does not disturb another or the member.
        return [times = m_times](float offset, float velocity) mutable {
            const std::span<const float> onTheAxis = times.hyperbolic(offset, velocity);
            return TrialTimes(onTheAxis, times.times_from_zero());
        };
    });
}
