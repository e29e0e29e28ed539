/*
 * Finds the range of the numbers in a span of columns of a file held in memory. Both methods walk
 * a copy of the reader that stands before the first line, so each call starts at the top.
 */
#include "tools/columns/ColumnSample.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::optional<double> Parse(std::string_view text, ColumnSample::Parsing parsing)
{
    const std::optional<double> number = ParseReal(text);
    if (!number || parsing == ColumnSample::Parsing::Real)
        return number;
    // Holds for both integer parsings, before any cut: 3e9 is no number.
    if (std::abs(*number) > std::numeric_limits<int>::max())
        return std::nullopt;
    // The notation decides, not the value: "1e3" is refused though it is whole.
    if (parsing == ColumnSample::Parsing::Integer)
        return text.find_first_of(".eE") == text.npos ? number : std::nullopt;
    // Single precision comes first, so 0.99999999 gives 1, not 0.
    return numerics::truncate_to(static_cast<float>(*number));
}

} // namespace

ColumnSample::ColumnSample(QByteArray contents) : m_start(std::move(contents), {}, VokConsole::Silent()) {}

QString ColumnSample::Text() const
{
    QString text;
    for (ColumnReader reader = m_start; reader.NextLine();)
        text.append(QLatin1String(reader.Line().data(), static_cast<int>(reader.Line().size()))).append('\n');
    return text;
}

ValueRange ColumnSample::RangeOf(ColumnField columns, Parsing parsing, const Selection& lines) const
{
    ValueRange range;
    for (ColumnReader reader = m_start; reader.NextLine();) {
        const bool counts = lines.Letter ? lines.LetterColumns.Cut(reader.Line()) == *lines.Letter
                                         : reader.LineNumber() >= lines.FirstLine;
        if (!counts)
            continue;
        const std::optional<double> number = Parse(columns.Cut(reader.Line()), parsing);
        // A field without a number is skipped unless NoNumber gives it a value.
        if (const std::optional<double> value = number ? number : lines.NoNumber)
            range = {std::min(range.Minimum, *value), std::max(range.Maximum, *value)};
    }
    return range;
}
