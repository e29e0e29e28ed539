/*
 * Hands records on unchanged.
 */
#include "steps/amplitude/SbApplyTraceBal.h"

const StepInfo SbApplyTraceBal::Info{
    .Code = 105,
    .Title = "Apply Trace Balance",
    .Help = "AmplitudeAdjustmentSteps.html#ApplyTraceBalance",
    .Summary = "Passes the records on as they are.",
};

bool SbApplyTraceBal::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // With the input passed straight to the output, ProcessRecord has nothing to do but report
    // success.
    SetOutputRule(OutputRule::PassInput);
    return true;
}

bool SbApplyTraceBal::ProcessRecord() { return true; }
