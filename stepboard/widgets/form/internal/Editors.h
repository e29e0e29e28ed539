// Makes the widget of each kind of control, together with the field that holds its value.
#pragma once

#include "widgets/form/internal/Element.h"
#include "widgets/form/internal/Field.h"

#include <memory>

class QAbstractButton;
class QGroupBox;

namespace Ui {

struct Editor
{
    QWidget* Widget = nullptr;    ///< Has no parent yet.
    std::unique_ptr<Field> Value; ///< None for a widget without a value.
};

/// For the kinds that hold no other parts.
Editor MakeEditor(const Element& control);

std::unique_ptr<NumberField> MakeSwitch(QAbstractButton& button, const NumberBinding& on);
std::unique_ptr<NumberField> MakeSwitch(QGroupBox& group, const NumberBinding& on);

/// Unlike setChecked, this also turns off the one button of an exclusive group that is on.
void SetButtonOn(QAbstractButton& button, bool on);

} // namespace Ui
