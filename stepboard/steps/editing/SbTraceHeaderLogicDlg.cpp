#include "steps/editing/SbTraceHeaderLogic.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbTraceHeaderLogicUi(SbTraceHeaderLogic& step)
{
    const auto constant = [](Words name, float& value, Words operand) {
        return Number(name, "", value).EnabledBy(Is(operand, 0));
    };
    return Column{Group{
        "if-then-else logic",
        Grid{Row{Label("if"), Combo("IfLeftHeader", "", step.IfLeftOperand, HeaderKeys()),
                 Combo("IfRelation", "", step.IfRelation, RelationItems()),
                 Combo("IfRightHeader", "", step.IfRightOperand, HeaderKeysOrConstant()),
                 constant("IfConstant", step.IfConstant, "IfRightHeader")},
             Row{Label("then"), Combo("ThenLeftHeader", "", step.ThenLeftOperand, HeaderKeys()), Label("="),
                 Combo("ThenRightHeader", "", step.ThenRightOperand, HeaderKeysOrConstant()),
                 constant("ThenConstant", step.ThenConstant, "ThenRightHeader")},
             Row{Label("else"), Combo("ElseLeftHeader", "", step.ElseLeftOperand, HeaderKeys()), Label("="),
                 Combo("ElseRightHeader", "", step.ElseRightOperand, HeaderKeysOrConstant()),
                 constant("ElseConstant", step.ElseConstant, "ElseRightHeader")}}}};
}
} // namespace Ui

class SbTraceHeaderLogicDlg : public StepDialog
{
public:
    explicit SbTraceHeaderLogicDlg(SbTraceHeaderLogic& step)
        : StepDialog(step, Ui::SbTraceHeaderLogicUi(step))
    {}
};

void SbTraceHeaderLogic::EditParameters() { SbTraceHeaderLogicDlg(*this).exec(); }
