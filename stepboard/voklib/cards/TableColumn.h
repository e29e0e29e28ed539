// The description of a table column: which field of a record it shows, and how.
#pragma once

#include "base/Undefined.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

/// How a number is shown. An integer field is shown in full, whatever the notation.
struct CellFormat
{
    char Notation = 'f';
    int Precision = 0;
    /// The value that is shown as an empty cell.
    std::optional<double> Undefined;
    /// An edit of such a cell is accepted and changes nothing.
    bool IgnoresEdits = false;

    static constexpr CellFormat Fixed(int decimals) { return {'f', decimals}; }
    /// Six significant digits.
    static constexpr CellFormat General() { return {'g', 6}; }

    constexpr CellFormat EmptyAt(double undefined) const
    {
        return {Notation, Precision, undefined, IgnoresEdits};
    }
    constexpr CellFormat ReadOnly() const { return {Notation, Precision, Undefined, true}; }
};

/// One field of one record, as its column treats it.
struct TableCell
{
    using Field = std::variant<int*, qint64*, float*, double*, QString*>;

    Field Value;
    CellFormat Format;

    QString DisplayText() const;
    /// The value with all its digits, so that an editor which is opened and closed changes nothing.
    QString EditText() const;
    /// Text that is no number stores 0, but an undefined cell left empty stays undefined. UndefinedDouble
    /// stores the column's own undefined value.
    void Store(const QVariant& edit) const;
};

/// As in `{&SpsPointRecord::PointDepth, CellFormat::Fixed(1).EmptyAt(UndefinedFloat)}`.
template <class Record>
class TableColumn
{
public:
    /// `field` is a member pointer, or a function that gives a reference into a record.
    template <class Accessor>
    TableColumn(Accessor field, CellFormat format = {})
        : m_field([field](Record& record) { return TableCell::Field(&std::invoke(field, record)); }),
          m_format(format)
    {}

    TableCell CellOf(Record& record) const { return {m_field(record), m_format}; }

private:
    std::function<TableCell::Field(Record&)> m_field;
    CellFormat m_format;
};
