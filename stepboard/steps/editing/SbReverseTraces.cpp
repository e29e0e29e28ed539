/*
 * Flips the sign of every sample in the traces whose headers match the step's table of ranges, and
 * leaves the other traces as they are. InitializeJob lets the job start only with a whole table.
 */
#include "steps/editing/SbReverseTraces.h"

const StepInfo SbReverseTraces::Info{
    .Code = 515,
    .Title = "Reverse Traces",
    .Help = "EditingSteps.html#ReverseTraces",
    .Summary = "Reverses the polarity of the traces in the listed header ranges.",
    .MultiThread = true,
};

bool SbReverseTraces::InitializeJob(SeismicRecord*, SeismicRecord*) { return HasWholeTable(); }

bool SbReverseTraces::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, SeismicTrace& trace) {
        if (Matches(trace)) {
            for (float& sample : samples)
                sample = -sample;
        }
    });
}
