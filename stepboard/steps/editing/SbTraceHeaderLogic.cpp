#include "steps/editing/SbTraceHeaderLogic.h"

#include "engine/ParameterTable.h"

const StepInfo SbTraceHeaderLogic::Info{
    .Code = 517,
    .Title = "Trace Header Logic",
    .Help = "EditingSteps.html#TraceHeaderLogic",
    .Summary = "Sets one header or another by an if-then-else rule over header values and constants.",
    .MultiThread = true,
};

void SbTraceHeaderLogic::Describe(ParameterTable& table)
{
    table.Add("IfLeftOperand", IfLeftOperand, "header key that is compared");
    table.Add("IfRelation", IfRelation, "0 >, 1 >=, 2 <, 3 <=, 4 ==, 5 !=")
        .OneOf({Relation::Greater, Relation::GreaterOrEqual, Relation::Less, Relation::LessOrEqual,
                Relation::Equal, Relation::NotEqual});
    table.Add("IfRightOperand", IfRightOperand, "header key compared with; 0 for IfConstant");
    table.Add("IfConstant", IfConstant, "value compared with");
    table.Add("ThenLeftOperand", ThenLeftOperand, "header key set when the relation holds");
    table.Add("ThenRightOperand", ThenRightOperand, "header key whose value it gets; 0 for ThenConstant");
    table.Add("ThenConstant", ThenConstant, "value that it gets");
    table.Add("ElseRightOperand", ElseRightOperand,
              "header key whose value the else target gets; 0 for ElseConstant");
    table.Add("ElseLeftOperand", ElseLeftOperand, "header key set when the relation fails");
    table.Add("ElseConstant", ElseConstant, "value that it gets");
}

void SbTraceHeaderLogic::RegisterOutputHeaders()
{
    for (const TraceHeaderKey key : {ThenLeftOperand, ElseLeftOperand}) {
        if (key != TraceHeaderKey::None)
            Output().Dataset->HeaderKeys.DeclareAddedKey(key);
    }
}

bool SbTraceHeaderLogic::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        const TraceHeaderValues before = trace.Header;
        const auto operand = [&](TraceHeaderKey key, float constant) {
            return key == TraceHeaderKey::None ? double(constant) : before.Value(key);
        };
        if (Holds(IfRelation, before.Value(IfLeftOperand), operand(IfRightOperand, IfConstant)))
            trace.Header.SetValue(ThenLeftOperand, operand(ThenRightOperand, ThenConstant));
        else if (IfRelation >= Relation::Greater && IfRelation <= Relation::NotEqual)
            trace.Header.SetValue(ElseLeftOperand, operand(ElseRightOperand, ElseConstant));
    }
    return true;
}
