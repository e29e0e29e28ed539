// The controls of a form on the screen, by object name. Their values are the current ones, which the
// user may have changed and which are not stored yet. An unknown name is a fault in the program and ends it.
#pragma once

#include "widgets/form/Binding.h"
#include "widgets/form/Rows.h"
#include "widgets/form/Words.h"

#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace Ui {

class Form;
class LiveForm;

/// Why the values cannot be stored.
struct Refusal
{
    QString Text;
    QString Title; ///< Empty for the window's own.
};

class Controls
{
public:
    /// Fills `host`, which has no layout yet, with the form and shows the bound values. A control bound to a
    /// member that `rows` know follows what it takes.
    Controls(QWidget& host, const Form& form, const RowRules& rows = {});
    virtual ~Controls();

    /// A number; the code of a combo box or of a group of radios; a table's row count; a tab's index.
    template <Numeric T = double>
    T Value(Words name) const
    {
        return Code(NumberOf(name)).As<T>();
    }
    /// Whether a check box, radio button, checkable button or checkable group is on.
    bool IsOn(Words name) const { return Value<bool>(name); }
    /// What a field, a label, a button or a combo box shows.
    QString TextOf(Words name) const;
    /// Why what the user typed into a field cannot be stored, as Ok would say it; empty when it can.
    QString MisreadingOf(Words name) const;
    /// Rows and columns count from 0, a column of row numbers included.
    double Cell(Words table, int row, int column) const;

    /// These act as the user would: rules and callbacks follow, and the value is stored with the rest.
    void SetValue(Words name, Code value);
    void SetText(Words name, const QString& text);
    void SetCell(Words table, int row, int column, Code value);

    /// The controls that follow a parameter and still give a range, decimals or digits of their own.
    QStringList OwnLimits() const;

    template <class Kind = QWidget>
    Kind& Widget(Words name) const
    {
        return dynamic_cast<Kind&>(WidgetOf(name));
    }
    QWidget& Host() const;

    /// Drops all edits and shows the bound values again. No callback runs.
    void Reload();
    /// The first of the form's requirements that the current values do not meet.
    std::optional<Refusal> FirstRefusal();
    /// Stores what was changed, and nothing else.
    void Store();

private:
    double NumberOf(Words name) const;
    QWidget& WidgetOf(Words name) const;

    std::unique_ptr<LiveForm> m_form;
};

} // namespace Ui
