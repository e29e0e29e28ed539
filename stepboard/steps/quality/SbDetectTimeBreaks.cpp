/*
 * Keeps seven settings in the flow under their names and lets each record through as it came.
 */
#include "steps/quality/SbDetectTimeBreaks.h"

#include "engine/ParameterTable.h"

const StepInfo SbDetectTimeBreaks::Info{
    .Code = 1207,
    .Title = "Detect Time Break",
    .Help = "QualityAnalysisSteps.html#DetectTimeBreak",
    .Summary = "Holds the settings of a time-break check; records pass unchanged.",
    .MultiThread = true,
};

void SbDetectTimeBreaks::Describe(ParameterTable& table)
{
    table.Add("WindowStart", WindowStart, "kept in the flow, without effect");
    table.Add("WindowLength", WindowLength, "kept in the flow, without effect");
    table.Add("RmsLevel", RmsLevel, "kept in the flow, without effect");
    table.Add("Clipping", Clipping, "kept in the flow, without effect");
    table.Add("Method", Method, "kept in the flow, without effect");
    table.Add("ApplyMoveout", ApplyMoveout, "kept in the flow, without effect");
    table.Add("MoveoutVelocity", MoveoutVelocity, "kept in the flow, without effect");
}

bool SbDetectTimeBreaks::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // ProcessRecord does nothing but return true, so the output depends on this rule: it makes the
    // input itself the result. It has to be in place before the first record comes.
    SetOutputRule(OutputRule::PassInput);
    return true;
}
