#include "steps/velocity/SbSemblance.h"

const StepInfo SbSemblance::Info{
    .Code = 2011,
    .Title = "Velocity Semblance",
    .Help = "VelocitiesSteps.html#VelocitySemblance",
    .Summary = "Turns each CMP gather into a semblance panel, with the trial velocities in Attribute.",
    .MultiThread = true,
    .Details =
        "<p>The moveout counts each sample's time on the gather's own axis, which all its live traces "
        "must share. Samples before 0 ms have no moveout and stay at 0.</p>"
        "<p>The denominator adds 1 to every sample's sum of squares, a floor that keeps silence from "
        "counting as coherent. It is an amplitude of the data as they stand: a coherent event of "
        "amplitude a on M traces gives M·a²/(1 + M·a²) of the semblance that it would give without it, "
        "so that amplitudes in counts come out as coherent as they are, and amplitudes scaled to "
        "fractions of a unit lower (about 0.2 on 24 traces at 0.1).</p>",
};

void SbSemblance::Describe(ParameterTable& table)
{
    DescribeVelocities(table);
    DescribeMoveout(table, "apply the linked early-mute card instead of the stretch mute");
    table.Add("SemblanceLength", SemblanceLength, "length of the semblance window, ms")
        .Above(0)
        .Needs("at most a million samples at the input's interval");
}

bool SbSemblance::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    return InitializeVelocityScan(DatasetKind::Semblance, TrialValues::Counting::OneMoreThenTruncated,
                                  SemblanceLength);
}

bool SbSemblance::ProcessRecord() { return ScanVelocities(); }

bool SbSemblance::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Semblance;
    return true;
}
