/*
 * Ties the semblance scan to its base class: it declares the window length as a parameter beside
 * the shared velocity and moveout ones, starts the scan with that length, and leaves the work on
 * each gather to the base.
 */
#include "steps/velocity/SbSemblance.h"

#include "steps/velocity/SemblancePage.h"

const StepInfo SbSemblance::Info{
    .Code = 2011,
    .Title = "Velocity Semblance",
    .Help = "VelocitiesSteps.html#VelocitySemblance",
    .Summary = "Turns each CMP gather into a semblance panel, with the trial velocities in Attribute.",
    .MultiThread = true,
    .Details = SemblancePage,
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
    // Passing the window length is what makes the panels semblances; without it the base class
    // would make stacks.
    return InitializeVelocityScan(DatasetKind::Semblance, TrialValues::Counting::OneMoreThenTruncated,
                                  SemblanceLength);
}

bool SbSemblance::ProcessRecord() { return ScanVelocities(); }

bool SbSemblance::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Semblance;
    return true;
}
