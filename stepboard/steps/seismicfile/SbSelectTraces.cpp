/*
 * Kills each trace whose header values match no row of the table, and tallies the live traces so
 * that the end of the job can report on a table that matched none. InitializeJob starts the tally,
 * ProcessRecord feeds it trace by trace, and EndOfData reports it.
 */
#include "steps/seismicfile/SbSelectTraces.h"

const StepInfo SbSelectTraces::Info{
    .Code = 1324,
    .Title = "Select List of Traces",
    .Help = "SeismicDataSteps.html#SelectTraces",
    .Summary = "Kills every trace whose header values lie in none of the listed ranges.",
    .Details =
        "<p>Where no live trace of a job lies in a range, the job warns at its end, naming the step.</p>",
};

void SbSelectTraces::Describe(ParameterTable& table) { DescribeTable(table); }

bool SbSelectTraces::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_killed.Start(*this, "no trace's header values lie in any of the listed ranges");
    return HasWholeTable();
}

void SbSelectTraces::EndOfData() { m_killed.Report(*this); }

void SbSelectTraces::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::TraceType);
}

bool SbSelectTraces::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float>, SeismicTrace& trace) {
        const bool live = !trace.IsDead();
        if (!Matches(trace)) {
            trace.Header.Kill();
            // Both counts take live traces only: one outside the ranges adds 1 and 1, one inside
            // adds 1 and 0, and one that came in dead adds nothing.
            m_killed.Add(live ? 1 : 0, live ? 1 : 0);
        } else if (live) {
            m_killed.Add(1, 0);
        }
    });
}
