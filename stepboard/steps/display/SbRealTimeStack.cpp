#include "steps/display/SbRealTimeStack.h"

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
    return !GetInputSteps().contains(const_cast<KajStep*>(&other)) && other.GetTypeCode() == StackCode;
}

void SbRealTimeStack::Describe(ParameterTable& table)
{
    table.Add("TraceType", TraceType, "0 variable area wiggle, 1 variable density");
    TraceDisplays::DescribeTab(table, *this);
    TraceDisplays::DescribeDrawing(table, *this);
    TraceDisplays::DescribeScales(table, *this);
    table.Add("ColorScaleName", ColorScaleName, "colour scale of the variable density display");
    table.Add("Title", Title, "title of the display");
}
