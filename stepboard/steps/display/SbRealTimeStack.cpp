/*
 * Defines a display step that takes real-time CMP stack steps as its inputs, starts from the
 * defaults the trace displays share, and lists the names of the settings it stores.
 */
#include "steps/display/SbRealTimeStack.h"

#include "steps/display/StoredSettings.h"
#include "steps/display/TraceDisplays.h"

const StepInfo SbRealTimeStack::Info{
    .Code = 419,
    .Title = "Real Time Stack Display",
    .Help = "DisplaySteps.html#RealTimeCMPStack",
    .Summary = "Shows the running CMP stack of the real-time stack step while the job runs.",
};

SbRealTimeStack::SbRealTimeStack() : SbDisplayStep(Info) { TraceDisplays::SetDefaults(*this); }

bool SbRealTimeStack::CanConnect(const KajStep& other) const
{
    // The cast only lets the pointer be looked up among the inputs; the other step is not changed.
    return !GetInputSteps().contains(const_cast<KajStep*>(&other)) && other.GetTypeCode() == StackCode;
}

std::span<const char* const> SbRealTimeStack::StoredSettings() const
{
    using namespace StoredSettings;
    // Static, because the returned span only refers to the array: TraceType, 2 tab names, 6
    // drawing names and 7 scale names make 16.
    static constexpr auto Stored =
        Join(std::array<const char*, 1>{"TraceType"}, Tab, TraceDrawing, TraceScales);
    return Stored;
}
