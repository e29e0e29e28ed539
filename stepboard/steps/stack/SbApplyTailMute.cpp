#include "steps/stack/SbApplyTailMute.h"

#include "steps/stack/MuteSortKeys.h"

const StepInfo SbApplyTailMute::Info{
    .Code = 1103,
    .Title = "Apply Tail Mute",
    .Help = "MutesSteps.html#ApplyTailMute",
    .Summary = "Zeroes every trace below a time from a velocity or a tail mute card.",
    .MultiThread = true,
    .Details =
        "<p>The ramp at the top of the mute falls only where the mute sample lies more than "
        "<code>TaperLength</code> samples below the trace's first sample: nearer the start the cut is hard, so "
        "that with a ramp of 16 samples a trace whose mute falls 4 samples below its start keeps those 4 "
        "samples whole and zeroes the rest, where a trace that starts earlier lets the 16 below the mute "
        "out through the ramp. A mute time before the trace's first sample mutes the trace whole: at the "
        "velocity of 400 m/s a trace of 400 m offset that starts at 1500 ms comes out as zeros.</p>",
};

SbApplyTailMute::SbApplyTailMute() : SbApplyMute(Info, AuxiliaryPort::Card("Tail Mute Function", 314))
{
    UsesVelocity = true;
}

bool SbApplyTailMute::SetDefaults(VokConsole* console, const FlowNode& node)
{
    if (!SbApplyMute::SetDefaults(console, node))
        return false;
    EmitAddAuxiliaryFile(MutePort.Label);
    return true;
}

bool SbApplyTailMute::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!PrepareGate())
        return false;
    if (UsesVelocity)
        return true;
    return RequireCard(
        m_mutes, "Tail Mute step requires a tail mute file. Please select the appropriate tail mute file.",
        {.Prepare = [this](TailMuteCard& card) { return CheckSortKeys(card); }});
}

// A card without functions has no keys to compare.
bool SbApplyTailMute::CheckSortKeys(TailMuteCard& card)
{
    if (card.FunctionCount() == 0)
        return true;
    if (card.SortKeys().Primary != InputData().SortKeys.Primary)
        return Fail(PrimaryKeysDiffer);
    return MatchSecondaryKey(card, InputData().SortKeys) || InputData().Is3D() || Fail(SecondaryKeysDiffer);
}

bool SbApplyTailMute::ProcessRecord()
{
    for (SeismicTrace& trace : Output())
        Gate().Apply(trace.Samples(), MuteSample(trace), trace.SampleCount());
    return true;
}

int SbApplyTailMute::MuteSample(const SeismicTrace& trace) const
{
    if (UsesVelocity)
        return SampleAtVelocity(trace);
    return SampleAtTime(trace, m_mutes->MuteTimeAtTrace(trace, InputData().Dimension));
}
