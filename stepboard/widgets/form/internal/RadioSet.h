// Radio buttons that exclude each other, wherever they are laid out, and the code that they choose.
#pragma once

#include "widgets/form/internal/Editors.h"

#include <QButtonGroup>

#include <vector>

namespace Ui {

class RadioSet : public QButtonGroup
{
public:
    using QButtonGroup::QButtonGroup;

    Editor AddRadio(const Element& radio);
    std::unique_ptr<Field> MakeCodeField(const NumberBinding& code);

private:
    std::optional<double> ChosenCode() const;
    void Choose(double code);

    std::vector<std::optional<double>> m_codes; ///< By button id.
    QAbstractButton* m_fallback = nullptr;
};

} // namespace Ui
