#include "voklib/cards/TableColumn.h"

#include "numerics/CheckedConversion.h"
#include "voklib/cards/FixedColumns.h"

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>

namespace {

QString TextOf(const QString& text, const CellFormat&, bool) { return text; }

template <class Number>
QString TextOf(Number number, const CellFormat& format, bool allDigits)
{
    if (format.Undefined == static_cast<double>(number))
        return QString("");
    if constexpr (std::integral<Number>) {
        return QString::number(number);
    } else {
        if (!allDigits)
            return QString::number(number, format.Notation, format.Precision);
        std::array<char, 400> digits;
        const auto end =
            std::to_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed);
        return QString::fromLatin1(digits.data(), static_cast<int>(end.ptr - digits.data()));
    }
}

void StoreIn(QString& field, const QVariant& edit, const CellFormat&)
{
    const bool clears = edit.type() == QVariant::Double && !IsDefinedDouble(edit.toDouble());
    field = clears ? QString() : edit.toString();
}

template <class Number>
void StoreIn(Number& field, const QVariant& edit, const CellFormat& format)
{
    const std::string text = edit.toString().toStdString();
    if (Trimmed(text).empty() && format.Undefined == static_cast<double>(field))
        return;

    double value = ParseReal(text).value_or(0);
    if (!IsDefinedDouble(value))
        value = format.Undefined.value_or(value);

    if constexpr (std::integral<Number>) {
        // A typed fraction is cut off; a computed one, which may be 2.9999999, is rounded.
        const bool typed = edit.type() == QVariant::String;
        field = typed ? numerics::truncate_to<Number>(value) : numerics::round_to<Number>(value);
    } else {
        field = std::abs(value) <= std::numeric_limits<Number>::max() ? static_cast<Number>(value) : 0;
    }
}

} // namespace

QString TableCell::DisplayText() const
{
    return std::visit([&](const auto* field) { return TextOf(*field, Format, false); }, Value);
}

QString TableCell::EditText() const
{
    return std::visit([&](const auto* field) { return TextOf(*field, Format, true); }, Value);
}

void TableCell::Store(const QVariant& edit) const
{
    if (!Format.IgnoresEdits)
        std::visit([&](auto* field) { StoreIn(*field, edit, Format); }, Value);
}
