// The groups that the dialogs of the angle steps have in common.
#pragma once

#include "widgets/form/Form.h"

class SbAngleAnalysis;

namespace Ui {

Form AngleGroups(SbAngleAnalysis& step);

} // namespace Ui
