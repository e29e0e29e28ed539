#include "widgets/form/internal/Editors.h"

#include "base/NumberText.h"
#include "widgets/Icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace Ui {
namespace {

constexpr int TextWidth = 300;
constexpr Limits SpinRange{0, 99};
constexpr int SpinDecimals = 2;
constexpr int ComboRows = 20;

template <class Widget, class Signal>
std::unique_ptr<NumberField> Watch(Widget* widget, Signal changed, const NumberBinding& binding,
                                   NumberField::Reader read, NumberField::Writer show,
                                   NumberField::Checker check = {})
{
    auto field = std::make_unique<NumberField>(binding, std::move(read), std::move(show), std::move(check));
    QObject::connect(widget, changed, field.get(), &NumberField::NoteEdit);
    return field;
}

bool ShowsIntegers(const Element& control) { return control.Value.IsWhole && !control.Decimals; }

QValidator* MakeValidator(const Element& control, QObject* parent)
{
    const auto [minimum, maximum] = *control.Range;
    QValidator* validator = nullptr;
    if (ShowsIntegers(control)) {
        validator = new QIntValidator(numerics::truncate_to(minimum), numerics::truncate_to(maximum), parent);
    } else {
        constexpr int anyDecimals = 1000;
        validator = new QDoubleValidator(minimum, maximum, anyDecimals, parent);
    }
    // Only what ReadNumber understands, whatever the user's language.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(plain);
    return validator;
}

Editor MakeNumber(const Element& control)
{
    auto* const edit = new QLineEdit;
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (control.Range)
        edit->setValidator(MakeValidator(control, edit));

    const bool whole = control.Value.IsWhole;
    const char format = whole || control.Decimals ? 'f' : 'g';
    const int precision = control.Decimals.value_or(whole ? 0 : control.Digits);
    // What the user types is read as a flow reads it: a fraction for a whole number is refused, not cut.
    const auto readsWhole = std::make_shared<bool>(whole);
    const auto read = [edit, readsWhole] { return ReadNumber(edit->text(), *readsWhole); };
    const auto show = [=](double value) { edit->setText(QString::number(value, format, precision)); };
    const auto check = [edit, readsWhole]() -> QString {
        const NumberText reading = ReadNumberText(edit->text(), *readsWhole);
        if (!reading.Refused)
            return {};
        return QString("holds \"%1\", which %2").arg(edit->text(), reading.Problem);
    };
    auto field = Watch(edit, &QLineEdit::textChanged, control.Value, read, show, check);
    field->m_readWhole = [readsWhole](bool whole) { *readsWhole = whole; };
    return {edit, std::move(field)};
}

Editor MakeText(const Element& control)
{
    auto* const edit = new QLineEdit;
    edit->setMinimumWidth(TextWidth);
    return {edit, std::make_unique<TextField>(control.TextValue, *edit)};
}

template <class Number, class Box>
Editor MakeSpin(const Element& control, Box* box)
{
    const auto [minimum, maximum] = control.Range.value_or(SpinRange);
    box->setRange(Code(minimum).As<Number>(), Code(maximum).As<Number>());
    box->setSingleStep(Code(control.Step).As<Number>());
    return {box,
            Watch(
                box, qOverload<Number>(&Box::valueChanged), control.Value, [box] { return box->value(); },
                [box](double value) { box->setValue(Code(value).As<Number>()); })};
}

Editor MakeSpin(const Element& control)
{
    if (ShowsIntegers(control))
        return MakeSpin<int>(control, new QSpinBox);
    auto* const box = new QDoubleSpinBox;
    box->setLocale(QLocale::c());
    box->setDecimals(control.Decimals.value_or(SpinDecimals));
    return MakeSpin<double>(control, box);
}

Editor MakeCombo(const Element& control)
{
    auto* const box = new QComboBox;
    box->setMaxVisibleItems(ComboRows);
    for (const Items::Item& item : control.Choices.List)
        box->addItem(item.Text, item.Value.value_or(box->count()));

    // An entry that the dialog adds later, without a code, has its position as one.
    const auto codeAt = [box](int index) {
        const QVariant code = box->itemData(index);
        return code.isValid() ? code.toDouble() : index;
    };
    const auto read = [box, codeAt] {
        return box->currentIndex() < 0 ? std::nullopt : std::optional(codeAt(box->currentIndex()));
    };
    const auto show = [box, codeAt](double code) {
        int index = 0;
        while (index < box->count() && codeAt(index) != code)
            ++index;
        box->setCurrentIndex(index < box->count() ? index : -1);
    };
    return {box, Watch(box, qOverload<int>(&QComboBox::currentIndexChanged), control.Value, read, show)};
}

Editor MakeHeading(const Element& control)
{
    auto* const label = new QLabel(control.Text);
    label->setAlignment(Qt::AlignCenter);
    return {label};
}

Editor MakeCheck(const Element& control)
{
    auto* const box = new QCheckBox(control.Text);
    return {box, MakeSwitch(*box, control.Value)};
}

Editor MakeButton(const Element& control)
{
    QAbstractButton* button = nullptr;
    if (control.IsTool) {
        button = new QToolButton;
    } else {
        auto* const push = new QPushButton;
        push->setAutoDefault(false);
        push->setDefault(control.IsDefault || control.Name == "Ok");
        button = push;
    }
    button->setText(control.Text);
    if (!control.IconPath.isEmpty())
        button->setIcon(ProgramIcon(control.IconPath));
    if (!control.Shortcut.isEmpty())
        button->setShortcut(control.Shortcut);
    button->setCheckable(control.IsCheckable);
    return {button, control.IsCheckable ? MakeSwitch(*button, control.Value) : nullptr};
}

Editor MakeBlank(QSizePolicy::Policy horizontal)
{
    auto* const blank = new QWidget;
    blank->setSizePolicy(horizontal, QSizePolicy::Preferred);
    return {blank};
}

} // namespace

Editor MakeEditor(const Element& control)
{
    using Kind = Element::Kind;
    switch (control.Is) {
    case Kind::Label: return {new QLabel(control.Text)};
    case Kind::Heading: return MakeHeading(control);
    case Kind::Check: return MakeCheck(control);
    case Kind::Text: return MakeText(control);
    case Kind::Number: return MakeNumber(control);
    case Kind::Spin: return MakeSpin(control);
    case Kind::Combo: return MakeCombo(control);
    case Kind::Button: return MakeButton(control);
    case Kind::Custom: return {control.Create()};
    case Kind::Stretch: return MakeBlank(QSizePolicy::Expanding);
    default: return MakeBlank(QSizePolicy::Preferred);
    }
}

std::unique_ptr<NumberField> MakeSwitch(QAbstractButton& button, const NumberBinding& on)
{
    return Watch(
        &button, &QAbstractButton::toggled, on, [&button] { return button.isChecked(); },
        [&button](double value) { SetButtonOn(button, value != 0); });
}

std::unique_ptr<NumberField> MakeSwitch(QGroupBox& group, const NumberBinding& on)
{
    return Watch(
        &group, &QGroupBox::toggled, on, [&group] { return group.isChecked(); },
        [&group](double value) { group.setChecked(value != 0); });
}

void SetButtonOn(QAbstractButton& button, bool on)
{
    QButtonGroup* const group = on ? nullptr : button.group();
    if (group)
        group->setExclusive(false);
    button.setChecked(on);
    if (group)
        group->setExclusive(true);
}

} // namespace Ui
