// What the dialogs of the pre-stack Kirchhoff migrations share: the rows that limit the summation by dip
// and distance, and times that the steps keep in seconds and show in milliseconds.
#pragma once

#include "widgets/form/Form.h"

namespace Ui {

/// Seconds in the step, milliseconds in the dialog.
NumberBinding Milliseconds(float& seconds);

struct SummationLimits
{
    bool& LimitDip;
    float& LimitDipValue;
    bool& MinOffset;
    float& MinOffsetValue;
    bool& MaxOffset;
    float& MaxOffsetValue;
};

/// A check box and its value for each limit, and any further rows below them. `unit` follows the
/// distances' texts, as in " (m)".
Form SummationLimitRows(const SummationLimits& limits, const QString& unit, bool enableValues,
                        std::initializer_list<Form> more = {});

} // namespace Ui
