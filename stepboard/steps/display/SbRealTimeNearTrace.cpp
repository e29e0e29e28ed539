/*
 * Gives the near trace step its fixed description, its starting values and the list of settings it
 * stores; it takes the shared trace display defaults and adds a near-offset channel, 1 at first.
 */
#include "steps/display/SbRealTimeNearTrace.h"

#include "steps/display/StoredSettings.h"
#include "steps/display/TraceDisplays.h"

const StepInfo SbRealTimeNearTrace::Info{
    .Code = 418,
    .Title = "Real Time Near Trace Display",
    .Help = "DisplaySteps.html#RealTimeNearTraceDisplay",
    .Summary = "Shows the trace of the near-offset channel of every record while the job runs.",
};

SbRealTimeNearTrace::SbRealTimeNearTrace() : SbDisplayStep(Info)
{
    TraceDisplays::SetDefaults(*this);
    NearOffsetChannel = 1;
}

std::span<const char* const> SbRealTimeNearTrace::StoredSettings() const
{
    using namespace StoredSettings;
    // Static, because the returned span only points at the names.
    static constexpr auto Stored = Join(std::array<const char*, 1>{"NearOffsetChannel"}, Tab,
                                        std::array<const char*, 1>{"TraceType"}, TraceDrawing, TraceScales);
    return Stored;
}
