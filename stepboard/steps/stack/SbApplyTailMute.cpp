#include "steps/stack/SbApplyTailMute.h"

#include "steps/stack/MuteSortKeys.h"

const StepInfo SbApplyTailMute::Info{
    .Code = 1103,
    .Title = "Apply Tail Mute",
    .Help = "MutesSteps.html#ApplyTailMute",
    .Summary = "Zeroes every trace below a time from a velocity or a tail mute card.",
    .MultiThread = true,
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
