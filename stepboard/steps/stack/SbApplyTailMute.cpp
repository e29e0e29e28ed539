/*
 * Mutes each output trace from a sample found on its own time axis down to its end or beyond.
 * InitializeJob prepares the gate and, unless a velocity is used, loads the card and compares its
 * sort keys with the input's. ProcessRecord relies on that choice: MuteSample reads the card only
 * when UsesVelocity is off.
 */
#include "steps/stack/SbApplyTailMute.h"

#include "steps/kit/TraceAxis.h"
#include "steps/stack/MuteSortKeys.h"

#include <algorithm>
#include <limits>

const StepInfo SbApplyTailMute::Info{
    .Code = 1103,
    .Title = "Apply Tail Mute",
    .Help = "MutesSteps.html#ApplyTailMute",
    .Summary = "Zeroes every trace below a time from a velocity or a tail mute card.",
    .MultiThread = true,
    .Details =
        "<p>The mute time lies on the trace's own axis, and so does its ramp: the ramp at the top of the "
        "mute falls only where the mute time lies more than <code>TaperLength</code> samples after 0 ms, so "
        "that a mute near 0 ms cuts hard. A mute that begins before the trace's first sample keeps what of "
        "its ramp falls inside the trace, the ramp's samples after the trace's first, as the same trace from "
        "0 ms has them there. "
        "A mute whose ramp ends before the trace's first sample mutes the trace whole.</p>",
};

SbApplyTailMute::SbApplyTailMute() : SbApplyMute(Info, AuxiliaryPort::Card("Tail Mute Function", 314))
{
    // A new step starts with the velocity, so InitializeJob asks for no card until that is
    // switched off.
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
    // A secondary key that does not match is let through for 3D input; a differing primary key is
    // refused above in either case.
    return MatchSecondaryKey(card, InputData().SortKeys) || InputData().Is3D() || Fail(SecondaryKeysDiffer);
}

bool SbApplyTailMute::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        // The zone runs on below the trace's end, so that the ramp below the mute time keeps its length
        // where the trace ends inside it, as it has on a longer trace.
        const int top = MuteSample(trace);
        // The sum is taken as long long, since a mute time far below the trace can bring top near
        // the largest int. With 1000 samples and TaperLength 20, top 990 gives bottom 1010, while
        // top 400 gives 420, raised to 1000.
        const int bottom = static_cast<int>(std::clamp<long long>(
            static_cast<long long>(top) + TaperLength, trace.SampleCount(), std::numeric_limits<int>::max()));
        Gate().ApplyWindow(trace.Samples(), top, bottom, TraceAxis::Of(trace).NearestSample(0));
    }
    return true;
}

int SbApplyTailMute::MuteSample(const SeismicTrace& trace) const
{
    if (UsesVelocity)
        return SampleAtVelocity(trace);
    return TraceAxis::Of(trace).SampleAtOrBefore(m_mutes->MuteTimeAtTrace(trace, InputData().Dimension));
}
