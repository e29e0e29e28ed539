// The parts that the stacks' forms have in common.
#pragma once

#include "steps/stack/OffsetRange.h"
#include "steps/stack/StackOptions.h"
#include "widgets/form/Form.h"

namespace Ui {

Form OffsetRangeGroup(OffsetRange& offsets);
Form StackAmplitudeGroup(StackOptions& options);
/// The exponent and the two check boxes that every stack has.
Form StackOptionControls(StackOptions& options);
Form OverrideFormatCheck(StackOptions& options);

} // namespace Ui
