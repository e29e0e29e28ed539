#include "steps/editing/SbInterpolateTraces.h"

#include "steps/kit/TraceAxis.h"

#include <algorithm>

const StepInfo SbInterpolateTraces::Info{
    .Code = 528,
    .Title = "Interpolate Dead Traces",
    .Help = "EditingSteps.html#InterpolateDeadTraces",
    .Summary = "Fills gaps of one or two dead traces from their live neighbours.",
    .MultiThread = true,
};

namespace {

enum class State { Live, Dead, Filled };

} // namespace

// One pass from the second trace to the last but one. A trace that has been filled no longer counts as
// live for the traces after it, so a gap of two is filled from its live neighbour (weight 2) and the live
// trace beyond the gap (weight 1).
// Traces are interpolated sample by sample from their neighbours, so a record's traces share one axis.
bool SbInterpolateTraces::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    SeismicRecord& record = Output();
    const int count = record.TraceCount();
    std::vector<std::vector<float>> panel(count, std::vector<float>(SamplesPerTrace(), 0.0F));
    std::vector<State> states(count);
    for (int trace = 0; trace < count; ++trace) {
        states[trace] = record[trace].IsDead() ? State::Dead : State::Live;
        if (states[trace] == State::Live)
            record[trace].GetSamples(panel[trace]);
    }

    const auto live = [&](int trace) { return states[trace] == State::Live; };
    const auto fill = [&](int trace, int near, int far, float nearWeight, float divisor) {
        std::ranges::transform(panel[near], panel[far], panel[trace].begin(),
                               [&](float a, float b) { return (nearWeight * a + b) / divisor; });
        states[trace] = State::Filled;
    };
    for (int trace = 1; trace + 1 < count; ++trace) {
        if (states[trace] != State::Dead)
            continue;
        if (live(trace - 1) && live(trace + 1)) {
            std::ranges::transform(panel[trace - 1], panel[trace + 1], panel[trace].begin(),
                                   [](float a, float b) { return (a + b) * 0.5F; });
            states[trace] = State::Filled;
        } else if (trace >= 2 && trace + 3 <= count) {
            if (live(trace - 2) && live(trace + 1))
                fill(trace, trace + 1, trace - 2, 2.0F, 3.0F);
            else if (live(trace - 1) && live(trace + 2))
                fill(trace, trace - 1, trace + 2, 2.0F, 3.0F);
        }
    }

    for (int trace = 0; trace < count; ++trace) {
        record[trace].SetSamples(panel[trace]);
        if (states[trace] == State::Filled)
            record[trace].Header.TraceType = LiveTraceType;
    }
    return true;
}
