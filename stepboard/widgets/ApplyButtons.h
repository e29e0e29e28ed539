// The row of buttons of the spreadsheets' tools, in which "Apply" does what Ok does.
#pragma once

#include "widgets/form/FormDialog.h"

namespace Ui {

/// `dismiss` is "Cancel" or "Close".
inline Form ApplyButtons(Words dismiss = "Cancel")
{
    return Buttons{Button("Apply", "Apply").Default().OnClick(&FormDialog::on_Ok_clicked),
                   Button("Help", "Help"), Button(dismiss, dismiss)};
}

} // namespace Ui
