/*
 * Reads and writes lines of text whose values are found by their columns, which count from 1 and
 * are bytes. The reader holds the whole contents, moves a view from line to line and cuts the
 * fields out of it. When it is told to refuse bad numbers, it remembers the first and goes on with
 * zeros, so a caller has to ask Refuses before it trusts the values. The writer fills one line
 * field by field, and EndLine adds that line to the contents. Its first failure is kept, and Save
 * then returns it instead of writing.
 */
#include "voklib/cards/FixedColumns.h"

#include "base/Undefined.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view Blanks = " \t\r\n\v\f";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Place refuses what lies beyond this, so that a column number far too large cannot make the line
// grow without bound.
constexpr std::size_t LongestWrittenLine = 4096;
constexpr int MostDecimals = 6;
/// Enough for any float between 1e-5 and 1e8.
constexpr int MostRealDecimals = 12;
/// Marks the columns of a line in the making that no field has taken.
constexpr char FreeColumn = '\0';

/// The bytes of a line that a field covers; the length is npos for the rest of the line.
struct ByteSpan
{
    std::size_t Offset;
    std::size_t Length;
};

ByteSpan SpanOf(ColumnField field)
{
    // 64 bits hold the sums of two ints. Start 11 and width 5 give offset 10 and length 5; start
    // -1 and width 5 give offset 0 and length 3, as the part before the line is cut off.
    const std::int64_t first = std::int64_t{field.Start} - 1;
    const std::int64_t offset = std::max<std::int64_t>(first, 0);
    if (field.Width < 0)
        return {static_cast<std::size_t>(offset), std::string_view::npos};
    const std::int64_t length = std::max<std::int64_t>(first + field.Width - offset, 0);
    return {static_cast<std::size_t>(offset), static_cast<std::size_t>(length)};
}

QString FromBytes(std::string_view text)
{
    // Latin-1 makes one character of each byte, so the text is as long as its columns.
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

/// Room for any double in fixed notation.
using NumberBuffer = std::array<char, 400>;

// The result is a view into the caller's buffer, and holds until that goes away or is written
// again.
std::string_view FormatFixed(NumberBuffer& buffer, double value, int decimals, bool trailingZeros)
{
    // Left to itself, to_chars would take a tie to the even digit and write 2.5 as 2; here it
    // becomes 3.
    const double shown = decimals == 0 ? std::round(value) + 0.0 : value; // Halves go up, and -0 is 0.
    const char* end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown, std::chars_format::fixed, decimals)
            .ptr;
    std::string_view text(buffer.data(), end);
    // A value that rounds to zero is written without a sign: "0.00", not "-0.00".
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);
    // 12.500 becomes 12.5, and 12.000 becomes 12. Without the test for decimals, 100 would lose
    // its zeros and become 1.
    if (!trailingZeros && decimals > 0) {
        text = text.substr(0, text.find_last_not_of('0') + 1);
        if (text.ends_with('.'))
            text.remove_suffix(1);
    }
    return text;
}

/// As a float, which is what cards keep.
bool ReadsBackAs(std::string_view text, double value)
{
    const std::optional<double> read = ParseReal(text);
    return read && static_cast<float>(*read) == static_cast<float>(value);
}

constexpr double CloseEnough = 1e-2;

/// Within a part in a hundred: the first two significant digits stand, where a narrow field can hold no
/// more of a very small value.
bool ReadsBackClose(std::string_view text, double value)
{
    const std::optional<double> read = ParseReal(text);
    return read && (ReadsBackAs(text, value) || std::abs(*read - value) <= CloseEnough * std::abs(value));
}

/// Within a part in a hundred of the last of the table's decimals: a value so near 0 that the table's
/// precision cannot tell it from 0, such as the rounding left in a solution of statics (1e-6 ms), where
/// no width holds it to a part in a hundred of itself.
bool ReadsBackWithinTheTable(std::string_view text, double value, int decimals)
{
    const std::optional<double> read = ParseReal(text);
    // With 2 decimals the limit is 0.0001, so 1e-6 may stand as 0.00 and 0.004 may not.
    return read && std::abs(*read - value) <= CloseEnough * std::pow(10.0, -decimals);
}

} // namespace

ColumnField ColumnField::Between(int first, int last)
{
    // Columns 11 to 20 give width 10, and a last column before the first stands for the rest of
    // the line. The sum starts from a double, as one of ints could overflow.
    return {first, last < first ? -1 : numerics::truncate_to(1.0 + last - first)};
}

