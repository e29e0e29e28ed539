// The comparisons of a header value with another value that the header steps offer, and the lists that
// their dialogs show.
#pragma once

#include "widgets/form/Form.h"

enum class Relation { Greater = 0, GreaterOrEqual = 1, Less = 2, LessOrEqual = 3, Equal = 4, NotEqual = 5 };

/// By IEEE rules: with a NaN only NotEqual holds. A code outside the list holds never.
bool Holds(Relation relation, double left, double right);

namespace Ui {
/// " > ", " >= ", " < ", " <= ", " == ", " != "
Items RelationItems();
/// The header keys, but for "Constant" in the place of "None".
Items HeaderKeysOrConstant();
} // namespace Ui
