/*
 * Writes angles of incidence, in radians, over the samples of each output trace, using the base
 * class for velocities and angles.
 */
#include "steps/amplitude/SbAngleGather.h"

const StepInfo SbAngleGather::Info{
    .Code = 103,
    .Title = "Angle Gather",
    .Help = "AmplitudeAdjustmentSteps.html#AngleGather",
    .Summary = "Replaces every sample by its angle of incidence, in radians.",
    .MultiThread = true,
};

bool SbAngleGather::InitializeJob(SeismicRecord*, SeismicRecord*) { return InitializeAngles(); }

bool SbAngleGather::ProcessRecord()
{
    // Has to come before the first angle of the record.
    PrepareVelocities();
    for (SeismicTrace& trace : Output())
        trace.SetSamples(ComputeIncidenceAngles(trace));
    return true;
}
