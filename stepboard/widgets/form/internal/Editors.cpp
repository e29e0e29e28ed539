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
#include <limits>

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
bool ReadsWhole(const Element& control) { return control.ReadsWhole.value_or(control.Value.IsWhole); }

/// Typed text is read as a flow reads it for the parameter: a float's text must fit a float.
NumberKind ReadsAs(const Element& control)
{
    if (ReadsWhole(control))
        return NumberKind::Whole;
    return control.IsSingle || control.Value.IsSingle ? NumberKind::Single : NumberKind::Double;
}

/// As short as it can be and still read back as the value, a float's as a float; in plain decimals unless
/// it is very large or very small.
QString WholeText(double value, bool single)
{
    const auto readsBack = [&](const QString& text) {
        return single ? static_cast<float>(text.toDouble()) == static_cast<float>(value)
                      : text.toDouble() == value;
    };
    int digits = 1;
    while (digits < std::numeric_limits<double>::max_digits10 &&
           !readsBack(QString::number(value, 'g', digits)))
        ++digits;
    const int exponent =
        value == 0 || !std::isfinite(value) ? 0 : static_cast<int>(std::floor(std::log10(std::abs(value))));
    constexpr int smallest = -5, largest = 15;
    if (exponent < smallest || exponent > largest)
        return QString::number(value, 'g', digits);
    const QString text = QString::number(value, 'f', std::max(0, digits - 1 - exponent));
    return readsBack(text) ? text : QString::number(value, 'g', digits);
}

/// Why typed text cannot be stored, as "holds "5,5", which is not a number"; empty when it can.
QString TypedProblem(const QString& text, NumberKind kind)
{
    const NumberText reading = ReadNumberText(text, kind);
    return reading.Refused ? QString("holds \"%1\", which %2").arg(text, reading.Problem) : QString();
}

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
    // A parameter's range is the job's to refuse, in its words; a validator would only swallow keys.
    if (control.Range && !control.FollowsRow)
        edit->setValidator(MakeValidator(control, edit));

    const bool whole = control.Value.IsWhole;
    const char format = whole || control.Decimals ? 'f' : 'g';
    const int precision = control.Decimals.value_or(whole ? 0 : control.Digits.value_or(6));
    const bool showsWhole = control.FollowsRow && !whole;
    const bool single = control.IsSingle;
    // What the user types is read as a flow reads it: a fraction for a whole number is refused, not cut.
    const NumberKind kind = ReadsAs(control);
    const auto read = [edit, kind] { return ReadNumberText(edit->text(), kind).Value; };
    const auto show = [=](double value) {
        edit->setText(showsWhole ? WholeText(value, single) : QString::number(value, format, precision));
    };
    const auto check = [edit, kind] { return TypedProblem(edit->text(), kind); };
    return {edit, Watch(edit, &QLineEdit::textChanged, control.Value, read, show, check)};
}

Editor MakeText(const Element& control)
{
    auto* const edit = new QLineEdit;
    edit->setMinimumWidth(TextWidth);
    return {edit, std::make_unique<TextField>(control.TextValue, *edit)};
}

/// A spin box of a parameter reads what is typed into it as a flow reads a number. Any text may stand in it
/// while the user types; one that is no number of its kind, or lies outside its range, stays as it was
/// typed when the box loses the focus, so that Ok can say what it holds. A box of the dialog's own behaves
/// as any spin box does.
template <class Base>
class TypedSpinBox : public Base
{
public:
    using Number = std::conditional_t<std::is_same_v<Base, QSpinBox>, int, double>;

    TypedSpinBox(bool typed, NumberKind kind, bool single) : m_typed(typed), m_kind(kind), m_single(single)
    {
        this->setLocale(QLocale::c());
    }

    QLineEdit& Edit() const { return *this->lineEdit(); }

    /// Why the typed text cannot be stored; empty when it can.
    QString Problem() const
    {
        if (!m_typed)
            return {};
        const QString text = Edit().text();
        if (const QString problem = TypedProblem(text, m_kind); !problem.isEmpty())
            return problem;
        const double value = ReadNumberText(text, m_kind).Value;
        if (value >= this->minimum() && value <= this->maximum())
            return {};
        return QString("holds \"%1\", which is not from %2 to %3")
            .arg(text, this->textFromValue(this->minimum()), this->textFromValue(this->maximum()));
    }

    /// The typed value, held to the range.
    double Read() const
    {
        if (!m_typed)
            return this->value();
        return std::clamp<double>(ReadNumberText(Edit().text(), m_kind).Value, this->minimum(),
                                  this->maximum());
    }

    QValidator::State validate(QString& text, int& position) const override
    {
        if (!m_typed)
            return Base::validate(text, position);
        const NumberText reading = ReadNumberText(text, m_kind);
        const bool fits =
            !reading.Refused && reading.Value >= this->minimum() && reading.Value <= this->maximum();
        return fits ? QValidator::Acceptable : QValidator::Intermediate;
    }

    void fixup(QString& text) const override
    {
        if (!m_typed)
            Base::fixup(text);
    }

protected:
    Number valueFromText(const QString& text) const override
    {
        if (!m_typed)
            return Base::valueFromText(text);
        return Code(ReadNumberText(text, m_kind).Value).As<Number>();
    }

    QString textFromValue(Number value) const override
    {
        if constexpr (std::is_same_v<Number, double>) {
            if (m_typed)
                return WholeText(value, m_single);
        }
        return Base::textFromValue(value);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        if (Problem().isEmpty()) {
            Base::focusOutEvent(event);
            return;
        }
        Edit().event(event);
        QWidget::focusOutEvent(event);
    }

private:
    bool m_typed;
    NumberKind m_kind;
    bool m_single;
};

template <class Box>
Editor MakeSpin(const Element& control, Box* box)
{
    using Number = typename Box::Number;
    const auto [minimum, maximum] = control.Range.value_or(SpinRange);
    box->setRange(Code(minimum).As<Number>(), Code(maximum).As<Number>());
    box->setSingleStep(Code(control.Step).As<Number>());
    const auto read = [box] { return box->Read(); };
    const auto show = [box](double value) { box->setValue(Code(value).As<Number>()); };
    const auto check = [box] { return box->Problem(); };
    auto field = Watch(box, qOverload<Number>(&Box::valueChanged), control.Value, read, show, check);
    // Text that gives no value of the box's is an edit too, as is any while the box waits for the typing to
    // end.
    if (control.FollowsRow) {
        QObject::connect(&box->Edit(), &QLineEdit::textChanged, field.get(), [box, edited = field.get()] {
            if (!box->keyboardTracking() || !box->Problem().isEmpty())
                edited->NoteEdit();
        });
    }
    return {box, std::move(field)};
}

Editor MakeSpin(const Element& control)
{
    const NumberKind kind = ReadsAs(control);
    const bool typed = control.FollowsRow;
    if (ShowsIntegers(control))
        return MakeSpin(control, new TypedSpinBox<QSpinBox>(typed, kind, false));
    auto* const box = new TypedSpinBox<QDoubleSpinBox>(typed, kind, control.IsSingle);
    // Every digit that a double holds, so that the box rounds no value that it is given.
    constexpr int everyDecimal =
        std::numeric_limits<double>::max_exponent10 + std::numeric_limits<double>::digits10;
    box->setDecimals(typed ? everyDecimal : control.Decimals.value_or(SpinDecimals));
    return MakeSpin(control, box);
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
