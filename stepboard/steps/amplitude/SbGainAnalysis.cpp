#include "steps/amplitude/SbGainAnalysis.h"

bool SbGainAnalysis::CheckConnections(QString& message) const
{
    return HasPrimaryInput() || SbProcessingStep::CheckConnections(message);
}

void SbGainAnalysis::DescribeWindow(ParameterTable& table, bool isUsed)
{
    constexpr const char* unused = "has no effect";
    table.Add("UseWindowDefinition", UseWindowDefinition, unused);
    table.Add("UseFixedWindow", UseFixedWindow, unused);
    ParameterTable::Entry& start = table.Add(
        "WindowStart", WindowStart, isUsed ? "start of the design window, ms on the trace's axis" : unused);
    ParameterTable::Entry& stop =
        table.Add("WindowStop", WindowStop, isUsed ? "end of the design window, ms" : unused);
    table.Add("ApplyLMO", ApplyLMO,
              isUsed ? "delay the window by the signed offset over MoveoutVelocity" : unused);
    ParameterTable::Entry& velocity =
        table.Add("MoveoutVelocity", MoveoutVelocity, isUsed ? "offset units a second" : unused);
    // A window that stops where it starts, or before, measures no trace, whatever the moveout.
    if (isUsed) {
        // The moveout of a negative offset moves a window that starts past the traces into them.
        start.InTrace().CheckedIf(!ApplyLMO, "with ApplyLMO off");
        stop.Above("WindowStart");
        velocity.Above(0)
            .CheckedIf(ApplyLMO, "with ApplyLMO on")
            .Needs(
                "with ApplyLMO on, fast enough that the design window, delayed by a trace's offset over it, "
                "holds samples of some live trace");
    }
    table.Add("LimitOffset", LimitOffset, unused);
    table.Add("MinimumOffset", MinimumOffset, unused);
    table.Add("MaximumOffset", MaximumOffset, unused);
}
