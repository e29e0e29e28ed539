#include "steps/seismicfile/SbSelectTraces.h"

const StepInfo SbSelectTraces::Info{
    .Code = 1324,
    .Title = "Select List of Traces",
    .Help = "SeismicDataSteps.html#SelectTraces",
    .Summary = "Kills every trace whose header values lie in none of the listed ranges.",
};

void SbSelectTraces::Describe(ParameterTable& table) { DescribeTable(table); }

bool SbSelectTraces::InitializeJob(SeismicRecord*, SeismicRecord*) { return HasWholeTable(); }

void SbSelectTraces::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::TraceType);
}

bool SbSelectTraces::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float>, SeismicTrace& trace) {
        if (!Matches(trace))
            trace.Header.Kill();
    });
}
