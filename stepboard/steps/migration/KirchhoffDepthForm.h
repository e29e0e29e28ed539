// The form of the Kirchhoff pre-stack depth migrations' dialogs.
#pragma once

#include "steps/migration/KirchhoffDepthStep.h"
#include "widgets/form/Form.h"

namespace Ui {

/// `firstLimit` stands above the summation's limits, `antiAliasScale` below the anti-alias filter's check
/// box; an empty Column leaves either out.
Form KirchhoffDepthUi(KirchhoffDepthStep& step, const Form& firstLimit, bool enableLimitValues,
                      const Form& antiAliasScale);

} // namespace Ui
