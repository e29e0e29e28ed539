/*
 * Passes questions and changes, by object name, to the LiveForm that is built from the
 * description. Numbers go through the form's fields, whereas text is read and written as a Qt
 * property of the widget itself.
 */
#include "widgets/form/Controls.h"

#include "widgets/form/internal/FormBuilder.h"
#include "widgets/form/internal/LiveForm.h"
#include "widgets/form/internal/TableField.h"

#include <QComboBox>

namespace Ui {
namespace {

const char* TextProperty(const QWidget& widget)
{
    // A combo box has no "text" property, and reading a missing one would give an empty string.
    return qobject_cast<const QComboBox*>(&widget) ? "currentText" : "text";
}

Field& CellField(const LiveForm& form, const QString& table, int row, int column)
{
    // A name that belongs to another kind of field throws std::bad_cast.
    return dynamic_cast<TableField&>(form.FieldNamed(table)).Cell(row, column);
}

} // namespace

Controls::Controls(QWidget& host, const Form& form, const RowRules& rows)
    : m_form(std::make_unique<LiveForm>(host, *this, rows))
{
    BuildForm(form, *m_form);
    // The fields must exist before this fills them. A dialog that derives from Controls is not
    // constructed yet, so an Action on one of its members could not cast to it here.
    Reload();
}

// Defined here because the header only declares LiveForm, and unique_ptr needs the complete type
// to delete it.
Controls::~Controls() = default;

QString Controls::TextOf(Words name) const
{
    const QWidget& widget = WidgetOf(name);
    return widget.property(TextProperty(widget)).toString();
}

QString Controls::MisreadingOf(Words name) const { return m_form->FieldNamed(name).Misreading(); }

double Controls::Cell(Words table, int row, int column) const
{
    return CellField(*m_form, table, row, column).Value();
}

void Controls::SetValue(Words name, Code value) { m_form->FieldNamed(name).SetValue(value.Number); }

void Controls::SetText(Words name, const QString& text)
{
    QWidget& widget = WidgetOf(name);
    widget.setProperty(TextProperty(widget), text);
}

void Controls::SetCell(Words table, int row, int column, Code value)
{
    CellField(*m_form, table, row, column).SetValue(value.Number);
}

QStringList Controls::OwnLimits() const { return m_form->OwnLimits(); }

QWidget& Controls::Host() const { return m_form->Host(); }
void Controls::Reload() { m_form->Load(); }
std::optional<Refusal> Controls::FirstRefusal() { return m_form->FirstRefusal(); }
void Controls::Store() { m_form->Store(); }
double Controls::NumberOf(Words name) const { return m_form->FieldNamed(name).Value(); }
QWidget& Controls::WidgetOf(Words name) const { return m_form->WidgetNamed(name); }

} // namespace Ui
