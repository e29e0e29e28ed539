#include "widgets/form/internal/LiveForm.h"

#include "widgets/form/internal/TableField.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLineEdit>

namespace Ui {
namespace {

template <class Part>
Part& Found(Part* part, const QString& name)
{
    if (!part)
        qFatal("The form has no control named \"%s\" that can be used in this way.", qPrintable(name));
    return *part;
}

} // namespace

Field& LiveForm::FieldNamed(const QString& name) const { return Found(m_fieldsByName.value(name), name); }

QWidget& LiveForm::WidgetNamed(const QString& name) const
{
    return Found(m_host.findChild<QWidget*>(name), name);
}

Element LiveForm::FollowingRow(const Element& control)
{
    if (control.Is != Element::Kind::Number && control.Is != Element::Kind::Spin)
        return control;
    Element following = control;
    const auto rule =
        control.Value.Member ? m_rows.ByMember.find(control.Value.Member) : m_rows.ByMember.end();
    if (rule == m_rows.ByMember.end()) {
        if (const auto whole = m_rows.WholeByName.find(control.Name); whole != m_rows.WholeByName.end())
            following.ReadsWhole = *whole;
        following.IsSingle = control.Value.IsSingle || m_rows.SingleByName.value(control.Name);
        return following;
    }
    if (control.Range || control.Decimals || control.Digits)
        m_ownLimits << control.Name;
    following.FollowsRow = true;
    following.Range = Limits{rule->second.Least, rule->second.Most};
    following.Decimals.reset();
    following.Digits.reset();
    following.IsSingle = rule->second.Single || control.Value.IsSingle;
    following.ReadsWhole = rule->second.Whole;
    return following;
}

void LiveForm::AddField(const Element& element, std::unique_ptr<Field> field)
{
    connect(field.get(), &Field::Changed, this, [this, changed = field.get(), actions = element.OnChange] {
        Q_EMIT changed->Leads();
        Run(actions);
    });
    if (!element.Name.isEmpty())
        m_fieldsByName.insert(element.Name, field.get());
    m_labels.push_back(element.Label.isEmpty() ? element.Name : element.Label);
    m_fields.push_back(std::move(field));
}

void LiveForm::AddClickActions(const Element& element, QWidget& widget)
{
    if (element.OnClick.empty())
        return;
    const auto run = [this, actions = element.OnClick] { Run(actions); };
    if (auto* const group = qobject_cast<QGroupBox*>(&widget))
        connect(group, &QGroupBox::clicked, this, run);
    else
        connect(&Found(qobject_cast<QAbstractButton*>(&widget), element.Name), &QAbstractButton::clicked,
                this, run);
}

void LiveForm::AddEditingActions(const Element& element, QWidget& widget)
{
    if (element.OnEditingFinished.empty())
        return;
    const auto run = [this, actions = element.OnEditingFinished] { Run(actions); };
    if (auto* const box = qobject_cast<QAbstractSpinBox*>(&widget))
        connect(box, &QAbstractSpinBox::editingFinished, this, run);
    else
        connect(&Found(qobject_cast<QLineEdit*>(&widget), element.Name), &QLineEdit::editingFinished, this,
                run);
}

void LiveForm::AddRules(const Element& element, const std::vector<QWidget*>& widgets)
{
    for (QWidget* const widget : widgets) {
        for (const Condition& condition : element.EnabledBy)
            m_enabling[widget].push_back({condition, element.Name});
        for (const Condition& condition : element.ShownBy)
            m_showing[widget].push_back({condition, element.Name});
    }
    for (const Requirement& requirement : element.Requirements)
        m_requirements.push_back({{requirement.Test, element.Name}, requirement.Otherwise});
}

void LiveForm::Load()
{
    m_loading = true;
    std::ranges::for_each(m_fields, &Field::Load);
    std::ranges::for_each(m_fields, &Field::Settle);
    m_loading = false;
    ApplyRules();
}

std::optional<Refusal> LiveForm::FirstRefusal()
{
    // Text is judged as typed, before a spin box that follows it only when the typing ends puts it back.
    for (size_t index = 0; index < m_fields.size(); ++index) {
        if (const QString misreading = m_fields[index]->Misreading(); !misreading.isEmpty()) {
            const bool isTable = dynamic_cast<const TableField*>(m_fields[index].get());
            return Refusal{(isTable ? misreading : QString("\"%1\" %2").arg(m_labels[index], misreading)) +
                           "."};
        }
    }
    FinishTyping();
    for (const auto& [rule, refusal] : m_requirements) {
        if (!rule.Test.Holds(m_controls, rule.Owner))
            return refusal;
    }
    return std::nullopt;
}

void LiveForm::Store()
{
    FinishTyping();
    std::ranges::for_each(m_fields, &Field::Store);
}

void LiveForm::Run(const std::vector<Action>& actions)
{
    if (m_loading)
        return;
    for (const Action& action : actions)
        action(m_controls);
    ApplyRules();
}

void LiveForm::ApplyRules()
{
    for (const auto& [widget, rules] : m_enabling)
        widget->setEnabled(AllHold(rules));
    for (const auto& [widget, rules] : m_showing)
        widget->setVisible(AllHold(rules));
}

bool LiveForm::AllHold(const std::vector<Rule>& rules) const
{
    // All are asked, so that a misspelt name shows as soon as the dialog opens.
    const auto fails = [this](const Rule& rule) { return !rule.Test.Holds(m_controls, rule.Owner); };
    return std::ranges::count_if(rules, fails) == 0;
}

void LiveForm::FinishTyping()
{
    for (QAbstractSpinBox* const box : m_host.findChildren<QAbstractSpinBox*>()) {
        if (!box->keyboardTracking())
            box->interpretText();
    }
}

} // namespace Ui
