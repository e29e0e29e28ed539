// The file that a column analyzer shows, and the range of the numbers in some of its columns. Its lines and
// columns are those that a card finds in it.
#pragma once

#include "voklib/cards/FixedColumns.h"
#include "voklib/cards/ValueRange.h"

#include <optional>
#include <string>
#include <vector>

class ColumnSample
{
public:
    enum class Parsing {
        Integer,       ///< "101.5" is no number.
        TruncatedReal, ///< In single precision, and then cut to an integer.
        Real,
    };

    /// The lines that count: those with the letter in its columns or, without a letter, all from a first one.
    struct Selection
    {
        int FirstLine = 1;
        std::optional<std::string> Letter;
        ColumnField LetterColumns;
        /// What a field that holds no number counts as, if it counts.
        std::optional<double> NoNumber;
    };

    explicit ColumnSample(QByteArray contents = {});

    /// One character for each byte, and a line feed after each line.
    QString Text() const;
    /// The numbers that stand for "no value" count like any other.
    ValueRange RangeOf(ColumnField columns, Parsing parsing, const Selection& lines) const;

private:
    ColumnReader m_start; ///< Before the first line.
};
