#include "steps/vsp/SbVspExtractCorridor.h"

#include <algorithm>

const StepInfo SbVspExtractCorridor::Info{
    .Code = 2211,
    .Title = "VSP Extract Corridor",
    .Help = "VSPSteps.html#VSPExtractCorridor",
    .Summary = "Zeroes each VSP trace outside the corridor below its first arrival.",
    .Details =
        "<p>The corridor of each trace starts at its <i>VSP two-way time - Seismic Reference Datum</i>, which "
        "Calculate VSP Traveltimes writes: the trace's upgoing wave must stand at two-way time, as "
        "Apply VSP Traveltimes with <code>CorrectionType</code> 5 leaves it. Each trace gets "
        "<code>LineNumber</code> in <i>CMP line</i> and <code>LocationNumber</code> in <i>CMP</i> and "
        "<i>CMP location</i>.</p>",
};

void SbVspExtractCorridor::Describe(ParameterTable& table)
{
    table.Add("CorridorLength", CorridorLength, "corridor length, ms")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
    table.Add("NumberOfFullLengthTraces", NumberOfFullLengthTraces,
              "the last traces of a record, one fewer than this, keep everything below their two-way time");
    table.Add("LineNumber", LineNumber, "CMP line of the output traces");
    table.Add("LocationNumber", LocationNumber, "CMP and CMP location of the output traces");
}

bool SbVspExtractCorridor::ProcessRecord()
{
    const int traces = Output().TraceCount();
    for (int i = 0; i < traces; ++i) {
        SeismicTrace& trace = Output()[i];
        const auto [start, length] = CorridorOf(trace, i, traces);
        const std::span<double> samples = trace.Samples();
        const int end = start + std::max(length, 0);
        std::fill(samples.begin(), samples.begin() + start, 0.0);
        std::fill(samples.begin() + end, samples.end(), 0.0);
        SetCmp(trace.Header);
    }
    return true;
}
