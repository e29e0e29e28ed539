// The columns with which the dialogs list time windows that follow each other down the trace.
#pragma once

#include "widgets/form/Form.h"

namespace Ui {

/// The second column of its table, before the lengths. An added window starts where the one above ends.
inline TableColumn WindowStartColumn(std::vector<float>& starts)
{
    enum { StartColumn = 1, LengthColumn = 2 };
    return NumberColumn("Window start (ms)", starts)
        .Decimals(2)
        .NewRows([](std::span<const double> above, const Controls&) {
            return above[StartColumn] + above[LengthColumn];
        });
}

inline TableColumn WindowLengthColumn(std::vector<float>& lengths)
{
    return NumberColumn("Window length (ms)", lengths).Decimals(2);
}

} // namespace Ui
