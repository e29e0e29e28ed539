// The reader and the writer of fixed-column text, for every card and survey file. Columns are bytes,
// counted from 1; numbers are in the C locale; lines may end in CR LF.
#pragma once

#include "base/FileWriting.h"
#include "base/VokConsole.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where a field lies in its line. Any numbers are safe: columns before the first do not exist, and a
/// negative width means the rest of the line.
struct ColumnField
{
    int Start = 1;
    int Width = 0;

    /// From the first to the last column, both included. A `last` before `first` means the rest of the line.
    static ColumnField Between(int first, int last);

    /// The field's part of `line`, blanks included: shorter, or empty, where the line ends early.
    std::string_view Cut(std::string_view line) const;

    bool operator==(const ColumnField&) const = default;
};

std::string_view Trimmed(std::string_view text);

/// The finite decimal number that `text` holds, apart from blanks around it.
std::optional<double> ParseReal(std::string_view text);

/// Walks through the lines of a file and cuts fields from the current one. A field that is no number
/// reads as 0; unless it is blank, the console is warned, once for the file. A card is read more strictly
/// (`ReadAsCard`).
class ColumnReader
{
public:
    /// `fileName` is for the warnings.
    ColumnReader(QByteArray contents, QString fileName, VokConsole* console);

    /// Where a field of nine columns holds a number of ten characters, as "1.9000E+03".
    enum class RunOn { Read, Ignored };
    /// From here on the fields are a card's, where every field changes what a job does: a field that is not
    /// blank and holds no number, a tab or a decimal comma refuses the file (`Refuses`) rather than reading
    /// as 0. With `RunOn::Read`, a number that fills its field to its last column and runs on into the
    /// column after it, where none of `fieldStarts` lies, is read whole, and a character there that does not
    /// continue the number refuses the file. A field that ends in a blank leaves the column after it unread.
    /// An editor reads what it can, so that the user can mend the file: there a field that holds no number
    /// is warned of and read as 0, as in any other file.
    enum class NoNumber { Refused, WarnedOf };
    void ReadAsCard(std::vector<int> fieldStarts, RunOn runOn, NoNumber noNumber = NoNumber::Refused);
    /// From here on, as for a survey file: a field that holds a tab, or a number with a decimal comma,
    /// refuses the file (`Refuses`), and other text that is no number is warned of and read as 0.
    void RefuseTabsAndCommas() { m_refusesShapes = true; }
    /// Where the field holds a tab, or a number with a decimal comma, refuses the file (`Refuses`).
    void CheckField(ColumnField field);
    /// Whether a field of the file was refused. The first refusal is reported, once, as an error that
    /// names the file, the line and the columns.
    bool Refuses();
    /// A line whose first character that is not a blank is "#".
    bool IsCommentLine() const;
    /// Makes the next line that is neither blank nor a comment the current one; false at the end.
    bool NextDataLine();

    /// Makes the next line the current one. At the end of the file it gives false and an empty line.
    bool NextLine();
    bool AtEnd() const { return m_next >= m_text.size(); }
    /// Whether nothing but blank lines follows the current line.
    bool OnlyBlanksFollow() const;
    /// The lines after the current one; the bound for any count that the file gives.
    int LinesLeft() const { return m_lineCount - m_lineNumber; }
    /// From 1; 0 before the first line.
    int LineNumber() const { return m_lineNumber; }
    /// The file and the current line as a message about them begins: "shots.p190, line 12: ".
    QString Where() const;

    /// The current line without its line end.
    std::string_view Line() const { return m_line; }
    QString LineText() const;
    bool IsBlankLine() const { return Trimmed(m_line).empty(); }
    /// What follows the last colon of the current line, or else all of it, without blanks around it.
    std::string_view AfterColon() const;

    /// Blanks included, one character a byte.
    QString Text(ColumnField field) const;
    bool IsBlank(ColumnField field) const { return Trimmed(field.Cut(m_line)).empty(); }
    double Real(ColumnField field);
    /// Clipped to the range of a float.
    float Float(ColumnField field) { return Clipped(Real(field)); }
    /// "101.00" is 101. A fraction is cut off, with one warning for the file.
    int Integer(ColumnField field);

