#include "widgets/form/internal/TableField.h"

#include "widgets/form/internal/Editors.h"
#include "widgets/form/internal/LiveForm.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>

namespace Ui {
namespace {

constexpr int MostVisibleRows = 10;
constexpr int LeastColumnWidth = 70;
constexpr int ComboColumnWidth = 150;
/// A count comes from a flow file, and every row is a handful of widgets.

} // namespace

TableField::TableField(const Element& table, QTableWidget& view, LiveForm& form)
    : m_table(table), m_view(view), m_form(form)
{
    AddColumns(table);
    QStringList headings;
    for (const Element& column : m_columns)
        headings << column.Label;
    view.setColumnCount(headings.size());
    view.setHorizontalHeaderLabels(headings);
    view.verticalHeader()->hide();
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setTabKeyNavigation(false);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    QHeaderView& header = *view.horizontalHeader();
    for (int column = 0; column < headings.size(); ++column) {
        const bool isCombo = m_columns[column].Is == Element::Kind::Combo;
        header.resizeSection(
            column, std::max(header.sectionSizeHint(column), isCombo ? ComboColumnWidth : LeastColumnWidth));
    }
    view.setMinimumWidth(header.length() + 2 * view.frameWidth() +
                         view.verticalScrollBar()->sizeHint().width());
    header.setStretchLastSection(true);
}

void TableField::SetValue(double rows)
{
    if (m_countBox)
        m_form.FieldNamed(m_table.CountName).SetValue(rows);
    else
        Resize(numerics::truncate_to(rows));
}

void TableField::Settle()
{
    if (!m_countBox && !m_table.CountName.isEmpty())
        FollowCountBox();

    m_rows.clear();
    m_view.setRowCount(0);
    for (int rows = std::min(StoredRowCount(), Table::MostRows); rows > 0; --rows)
        AppendRow(true);
    m_resized = false;
    FitToRows();
}

void TableField::Store()
{
    for (int column = 0; column < std::ssize(m_columns); ++column) {
        const ListBinding& list = m_columns[column].List;
        if (!list.Size)
            continue;
        const int rows = RowsToStore(list.Size());
        if (rows != list.Size())
            list.Resize(rows);
        // An untouched cell gives back the exact value that it was loaded with.
        for (int row = 0; row < std::min(rows, RowCount()); ++row) {
            const NumberBinding entry = list.At(row);
            if (const double value = Cell(row, column).Value(); value != entry.Get())
                entry.Set(value);
        }
    }
    if (m_resized && m_table.Value.Set)
        m_table.Value.Set(RowCount());
}

QString TableField::Misreading() const
{
    for (int row = 0; row < RowCount(); ++row) {
        for (int column = 0; column < std::ssize(m_columns); ++column) {
            if (const QString misreading = Cell(row, column).Misreading(); !misreading.isEmpty())
                return QString("Row %1 of \"%2\" %3").arg(row + 1).arg(m_columns[column].Label, misreading);
        }
    }
    return {};
}

int TableField::RowsToStore(int stored) const
{
    if (m_resized)
        return RowCount();
    // Rows that a count asks for beyond the list show what new rows would hold; they are written only
    // from the last one that was edited, so that Ok alone leaves the list as it was.
    for (int row = RowCount() - 1; row >= stored; --row) {
        if (std::ranges::any_of(m_rows[row], &Field::Touched))
            return row + 1;
    }
    return stored;
}

void TableField::AddColumns(const Element& part)
{
    for (const Form& inner : part.Parts) {
        const Element& element = inner.Description();
        if (element.Is == Element::Kind::Row || element.Is == Element::Kind::Sequence)
            AddColumns(element);
        else
            m_columns.push_back(element);
    }
}

void TableField::FollowCountBox()
{
    // Typing "10" must not pass through 1 and drop the rows on the way.
    m_countBox = &dynamic_cast<QSpinBox&>(m_form.WidgetNamed(m_table.CountName));
    m_countBox->setKeyboardTracking(false);
    // Once the count is changed, the rows that the table shows are the list, also where a flow gave more.
    connect(&m_form.FieldNamed(m_table.CountName), &Field::Leads, this, [this] {
        Resize(m_countBox->value());
        m_resized = true;
    });
}

int TableField::StoredRowCount() const
{
    if (m_countBox)
        return std::min(numerics::truncate_to(m_form.FieldNamed(m_table.CountName).Value()),
                        m_countBox->value());
    if (m_table.Value.Get)
        return numerics::truncate_to(m_table.Value.Get());
    int longest = 0;
    for (const Element& column : m_columns)
        longest = std::max(longest, column.List.Size ? column.List.Size() : 0);
    return longest;
}

void TableField::Resize(int rows)
{
    rows = std::clamp(rows, 0, Table::MostRows);
    if (rows == RowCount())
        return;
    while (RowCount() < rows)
        AppendRow(false);
    m_rows.resize(rows);
    m_view.setRowCount(rows);
    m_resized = true;
    FitToRows();
    Q_EMIT Changed();
}

void TableField::AppendRow(bool stored)
{
    const int row = RowCount();
    std::vector<double> above(m_columns.size());
    if (row > 0)
        std::ranges::transform(m_rows.back(), above.begin(), &Field::Value);

    m_rows.emplace_back();
    m_view.setRowCount(row + 1);
    for (int column = 0; column < std::ssize(m_columns); ++column) {
        const Element& element = m_columns[column];
        if (!element.List.Size)
            AppendCell(column, row + 1);
        else if (stored && row < element.List.Size())
            AppendCell(column, element.List.At(row).Get());
        else if (row == 0 && element.FirstRow)
            AppendCell(column, *element.FirstRow);
        else
            AppendCell(column, element.NewRow ? element.NewRow(above, m_form.Values()) : above[column]);
    }
}

void TableField::AppendCell(int column, double value)
{
    const int row = RowCount() - 1;
    Element control = m_columns[column];
    control.Value = Initially(value);
    control.Value.IsWhole = control.List.IsWhole;
    control.Value.IsSingle = control.List.IsSingle;
    Editor cell = MakeEditor(control);
    cell.Value->Load();
    connect(cell.Value.get(), &Field::Changed, this, &Field::Changed);

    cell.Widget->setObjectName(QString("%1_%2_%3").arg(m_table.Name).arg(row).arg(column));
    cell.Widget->setToolTip(control.ToolTip);
    if (auto* const edit = qobject_cast<QLineEdit*>(cell.Widget)) {
        edit->setFrame(false);
        edit->setAlignment(control.List.Size ? Qt::AlignRight : Qt::AlignCenter);
        edit->setReadOnly(control.IsReadOnly);
        edit->setFocusPolicy(control.IsReadOnly ? Qt::NoFocus : Qt::StrongFocus);
    } else if (control.Is == Element::Kind::Check) {
        cell.Widget->setStyleSheet("QCheckBox::indicator { subcontrol-position: center; }");
    }
    m_view.setCellWidget(row, column, cell.Widget);
    m_rows.back().push_back(std::move(cell.Value));
}

void TableField::FitToRows()
{
    const int rowHeight = m_view.verticalHeader()->defaultSectionSize();
    m_view.setFixedHeight(m_view.horizontalHeader()->sizeHint().height() + 2 * m_view.frameWidth() +
                          std::clamp(RowCount(), 1, MostVisibleRows) * rowHeight);
    ChainFocus();
}

/// The cells are made last, but the Tab key must reach them where the table stands.
void TableField::ChainFocus()
{
    // Qt orders only widgets that take the focus.
    m_view.setFocusPolicy(Qt::TabFocus);
    QWidget* previous = &m_view;
    for (int row = 0; row < RowCount(); ++row) {
        for (int column = 0; column < m_view.columnCount(); ++column) {
            if (QWidget* const cell = m_view.cellWidget(row, column); cell->focusPolicy() != Qt::NoFocus)
                QWidget::setTabOrder(std::exchange(previous, cell), cell);
        }
    }
    m_view.setFocusPolicy(Qt::NoFocus);
}

} // namespace Ui