std::string_view ColumnField::Cut(std::string_view line) const
{
    const ByteSpan span = SpanOf(*this);
    // A line may end before the field or within it. For an offset past the end substr would throw.
    return span.Offset < line.size() ? line.substr(span.Offset, span.Length) : std::string_view();
}

std::string_view Trimmed(std::string_view text)
{
    // Compares the bytes directly: a char above 127 may be negative, which the C library's isspace
    // does not take.
    const auto isBlank = [](char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> ParseReal(std::string_view text)
{
    text = Trimmed(text);
    // from_chars accepts no plus sign, so one is removed. "+-5" keeps its plus and fails, where it
    // would otherwise be read as -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);

    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "12abc" is no number. from_chars also reads "inf" and
    // "nan", which are turned away here.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// m_text looks into the bytes of m_contents, so m_contents must be initialised first and stay
// unchanged afterwards.
ColumnReader::ColumnReader(QByteArray contents, QString fileName, VokConsole* console)
    : m_contents(std::move(contents)), m_fileName(std::move(fileName)), m_console(console),
      m_text(m_contents.constData(), m_contents.size())
{
    if (m_text.starts_with(ByteOrderMark))
        m_text.remove_prefix(ByteOrderMark.size());
    // Two lines count as 2 whether or not the last of them ends with a line feed.
    const bool openLastLine = !m_text.empty() && !m_text.ends_with('\n');
    m_lineCount = static_cast<int>(std::ranges::count(m_text, '\n')) + (openLastLine ? 1 : 0);
}

bool ColumnReader::NextLine()
{
    // Cleared first, so that the current line is empty once the end is reached.
    m_line = {};
    if (AtEnd())
        return false;

    const std::size_t end = std::min(m_text.find('\n', m_next), m_text.size());
    m_line = m_text.substr(m_next, end - m_next);
    while (m_line.ends_with('\r'))
        m_line.remove_suffix(1);
    m_next = end + 1;
    ++m_lineNumber;
    return true;
}

bool ColumnReader::OnlyBlanksFollow() const
{
    // After a last line without a line feed m_next lies past the end; the search then finds
    // nothing, and the answer is true.
    return m_text.find_first_not_of(Blanks, m_next) == std::string_view::npos;
}

QString ColumnReader::LineText() const
{
    return QString::fromUtf8(m_line.data(), static_cast<int>(m_line.size()));
}

// Takes what follows the last colon. Without one, rfind gives npos, which becomes 0 when 1 is
// added, and the whole line is taken.
std::string_view ColumnReader::AfterColon() const { return Trimmed(m_line.substr(m_line.rfind(':') + 1)); }

QString ColumnReader::Text(ColumnField field) const { return FromBytes(field.Cut(m_line)); }

void ColumnReader::ReadAsCard(std::vector<int> fieldStarts, RunOn runOn, NoNumber noNumber)
{
    m_asCard = true;
    m_noNumber = noNumber;
    m_runOn = runOn;
    m_fieldStarts = std::move(fieldStarts);
    // Reach searches the starts by halving, which needs them in order.
    std::ranges::sort(m_fieldStarts);
}

bool ColumnReader::Refuses()
{
    if (m_refusal.isEmpty())
        return false;
    // The message goes out once, while the answer stays true as long as the refusal stands.
    if (!std::exchange(m_reportedRefusal, true))
        m_console->Fail(m_refusal + "  The file will not be loaded.", true);
    return true;
}

bool ColumnReader::IsCommentLine() const { return Trimmed(m_line).starts_with('#'); }

bool ColumnReader::NextDataLine()
{
    while (NextLine()) {
        if (!IsBlankLine() && !IsCommentLine())
            return true;
    }
    return false;
}

ColumnField ColumnReader::Reach(ColumnField field) const
{
    if (m_runOn != RunOn::Read || field.Width <= 0)
        return field;
    // Only a number that fills its field runs on: a blank at its end leaves what follows to another column,
    // which a file may hold for a reader that takes more fields.
    const std::string_view own = field.Cut(m_line);
    const bool fills =
        own.size() == static_cast<std::size_t>(field.Width) && !Trimmed(own.substr(own.size() - 1)).empty();
    // A number that fills columns 11 to 15 is read with column 16 as well, unless a field starts
    // there. The reach grows by one column and no more.
    const std::int64_t next = std::int64_t{field.Start} + field.Width;
    const bool aFieldStartsThere = std::ranges::binary_search(m_fieldStarts, next);
    return !fills || aFieldStartsThere || next > std::numeric_limits<int>::max()
               ? field
               : ColumnField{field.Start, field.Width + 1};
}

namespace {

/// What keeps a field's text from being read as the number that it looks like: a tab, which moves the
/// columns that follow it, or a decimal comma. Empty where there is neither.
QString ShapeProblem(std::string_view text)
{
    if (text.find('\t') != std::string_view::npos)
        return "holds a tab, which moves the columns that follow it.  Write blanks in its place.";
    // "12,5" becomes "12.5", which parses, and so has a decimal comma. "1,2,3" does not parse, and
    // no problem of shape is reported for it.
    std::string dotted(text);
    std::ranges::replace(dotted, ',', '.');
    if (text.find(',') != std::string_view::npos && ParseReal(dotted))
        return "has a decimal comma.  Write a decimal point.";
    return {};
}

} // namespace

void ColumnReader::RefuseField(std::string_view text, std::optional<ColumnField> columns,
                               const QString& problem)
{
    // The first refusal stands, and later ones are dropped.
    if (!m_refusal.isEmpty())
        return;
    // A tab is shown, as a blank is not.
    std::string_view shown = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    // For a text of blanks find_last_not_of gives npos, and adding 1 makes the length 0. The quote
    // is held to 40 bytes.
    shown = shown.substr(0, std::min(shown.find_last_not_of(' ') + 1, std::size_t{40}));
    const QString where = columns ? QString("%1, line %2, columns %3-%4: ")
                                        .arg(Printable(m_fileName))
                                        .arg(m_lineNumber)
                                        .arg(columns->Start)
                                        .arg(std::int64_t{columns->Start} + columns->Width - 1)
                                  : Where();
    m_refusal = where + QString("\"%1\" %2").arg(Printable(FromBytes(shown)), problem);
}

void ColumnReader::CheckField(ColumnField field)
{
    // Looks at the field's own columns, without the one that Reach may add.
    const std::string_view text = field.Cut(m_line);
    if (const QString problem = ShapeProblem(text); !problem.isEmpty())
        RefuseField(text, field, problem);
}

double ColumnReader::CardReal(std::string_view text, std::optional<ColumnField> columns)
{
    if (Trimmed(text).empty())
        return 0;
    if (m_noNumber == NoNumber::WarnedOf)
        return LenientReal(text);
    // ParseReal trims a tab at either end and would accept the number, so the shape has to be
    // tested as well.
    const QString problem = ShapeProblem(text);
    if (const std::optional<double> value = ParseReal(text); value && problem.isEmpty())
        return *value;
    RefuseField(text, columns, problem.isEmpty() ? QString("is not a number.") : problem);
    return 0;
}

double ColumnReader::Real(ColumnField field)
{
    if (m_refusesShapes)
        CheckField(field);
    if (!m_asCard)
        return Real(field.Cut(m_line));
    const ColumnField reach = Reach(field);
    return CardReal(reach.Cut(m_line), reach);
}

int ColumnReader::Integer(ColumnField field)
{
    if (m_refusesShapes)
        CheckField(field);
    if (!m_asCard)
        return Integer(field.Cut(m_line));
    const ColumnField reach = Reach(field);
    return Whole(CardReal(reach.Cut(m_line), reach), reach.Cut(m_line));
}

double ColumnReader::Real(std::string_view text)
{
    return m_asCard ? CardReal(text, std::nullopt) : LenientReal(text);
}

double ColumnReader::LenientReal(std::string_view text)
{
    if (const std::optional<double> value = ParseReal(text))
        return *value;
    // A blank field is 0 without a warning.
    if (!Trimmed(text).empty())
        WarnOnce(m_warnedOfText, "%1, line %2: \"%3\" is not a number.  Such fields are read as 0.", text);
    return 0;
}

float ColumnReader::Float(std::string_view text) { return Clipped(Real(text)); }

float ColumnReader::Clipped(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Converting a double beyond the range of float is undefined, so 1e300 becomes the largest
    // float instead.
    return static_cast<float>(std::clamp(value, -largest, largest));
}

int ColumnReader::Integer(std::string_view text) { return Whole(Real(text), text); }

int ColumnReader::Whole(double value, std::string_view text)
{
    // Tested before the conversion, which has no defined result outside the range of int. A card
    // that refuses bad numbers remembers the refusal; otherwise there is a warning, and both give
    // 0.
    if (!numerics::fits_integer(value)) {
        if (m_asCard && m_noNumber == NoNumber::Refused && m_refusal.isEmpty())
            m_refusal = Where() + QString("\"%1\" is out of range.").arg(Printable(FromBytes(Trimmed(text))));
        if (m_asCard && m_noNumber == NoNumber::Refused)
            return 0;
        WarnOnce(m_warnedOfText, "%1, line %2: \"%3\" is out of range.  Such fields are read as 0.", text);
        return 0;
    }
    const int whole = numerics::truncate_to(value);
    if (whole != value)
        WarnOnce(m_warnedOfFraction, "%1, line %2: %3 is not a whole number.  Such fractions are dropped.",
                 text);
    return whole;
}

QString ColumnReader::Where() const
{
    return QString("%1, line %2: ").arg(Printable(m_fileName)).arg(m_lineNumber);
}

void ColumnReader::WarnOnce(bool& warned, const char* message, std::string_view text)
{
    constexpr std::size_t longestQuote = 40;
    // Each flag allows one warning in the reader's life. Bad text and numbers out of range share a
    // flag, so after one of them the other goes unmentioned.
    if (std::exchange(warned, true))
        return;
    const QString quote = FromBytes(Trimmed(text).substr(0, longestQuote));
    m_console->Warning(
        QString(message).arg(Printable(m_fileName), QString::number(m_lineNumber), Printable(quote)));
}

ColumnWriter& ColumnWriter::Align(Alignment alignment)
{
    // Holds for the fields that follow, until the next call.
    m_alignment = alignment;
    return *this;
}

ColumnWriter& ColumnWriter::Text(ColumnField field, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    std::string_view kept(bytes.constData(), bytes.size());
    // Blanks at the end are given up just as far as the width demands. Other text that is too wide
    // is left for Place to refuse.
    while (kept.size() > SpanOf(field).Length && kept.ends_with(' '))
        kept.remove_suffix(1);

    // A line end inside a field would split the line and move the columns after it.
    if (kept.find_first_of("\r\n") != std::string_view::npos)
        Refuse("holds a line end", field, kept);
    else
        Place(field, kept);
    return *this;
}

ColumnWriter& ColumnWriter::Real(ColumnField field, double value, int decimals)
{
    return Number(field, value, decimals, Decimals::AsAsked);
}

ColumnWriter& ColumnWriter::Precise(ColumnField field, double value, int decimals)
{
    return Number(field, value, decimals, Decimals::AsNeeded);
}

ColumnWriter& ColumnWriter::Digits(ColumnField field, double value)
{
    // Starts from 6 decimals, drops the zeros at the end, and rounds further where the field is
    // narrow: 3.14159265 in 5 columns becomes 3.142.
    return Number(field, value, MostDecimals, Decimals::Fewest);
}

ColumnWriter& ColumnWriter::Undefined(ColumnField field, double value, int decimals)
{
    NumberBuffer buffer;
    // Measured without decimals: 123456 does not fit into 5 columns, and the field is left blank.
    const bool fits = FormatFixed(buffer, value, 0, false).size() <= SpanOf(field).Length;
    return fits ? Precise(field, value, decimals) : Text(field, {});
}

// What cannot be written within a part in a hundred of the value is refused, not cut.
ColumnWriter& ColumnWriter::Number(ColumnField field, double value, int decimals, Decimals rule)
{
    const bool trailingZeros = rule != Decimals::Fewest;
    const auto format = [&](int count) {
        NumberBuffer buffer;
        return std::string(FormatFixed(buffer, value, count, trailingZeros));
    };
    std::string text = format(decimals);
    if (!std::isfinite(value)) {
        Refuse("is not a number", field, text);
        return *this;
    }

    const std::size_t width = SpanOf(field).Length;
    // These values may be left blank where they do not fit; the reader takes a blank field as 0.
    const bool blankWillDo = value == 0 || value == UndefinedInt || value == UndefinedDouble;
    // A field of no decimals is read as an integer, so it only rounds.
    if (rule == Decimals::Fewest || decimals == 0) {
        while (text.size() > width && decimals > 0)
            text = format(--decimals);
    } else if (text.size() <= width) {
        // The table's decimals, unless they would lose a small value: a gain of 0.004, an eta of 0.125.
        const auto isEnough = [&](const std::string& written) {
            // AsAsked is content with a part in a hundred, while AsNeeded goes on until the text
            // gives back the same float.
            return rule == Decimals::AsAsked ? blankWillDo || ReadsBackClose(written, value)
                                             : ReadsBackAs(written, value);
        };
        const std::string asTheTableHasIt = text;
        // With 2 decimals 0.004 starts as 0.00, which reads back as 0, and stops at 0.004. The
        // loop also ends at the field's width or at MostRealDecimals, perhaps with a text that is
        // still not close.
        for (int more = decimals + 1; more <= MostRealDecimals && !isEnough(text); ++more) {
            std::string longer = format(more);
            if (longer.size() > width)
                break;
            text = std::move(longer);
        }
        if (!blankWillDo && !ReadsBackClose(text, value)) {
            // The decimals that a card adds are for a value that they hold; one too near 0 for any keeps
            // its table's form, and another is refused, as it would be lost.
            const std::string& nearZero = rule == Decimals::AsAsked ? asTheTableHasIt : text;
            // In 6 columns with 2 decimals, 1e-6 keeps the form 0.00 under AsAsked. In 4 columns
            // 0.0004 is refused: 0.000 is too wide, and 0.00 is off by more than 0.0001.
            if (!ReadsBackWithinTheTable(nearZero, value, decimals)) {
                Refuse("needs more decimals than the field holds", field, format(MostRealDecimals));
                return *this;
            }
            text = nearZero;
        }
    } else {
        // Decimals go one at a time while the shorter text is still close. 1234.56 in 6 columns
        // becomes 1234.6. 12.345 in 2 columns stops at 12.3, since 12 is too far off, and Place
        // then refuses it.
        while (text.size() > width && decimals > 0 && ReadsBackClose(format(decimals - 1), value))
            text = format(--decimals);
    }
    Place(field, text.size() > width && blankWillDo ? std::string() : text);
    return *this;
}

void ColumnWriter::Place(ColumnField field, std::string_view text)
{
    const ByteSpan span = SpanOf(field);
    // A field for the rest of the line is as long as its text, so alignment makes no difference
    // there.
    const std::size_t length = span.Length == std::string_view::npos ? text.size() : span.Length;
    if (text.size() > length)
        return Refuse("is too wide", field, text);
    if (span.Offset + length > LongestWrittenLine)
        return Refuse("lies beyond the longest line", field, text);

    // The line grows here and is never shortened, so fields may be placed in any order.
    m_line.resize(std::max(m_line.size(), span.Offset + length), FreeColumn);
    // "42" in 5 columns gets an indent of 3.
    const std::size_t indent = m_alignment == Alignment::Right ? length - text.size() : 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = i >= indent && i - indent < text.size() ? text[i - indent] : ' ';
        char& column = m_line[span.Offset + i];
        // The blanks that pad a field take their columns too, so fields may overlap only where
        // their bytes are the same.
        if (column != FreeColumn && column != byte)
            return Refuse("would overwrite another field", field, text);
        column = byte;
    }
}

void ColumnWriter::Refuse(const char* reason, ColumnField field, std::string_view text)
{
    Fail(QString("line %1, column %2, width %3: \"%4\" %5")
             .arg(QString::number(m_lineNumber), QString::number(field.Start), QString::number(field.Width),
                  FromBytes(text), reason));
}

void ColumnWriter::Fail(const QString& reason)
{
    // Keeps the first failure. Later calls change nothing, and the caller may go on writing to the
    // end.
    if (m_result)
        m_result = FileResult::Failure(reason);
}

void ColumnWriter::EndLine()
{
    // Free columns become blanks only now, since until then they must differ from the blanks that
    // a field has written.
    std::ranges::replace(m_line, FreeColumn, ' ');
    Bytes(m_line);
    m_line.clear();
}

// Goes straight to the contents, as UTF-8, and leaves any fields already placed in m_line for the
// next EndLine.
void ColumnWriter::Line(const QString& text) { Bytes(text.toStdString()); }

void ColumnWriter::Bytes(std::string_view line)
{
    m_contents.append(line).push_back('\n');
    ++m_lineNumber;
}

FileResult ColumnWriter::Save(const QString& path) const
{
    // After a failure ReplaceFile is not called, so a file already at the path is left alone.
    if (!m_result)
        return m_result;
    const auto size = static_cast<qint64>(m_contents.size());
    // A write that takes fewer bytes than it was given is reported as failed.
    return ReplaceFile(path, [&](QIODevice& file) { return file.write(m_contents.data(), size) == size; });
}
