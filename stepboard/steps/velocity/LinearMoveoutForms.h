// The controls that the dialogs of the two linear moveout steps share.
#pragma once

#include "steps/velocity/LinearMoveoutStep.h"
#include "widgets/form/Form.h"

namespace Ui {

inline Form BulkShiftField(Words label, LinearMoveoutStep& step)
{
    return Number("BulkShift", label, step.BulkShift)
        .LabelNamed("constShiftTx")
        .Tip("Enter a constant static shift in milliseconds.");
}

inline Form InverseSwitch(LinearMoveoutStep& step)
{
    return Check("ApplyInverse", "Do inverse linear moveout", step.ApplyInverse)
        .Tip("If checked, inverse linear moveout will be applied to your data.");
}

} // namespace Ui
