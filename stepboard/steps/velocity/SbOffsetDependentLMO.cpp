/*
 * Shifts each trace by a linear moveout whose velocity is looked up from the trace's absolute
 * offset. InitializeJob refuses empty or unequal window lists, because VelocityAt reads the first
 * and last entries and uses one index for all three lists.
 */
#include "steps/velocity/SbOffsetDependentLMO.h"

#include <algorithm>
#include <cmath>

const StepInfo SbOffsetDependentLMO::Info{
    .Code = 2013,
    .Title = "Offset Dependent Linear Moveout",
    .Help = "VelocitiesSteps.html#OffsetDependentLinearMoveout",
    .Summary = "Moves every trace up by its offset over the velocity of its offset window.",
};

void SbOffsetDependentLMO::Describe(ParameterTable& table)
{
    table.Add("NumberOfWindows", NumberOfWindows, "rows of the dialog's table; all windows listed are used")
        .Count()
        .AtLeast(0);
    DescribeShift(table);
    table.AddRows("OffsetStart%1", OffsetStarts, "absolute offset at which the window starts; ascending")
        .Matching({"OffsetStart"});
    table.AddRows("OffsetStop%1", OffsetStops, "absolute offset at which the window stops")
        .Matching({"OffsetStop"});
    table.AddRows("Velocity%1", Velocities, "velocity in the window, offset units per second")
        .Matching({"Velocity"})
        .NotZero()
        .Required("NumberOfWindows");
}

bool SbOffsetDependentLMO::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (Velocities.empty())
        return Refuse("there are no offset windows");
    if (OffsetStarts.size() != Velocities.size() || OffsetStops.size() != Velocities.size())
        return Refuse("every window needs a start offset, a stop offset and a velocity");
    return HasRows("NumberOfWindows", NumberOfWindows, Velocities);
}

bool SbOffsetDependentLMO::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        // The sign is dropped, so offsets of -500 and 500 get the same velocity and distance.
        const float distance = std::abs(trace.Header.Offset);
        Shift(samples, distance, VelocityAt(distance));
    });
}

float SbOffsetDependentLMO::VelocityAt(float distance) const
{
    if (distance < OffsetStarts.front())
        return Velocities.front();
    // The last window is left out because each turn looks at the next one. With windows 0 to 100
    // at 1000 and 200 to 300 at 2000, offset 150 gives 1500, and offset 250 falls through to 2000.
    for (std::size_t window = 0; window + 1 < Velocities.size(); ++window) {
        const float stop = OffsetStops[window], nextStart = OffsetStarts[window + 1];
        if (distance <= stop)
            return Velocities[window];
        // The distance is past the stop and short of the next start here, so the divisor is above
        // zero.
        if (distance < nextStart)
            return std::lerp(Velocities[window], Velocities[window + 1],
                             (distance - stop) / (nextStart - stop));
    }
    return Velocities.back();
}
