// A form at work: its fields, and the rules, callbacks and requirements that tie them together.
#pragma once

#include "widgets/form/internal/Element.h"
#include "widgets/form/internal/Field.h"

#include <QHash>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace Ui {

class LiveForm : public QObject
{
public:
    LiveForm(QWidget& host, Controls& controls, const RowRules& rows)
        : m_host(host), m_controls(controls), m_rows(rows)
    {}

    QWidget& Host() const { return m_host; }
    const Controls& Values() const { return m_controls; }
    Field& FieldNamed(const QString& name) const;
    Field* FindField(const QString& name) const { return m_fieldsByName.value(name); }
    QWidget& WidgetNamed(const QString& name) const;

    /// The control as it shows the parameter that it is bound to, if any.
    Element FollowingRow(const Element& control);
    const QStringList& OwnLimits() const { return m_ownLimits; }

    void AddField(const Element& element, std::unique_ptr<Field> field);
    void AddClickActions(const Element& element, QWidget& widget);
    void AddEditingActions(const Element& element, QWidget& widget);
    /// `widgets` are all that the element has put into its layout.
    void AddRules(const Element& element, const std::vector<QWidget*>& widgets);

    void Load();
    std::optional<Refusal> FirstRefusal();
    void Store();

private:
    struct Rule
    {
        Condition Test;
        QString Owner;
    };
    using RulesByWidget = std::map<QWidget*, std::vector<Rule>>;

    void Run(const std::vector<Action>& actions);
    void ApplyRules();
    bool AllHold(const std::vector<Rule>& rules) const;
    void FinishTyping();

    QWidget& m_host;
    Controls& m_controls;
    const RowRules m_rows;
    QStringList m_ownLimits;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<QString> m_labels; ///< Of each field, as its refusals name it.
    QHash<QString, Field*> m_fieldsByName;
    RulesByWidget m_enabling;
    RulesByWidget m_showing;
    std::vector<std::pair<Rule, Refusal>> m_requirements;
    bool m_loading = true;
};

} // namespace Ui
