#include "widgets/form/internal/RadioSet.h"

#include <QRadioButton>

namespace Ui {

Editor RadioSet::AddRadio(const Element& radio)
{
    auto* const button = new QRadioButton(radio.Text);
    button->setAutoExclusive(false);
    addButton(button, static_cast<int>(m_codes.size()));
    m_codes.push_back(radio.RadioCode);
    if (radio.IsFallback)
        m_fallback = button;

    // A new choice stores every flag of the set: a flow may have had two of them on.
    std::unique_ptr<NumberField> field = MakeSwitch(*button, radio.Value);
    connect(this, &QButtonGroup::idToggled, field.get(), &NumberField::Touch);
    return {button, std::move(field)};
}

std::unique_ptr<Field> RadioSet::MakeCodeField(const NumberBinding& code)
{
    auto field = std::make_unique<NumberField>(
        code, [this] { return ChosenCode(); }, [this](double value) { Choose(value); });
    connect(this, &QButtonGroup::idToggled, field.get(), [field = field.get()](int, bool on) {
        if (on)
            field->NoteEdit();
    });
    return field;
}

std::optional<double> RadioSet::ChosenCode() const
{
    return checkedId() < 0 ? std::nullopt : m_codes[checkedId()];
}

void RadioSet::Choose(double code)
{
    const auto found = std::ranges::find(m_codes, std::optional(code));
    QAbstractButton* const chosen =
        found != m_codes.end() ? button(static_cast<int>(found - m_codes.begin())) : m_fallback;
    if (chosen)
        chosen->setChecked(true);
    else if (checkedButton())
        SetButtonOn(*checkedButton(), false);
}

} // namespace Ui
