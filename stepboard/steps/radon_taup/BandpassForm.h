// The band-pass group that the tau-p dialogs share.
#pragma once

#include "widgets/form/Form.h"

namespace Ui {

Form BandpassGroup(float& lowCut, float& lowPass, float& highPass, float& highCut);

} // namespace Ui
