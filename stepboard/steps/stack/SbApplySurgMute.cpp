/*
 * Runs the surgical mute: InitializeJob readies the gate and the card once, and ProcessRecord then
 * applies both to each output record in place.
 */
#include "steps/stack/SbApplySurgMute.h"

#include "steps/stack/SurgicalMute.h"

const StepInfo SbApplySurgMute::Info{
    .Code = 1102,
    .Title = "Apply Surgical Mute",
    .Help = "MutesSteps.html#ApplySurgicalMute",
    .Summary = "Zeroes the window of every trace that a surgical mute card outlines.",
    .MultiThread = true,
};

SbApplySurgMute::SbApplySurgMute() : SbApplyMute(Info, SwitchedOn(SurgicalMutePort())) {}

bool SbApplySurgMute::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The gate comes first; when it fails, the card is not asked for.
    return PrepareGate() && RequireCard(m_mutes, "Surgical Mute step requires a surgical mute file. "
                                                 "Please select the appropriate surgical mute file.");
}

bool SbApplySurgMute::ProcessRecord()
{
    ApplySurgicalMute(*m_mutes, Gate(), Output());
    return true;
}
