#include "steps/editing/SbTraceHeaderResequencing.h"

#include "engine/ParameterTable.h"

#include <optional>

const StepInfo SbTraceHeaderResequencing::Info{
    .Code = 518,
    .Title = "Trace Header Resequencing",
    .Help = "EditingSteps.html#TraceHeaderResequencing",
    .Summary = "Renumbers a header within each record, restarting whenever a watched header changes.",
    .MultiThread = true,
};

void SbTraceHeaderResequencing::Describe(ParameterTable& table)
{
    table.Add("ModifiedHeader", ModifiedHeader, "header key that is renumbered");
    table.Add("MonitorHeader", MonitorHeader, "header key whose changes restart the numbering");
    table.Add("RestartValue", RestartValue, "first number of every run");
    table.Add("Increment", Increment,
              "step from one number to the next; any value, a negative one counting down");
}

void SbTraceHeaderResequencing::RegisterOutputHeaders()
{
    if (ModifiedHeader != TraceHeaderKey::None)
        Output().Dataset->HeaderKeys.DeclareAddedKey(ModifiedHeader);
}

// The first trace of a record always starts a run, so that no record depends on the one before it. A value
// that is no number differs from every other.
bool SbTraceHeaderResequencing::ProcessRecord()
{
    std::optional<double> watched;
    double number = RestartValue;
    for (SeismicTrace& trace : Output()) {
        const double value = trace.Header.Value(MonitorHeader);
        if (!watched || value != *watched) {
            number = RestartValue;
            watched = value;
        } else {
            number += Increment;
        }
        trace.Header.SetValue(ModifiedHeader, number);
    }
    return true;
}
