/*
 * Keeps a bound number beside what its widget made of it, so that rounding for display does not
 * reach the bound data. Load shows the value, NoteEdit records edits and passes them on as
 * Changed, and Store writes back a touched value that differs. Text fields compare the text
 * instead.
 */
#include "widgets/form/internal/Field.h"

#include "base/NumberText.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include <cmath>

namespace Ui {

NumberField::NumberField(const NumberBinding& binding, Reader read, Writer show, Checker check)
    : m_binding(binding), m_read(std::move(read)), m_show(std::move(show)), m_check(std::move(check))
{}

double NumberField::Value() const
{
    // The widget is asked as well: a neighbour's callback can run before its signal has arrived.
    const std::optional<double> shown = m_read();
    // A bound 0.123456789 shown with six digits reads back as 0.123457; as that equals m_shown,
    // the value stays 0.123456789 until an edit.
    return shown && (m_edited || shown != m_shown) ? *shown : m_exact;
}

void NumberField::SetValue(double value)
{
    const bool changes = value != Value();
    Show(value);
    m_touched = true;
    if (changes)
        Q_EMIT Changed();
}

void NumberField::Load()
{
    if (m_binding.Get)
        Show(m_binding.Get());
}

void NumberField::Settle() { m_touched = false; }

void NumberField::Store()
{
    if (m_touched && m_binding.Set && Value() != m_binding.Get())
        m_binding.Set(Value());
}

QString NumberField::Misreading() const
{
    // A value that the user left as it was shown is the exact one, whatever the widget made of it.
    const std::optional<double> shown = m_read();
    return m_check && shown && (m_edited || shown != m_shown) ? m_check() : QString();
}

void NumberField::NoteEdit()
{
    if (m_showing)
        return;
    m_edited = m_touched = true;
    Q_EMIT Changed();
}

void NumberField::Show(double value)
{
    // Setting the widget fires its change signal, which lands in NoteEdit; the flag keeps that
    // from counting as the user's edit.
    const QScopedValueRollback showing(m_showing, true);
    m_exact = value;
    m_show(value);
    m_shown = m_read();
    m_edited = false;
}

TextField::TextField(const TextBinding& binding, QLineEdit& edit) : m_binding(binding), m_edit(edit)
{
    connect(&edit, &QLineEdit::textChanged, this, &Field::Changed);
}

double TextField::Value() const { return ReadNumber(m_edit.text()); }

void TextField::SetValue(double value) { m_edit.setText(QString::number(value)); }

void TextField::Load()
{
    m_edit.setText(m_binding.Get());
    // Read back from the widget, so that a text which the line edit alters on display does not
    // look edited in Store.
    m_loaded = m_edit.text();
}

void TextField::Store()
{
    if (m_edit.text() == m_loaded)
        return;
    m_loaded = m_edit.text();
    m_binding.Set(m_loaded);
}

double ReadNumber(const QString& text, bool whole) { return ReadNumberText(text, whole).Value; }

} // namespace Ui
