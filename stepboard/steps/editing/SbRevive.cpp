/*
 * Revives dead traces in runs short enough to pass a limit, by setting their trace type to live.
 * ProcessRecord walks the record once, finds each run of neighbouring dead traces and decides on
 * the run as a whole.
 */
#include "steps/editing/SbRevive.h"

#include "engine/ParameterTable.h"

const StepInfo SbRevive::Info{
    .Code = 530,
    .Title = "Revive dead traces",
    .Help = "EditingSteps.html#ReviveDeadTraces",
    .Summary = "Makes dead traces live again, except in runs of more neighbouring dead traces than a count.",
    .MultiThread = true,
};

void SbRevive::Describe(ParameterTable& table)
{
    table
        .Add("MinimumDeadTraces", MinimumDeadTraces,
             "a run of neighbouring dead traces stays dead when it holds more traces than this; 0 or 1 "
             "revives only single dead traces")
        .Count()
        .AtLeast(0);
}

// Neighbours are neighbouring places in the record. A lone dead trace is always revived.
bool SbRevive::ProcessRecord()
{
    SeismicRecord& record = Output();
    const int count = record.TraceCount();
    for (int first = 0; first < count;) {
        if (!record[first].IsDead()) {
            ++first;
            continue;
        }
        int end = first + 1;
        while (end < count && record[end].IsDead())
            ++end;
        const int run = end - first;
        // With the limit at 5, a run of 5 is revived and a run of 6 stays dead. The first test
        // covers a limit of 0, where a single dead trace would otherwise fail 1 <= 0.
        if (run < 2 || run <= MinimumDeadTraces) {
            for (int trace = first; trace < end; ++trace)
                record[trace].Header.TraceType = LiveTraceType;
        }
        // The trace at end is live or past the record, so no run is split or counted twice.
        first = end;
    }
    return true;
}
