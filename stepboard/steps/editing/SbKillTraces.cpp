/*
 * Marks as killed the traces whose headers match the step's table of ranges, and zeroes their
 * samples if SetToZero is on. InitializeJob lets the job start only with a whole table, which
 * ProcessRecord then tests trace by trace through Matches.
 */
#include "steps/editing/SbKillTraces.h"

#include "engine/ParameterTable.h"

#include <algorithm>

const StepInfo SbKillTraces::Info{
    .Code = 512,
    .Title = "Kill Traces",
    .Help = "EditingSteps.html#KillTraces",
    .Summary = "Marks the traces in the listed header ranges as killed, and may zero their samples.",
    .MultiThread = true,
};

void SbKillTraces::Describe(ParameterTable& table)
{
    table.Add("SetToZero", SetToZero, "killed traces also get zero samples");
    DescribeTable(table);
}

bool SbKillTraces::InitializeJob(SeismicRecord*, SeismicRecord*) { return HasWholeTable(); }

void SbKillTraces::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::TraceType);
}

bool SbKillTraces::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, SeismicTrace& trace) {
        if (!Matches(trace))
            return;
        // The kill mark does not depend on SetToZero: with it off, the trace is marked but its
        // samples stay as they were.
        trace.Header.Kill();
        if (SetToZero)
            std::ranges::fill(samples, 0.0F);
    });
}
