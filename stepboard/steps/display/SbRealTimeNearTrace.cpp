#include "steps/display/SbRealTimeNearTrace.h"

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

void SbRealTimeNearTrace::Describe(ParameterTable& table)
{
    table.Add("NearOffsetChannel", NearOffsetChannel, "position of the near-offset trace in its record, from 1");
    TraceDisplays::DescribeTab(table, *this);
    table.Add("TraceType", TraceType, "0 variable area wiggle, 1 variable density");
    TraceDisplays::DescribeDrawing(table, *this);
    TraceDisplays::DescribeScales(table, *this);
    table.Add("ColorScaleName", ColorScaleName, "colour scale of the variable density display");
    table.Add("Title", Title, "title of the display");
}