    /// The same for a piece of the current line that the caller has found.
    double Real(std::string_view text);
    float Float(std::string_view text);
    int Integer(std::string_view text);

private:
    void WarnOnce(bool& warned, const char* message, std::string_view text);
    static float Clipped(double value);
    /// Warns of text that is no number, once for the file, and reads it as 0.
    double LenientReal(std::string_view text);
    /// `value`, read from `text`, as an integer.
    int Whole(double value, std::string_view text);
    /// The field and, where a card's number runs on, the column after it.
    ColumnField Reach(ColumnField field) const;
    /// A card's field, which gives a number or nothing.
    double CardReal(std::string_view text, std::optional<ColumnField> columns);
    /// Keeps the first refusal of a field: "is not a number." and the like, after the field's text.
    void RefuseField(std::string_view text, std::optional<ColumnField> columns, const QString& problem);

    QByteArray m_contents;
    QString m_fileName;
    VokConsole* m_console;
    std::string_view m_text;
    std::string_view m_line;
    std::size_t m_next = 0;
    int m_lineCount = 0;
    int m_lineNumber = 0;
    bool m_warnedOfText = false;
    bool m_warnedOfFraction = false;
    bool m_asCard = false;
    bool m_refusesShapes = false;
    NoNumber m_noNumber = NoNumber::Refused;
    RunOn m_runOn = RunOn::Ignored;
    /// Sorted.
    std::vector<int> m_fieldStarts;
    QString m_refusal;
    bool m_reportedRefusal = false;
};

/// Builds a file in memory, every field padded in its own columns, at first left-aligned, in whatever order
/// they are given. A real number is written in the fixed notation of its table, with the decimals that it
/// asks for. It gets more only where those would take it further than a part in a hundred from its value,
/// and fewer only where it is too wide for the field otherwise, as far as it stays that close. A value so
/// near 0 that no width holds it that close, but that the table's decimals write within a part in a hundred
/// of their last decimal, is written as they give it: a static of 1e-6 ms as 0.00. One that the field cannot
/// hold so leaves an undefined value blank and fails the whole file for any other value, as do fields that
/// collide.
class ColumnWriter
{
public:
    enum class Alignment { Left, Right };

    /// Holds for the fields that follow.
    ColumnWriter& Align(Alignment alignment);

    ColumnWriter& Text(ColumnField field, const QString& text);
    ColumnWriter& Integer(ColumnField field, int value) { return Real(field, value, 0); }
    /// With `decimals` decimals, as a card's table states them, or the few more that a small value needs;
    /// with none, the value is rounded to an integer.
    ColumnWriter& Real(ColumnField field, double value, int decimals);
    /// At least `decimals` decimals, and more where the value needs them and the field holds them: for the
    /// survey files, whose readers take whatever the columns hold.
    ColumnWriter& Precise(ColumnField field, double value, int decimals);
    /// With as many decimals as the value needs and no exponent: 1234567 or 101.5.
    ColumnWriter& Digits(ColumnField field, double value);
    /// For a field with an undefined value of its own: that value where it fits, else blanks.
    ColumnWriter& Undefined(ColumnField field, double value, int decimals);
    void EndLine();

    /// A whole line and its line end, from text or from bytes as they were read.
    void Line(const QString& text);
    void Bytes(std::string_view line);

    /// Fails the whole file.
    void Fail(const QString& reason);

    const std::string& Contents() const { return m_contents; }
    /// Success, or the first field that could not be written.
    FileResult Result() const { return m_result; }
    /// Replaces the file atomically, and only when every field was written.
    FileResult Save(const QString& path) const;

private:
    enum class Decimals { AsAsked, AsNeeded, Fewest };
    ColumnWriter& Number(ColumnField field, double value, int decimals, Decimals rule);
    void Place(ColumnField field, std::string_view text);
    void Refuse(const char* reason, ColumnField field, std::string_view text);

    std::string m_contents;
    std::string m_line;
    int m_lineNumber = 1;
    Alignment m_alignment = Alignment::Left;
    FileResult m_result;
};
