// The part of the form that the recursive Butterworth steps share.
#pragma once

#include "widgets/form/Form.h"

class SbBwFilter;

namespace Ui {

/// The two cuts and the phase. A label's object name is that of its field and `labelSuffix`.
Form ButterworthGroups(SbBwFilter& step, const QString& labelSuffix, const QString& cornerTip = {});

} // namespace Ui
