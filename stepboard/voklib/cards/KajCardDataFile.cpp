// Reading and writing the file of a card.
#include "base/FileWriting.h"
#include "voklib/cards/KajCardData.h"
#include "voklib/cards/SortKeyNames.h"

#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

constexpr qint64 LargestFileBytes = 2'000'000'000;

/// The titles that contain another kind's word, as "Linear Velocity" contains "Velocity".
constexpr std::array CompoundTitles = {
    "Linear Velocity File",  "Offset Gains File",   "Receiver Gains File", "Source Gains File",
    "Receiver Statics File", "Source Statics File", "Trace Edit File",     "Trace Reversal File",
    "Select Traces File",    "Trace Statics File",
};

// The order is that of the lines in the file. ReadSortKeys goes by position and does not check the
// labels, so a reordering here would assign the keys of existing files to the wrong levels.
constexpr std::array<std::pair<const char*, TraceHeaderKey DataSortKeys::*>, SortLevelCount> SortKeyLines = {{
    {"Primary data sort key:", &DataSortKeys::Primary},
    {"Secondary data sort key:", &DataSortKeys::Secondary},
    {"Tertiary data sort key:", &DataSortKeys::Tertiary},
    {"Quaternary data sort key:", &DataSortKeys::Quaternary},
}};
constexpr int NarrowLabelWidth = 26;
constexpr int PickFileLabelWidth = 30;
constexpr int CoordinateDecimals = 2;

// An int member counts as whole whatever its form says, so that reading and writing agree on it.
bool IsWholeNumber(const LineField& field)
{
    return field.Form == LineField::Whole || std::holds_alternative<int SeismicPick::*>(field.Field);
}

/// In its own columns, but without padding.
void WriteCountLine(ColumnWriter& writer, ColumnField field, std::size_t count)
{
    // In a field 10 wide, the count 42 takes 2 columns. A number longer than its field gets the
    // field's width and no more, which leaves the excess to the writer.
    const QString digits = QString::number(count);
    writer.Text({field.Start, std::min(field.Width, digits.size())}, digits).EndLine();
}

} // namespace

// A missing file has size 0 and so counts as having no data.
bool KajCardData::HasData() const { return QFileInfo(m_fileName).size() != 0; }

// An empty array and nullopt differ: the first is a card without contents, which loads, the second
// a failure that has already been reported.
std::optional<QByteArray> KajCardData::ReadFile(CardAccess access) const
{
    QFile file(m_fileName);
    // Editing a file that does not exist yet starts a new card. Without a file name this does not
    // apply, and the checks below decide.
    if (access == CardAccess::Edit && !m_fileName.isEmpty() && !file.exists())
        return QByteArray();

    // A pipe would hold the job until a writer came, and a device has no card's contents.
    if (const QString odd = NotARegularFile(m_fileName); !odd.isEmpty()) {
        m_console->Error(m_kind.OpenError.arg(Printable(m_fileName), odd), true);
        return std::nullopt;
    }
    // The size is tested before opening, so an oversized file is not read into memory.
    const bool tooLarge = file.size() > LargestFileBytes;
    if (!tooLarge && file.open(QIODevice::ReadOnly)) {
        const QByteArray contents = file.read(file.size());
        // A failed read still returns an array, perhaps a short one, so the error state has to be
        // asked before the contents are used.
        if (file.error() == QFile::NoError)
            return contents;
    }
    m_console->Error(
        m_kind.OpenError.arg(Printable(m_fileName), tooLarge ? "The file is too large" : file.errorString()),
        true);
    return std::nullopt;
}

bool KajCardData::Load(CardAccess access)
{
    m_sortKeys = m_kind.SortKeys.value_or(DefaultSortKeys(m_kind.Type));
    CurrentFunction = CurrentRow = 0;
    ClearRows();
    // Set before reading, so that an early return leaves the card marked as failed. Format relies
    // on this to refuse writing an emptied card over a file that still has data.
    m_state = State::Failed;
    m_access = access;

    const std::optional<QByteArray> contents = ReadFile(access);
    if (!contents)
        return false;
    ColumnReader reader(*contents, m_fileName, m_console);
    ReadAsCard(reader, ColumnReader::RunOn::Read);
    // The reader can refuse a line without the reading methods returning false, so both are asked.
    // Rows read up to that point are dropped, which leaves no half-loaded card.
    if (!ReadContents(reader) || reader.Refuses()) {
        ClearRows();
        return false;
    }

    // Must follow the reading and precede the index, whose entries refer to places in m_rows.
    SortRows({m_kind.SortedKeys});
    BuildFunctionIndex();
    m_state = State::Loaded;
    return true;
}

void KajCardData::ReadAsCard(ColumnReader& reader, ColumnReader::RunOn runOn) const
{
    // An editor reads what it can, so that the user can mend the file.
    const bool edited = m_access == CardAccess::Edit;
    // Survey files get no column starts. Outside the editor they refuse tabs and commas instead.
    if (m_kind.IsSurveyFile) {
        if (!edited)
            reader.RefuseTabsAndCommas();
        return;
    }
    std::vector<int> starts;
    for (const CardColumnLayout::Field& field : m_layout.Fields)
        starts.push_back(field.Columns.Start);
    reader.ReadAsCard(std::move(starts), runOn,
                      edited ? ColumnReader::NoNumber::WarnedOf : ColumnReader::NoNumber::Refused);
}

bool KajCardData::ReadContents(ColumnReader& reader)
{
    // The layout may have changed since the reader was made.
    ReadAsCard(reader, ColumnReader::RunOn::Read);
    // An empty file is a valid card without rows. The three steps depend on their order, as each
    // continues from the line where the one before it stopped.
    return reader.AtEnd() || (ReadHeader(reader) && ReadSortKeys(reader) && ReadFunctions(reader));
}

// A title must contain the kind's word and no compound title that is foreign to the kind. "Linear
// Velocity File" contains "Velocity", but a kind whose own header text lacks that whole title
// rejects it, while the linear velocity kind accepts it.
bool KajCardData::NamesThisKind(const QString& header) const
{
    const auto isForeign = [&](const char* title) {
        return header.contains(title, Qt::CaseInsensitive) && !m_kind.HeaderText.contains(title);
    };
    return header.contains(m_kind.HeaderWord, Qt::CaseInsensitive) &&
           std::ranges::none_of(CompoundTitles, isForeign);
}

bool KajCardData::ReadHeader(ColumnReader& reader)
{
    // The title is the last line read here: with CommentLines at 3, the third line is tested. A
    // file that ends sooner is judged by the last line it had.
    for (int line = 0; line < m_layout.CommentLines && reader.NextLine();)
        ++line;
    if (NamesThisKind(reader.LineText()))
        return true;
    // Where a flow gives the layout, the title is the line after its comment lines.
    const bool inFlow = !m_layout.Fields.empty() && !m_layout.Fields.front().FlowKey.isEmpty();
    // Where the flow gives the layout, a wrong NumberOfCommentLines can make a good file look like
    // another kind, so the message says which line was taken as the title.
    return m_console->Fail(m_kind.WrongKindError.arg(Printable(m_fileName)) +
                               (!inFlow ? QString()
                                : m_layout.CommentLines > 0
                                    ? QString("  NumberOfCommentLines %1 takes its line %1 as "
                                              "the title that names its kind.")
                                          .arg(m_layout.CommentLines)
                                    : QString("  NumberOfCommentLines %1 leaves it no title "
                                              "that names its kind.")
                                          .arg(m_layout.CommentLines)),
                           true);
}

bool KajCardData::ReadSortKeys(ColumnReader& reader)
{
    if (m_kind.SortKeyLines == CardKind::KeyLines::None)
        return true;
    // Tests the title, which is still the reader's current line, so this has to run before another
    // line is read.
    const bool oldVersion =
        m_kind.SortKeyLines == CardKind::KeyLines::Narrow && !reader.LineText().contains("3.0");
    // The sort keys then stay as Load set them, from the kind or its defaults, and the warning
    // names the two that matter most.
    if (oldVersion || m_layout.SortKeyLines <= 0) {
        m_console->Warning(QString("%1 names no sort keys.  It is taken to be keyed by %2 and %3.")
                               .arg(Printable(m_fileName), CardText::HeaderKeyName(m_sortKeys.Primary),
                                    CardText::HeaderKeyName(m_sortKeys.Secondary)));
        return true;
    }

    for (int line = 0; line < m_layout.SortKeyLines; ++line) {
        if (!reader.NextLine())
            return ReportShortFile();
        // Takes what follows the last colon, or the whole line if it has none, with outer blanks
        // removed and inner runs reduced to one.
        const QString name = reader.LineText().section(':', -1).simplified();
        // Lines are told apart by position: first the sort levels, then the record flag. Further
        // lines that the layout counts are read past and ignored.
        if (line < SortLevelCount)
            m_sortKeys.*SortKeyLines[line].second = CardText::HeaderKeyCode(name);
        else if (line == SortLevelCount)
            m_sortKeys.Flag = CardText::RecordFlagCode(name);
    }
    return true;
}

bool KajCardData::NextDataLine(ColumnReader& reader) { return reader.NextDataLine(); }

bool KajCardData::ReportShortFile() const { return ReportShortFile(ShortCount{}); }

// The result says whether loading may go on. Kinds that load when short get a warning and keep the
// rows read so far; for the others the load fails. The text names a line only when the count
// carries one.
bool KajCardData::ReportShortFile(const ShortCount& count) const
{
    QString text = QString("%1 has fewer lines than its counts say.").arg(Printable(m_fileName));
    if (count.Line > 0)
        text +=
            count.Count < 0
                ? QString("  Line %1 gives the count %2, which is no count.").arg(count.Line).arg(count.Count)
                : QString("  Line %1 gives the count %2, and fewer lines follow it.")
                      .arg(count.Line)
                      .arg(count.Count);
    if (!m_kind.LoadsWhenShort)
        return m_console->Fail(text + "  The file will not be loaded.", true);
    m_console->Warning(text);
    return true;
}

bool KajCardData::ReadFunctions(ColumnReader& reader)
{
    // The line number of the last header line, against which the check below measures whether a
    // line was skipped.
    const int header = reader.LineNumber();
    if (!NextDataLine(reader))
        return ReportShortFile();
    // A count line left blank would take the first function line for itself.
    if (reader.LineNumber() > header + 1 && m_layout.Has(CardField::Count) &&
        reader.LineText().trimmed() != reader.Text(m_layout[CardField::Count]).trimmed()) {
        return m_console->Fail(QString("%1, line %2: it is blank where the number of functions belongs, and "
                                       "line %3, read in its place, holds more than a count.  The file will "
                                       "not be loaded.")
                                   .arg(Printable(m_fileName))
                                   .arg(header + 1)
                                   .arg(reader.LineNumber()),
                               true);
    }
    const ShortCount functions{reader.LineNumber(), ReadFunctionCount(reader)};
    if (reader.Refuses())
        return false;
    const int count = functions.Count;
    if (count == 0)
        WarnOfBlankCount(reader, CardField::Count, "number of functions");

    const SeismicPick blank(m_sortKeys, m_kind.Type);
    // The count that the file falls short of: that of the functions, or that of a function's lines.
    ShortCount shortOf = functions;
    // Without function keys the count is that of the value lines, which are read directly, and the
    // loop below does not run. With them, a negative count is reported as a short file.
    CountedLines read = m_kind.FunctionKeys == 0 ? ReadCountedLines(reader, count, blank)
                        : count >= 0             ? CountedLines::Whole
                                                 : CountedLines::Short;
    for (int function = 0; m_kind.FunctionKeys > 0 && read == CountedLines::Whole && function < count;
         ++function) {
        // A fresh copy for each function, so keys and position do not carry over from the one
        // before.
        SeismicPick shared = blank;
        if (!NextDataLine(reader)) {
            read = CountedLines::Short;
            break;
        }
        const int functionLine = reader.LineNumber();
        const int lines = ReadFunctionLine(reader, shared);
        if (lines == RefusedCount || reader.Refuses())
            return false;
        // Set only while this function's value lines are read, so that RefuseLine can tell whether
        // a wrong count led the reader into the lines of the next function.
        m_countLine = {functionLine, lines};
        read = ReadCountedLines(reader, lines, shared);
        m_countLine = {};
        if (read == CountedLines::Short)
            shortOf = {functionLine, lines};
    }
    if (read == CountedLines::Refused)
        return false;
    if (read == CountedLines::Short)
        return ReportShortFile(shortOf);

    // Surplus lines do not fail the load, since the counts decide what belongs to the card.
    if (NextDataLine(reader)) {
        m_console->Warning(
            QString("%1 has more lines than its counts say.  Line %2 and what follows are not read.")
                .arg(Printable(m_fileName), QString::number(reader.LineNumber())));
    }
    return true;
}

KajCardData::CountedLines KajCardData::ReadCountedLines(ColumnReader& reader, int count,
                                                        const SeismicPick& function)
{
    // Marks where this function's rows begin, so that the search for repeated values does not
    // reach into other functions.
    const std::size_t firstRow = m_rows.size();
    for (int line = 0; line < count; ++line) {
        if (!NextDataLine(reader))
            return CountedLines::Short;
        if (!HasEveryValue(reader))
            return CountedLines::Refused;
        const std::size_t rows = m_rows.size();
        ReadValueLine(reader, function);
        if (reader.Refuses())
            return CountedLines::Refused;
        // Checked only if the line added a row, because the check takes the last row of its span
        // as the new one.
        if (m_rows.size() > rows && !HasValuesInBounds(reader, std::span(m_rows).subspan(firstRow)))
            return CountedLines::Refused;
    }
    // A negative count reads nothing and comes out as short; a count of 0 is whole.
    return count >= 0 ? CountedLines::Whole : CountedLines::Short;
}

// Gives an empty text unless the flow sets these columns, so messages mention the flow's
// parameters only where the user can change them. A start of 11 and a width of 8 read "in columns
// 11 to 18".
QString KajCardData::ColumnsInFlow(CardField role) const
{
    const auto field = std::ranges::find(m_layout.Fields, role, &CardColumnLayout::Field::Role);
    if (field == m_layout.Fields.end() || field->FlowKey.isEmpty())
        return {};
    return QString(" in columns %1 to %2, by %3_Start_Column %1 and %3_Column_Width %4")
        .arg(field->Columns.Start)
        .arg(qint64{field->Columns.Start} + field->Columns.Width - 1)
        .arg(field->FlowKey)
        .arg(field->Columns.Width);
}

void KajCardData::WarnOfBlankCount(const ColumnReader& reader, CardField role, const char* what) const
{
    const QString columns = ColumnsInFlow(role);
    // A written 0 passes silently. The warning is for blank columns that the flow chose, where the
    // 0 may come from looking in the wrong place.
    if (columns.isEmpty() || !reader.IsBlank(m_layout[role]))
        return;
    m_console->Warning(reader.Where() + "it holds no " + what + columns + ", which is read as 0.");
}

bool KajCardData::RefuseLine(const ColumnReader& reader, const QString& problem) const
{
    // A count that reaches past its function reads the lines that follow as its own.
    const QString count =
        m_countLine.Line > 0 &&
                m_countLine.Count > reader.LinesLeft() + reader.LineNumber() - m_countLine.Line
            ? QString("  Line %1 gives its function %2 value lines, more than the file holds "
                      "after it, and so reads the lines of what follows as its own.")
                  .arg(m_countLine.Line)
                  .arg(m_countLine.Count)
            : QString();
    return m_console->Fail(reader.Where() + problem + "." + count + "  The file will not be loaded.", true);
}

// A line that gives a time without its velocity would otherwise read the velocity as 0.
bool KajCardData::HasEveryValue(const ColumnReader& reader) const
{
    // Fields without a name or without columns in this layout count as given, as their absence is
    // no mistake of the file.
    const auto given = [&](const LineField& field) {
        return !field.Name || !m_layout.Has(field.Role) || !reader.IsBlank(m_layout[field.Role]);
    };
    const auto missing = std::ranges::find_if_not(m_kind.ValueLine, given);
    if (missing == m_kind.ValueLine.end())
        return true;
    // Looks for a named value that is really on the line, so the message can point to it, as in
    // "the time 1200 has no velocity". If there is none, the shorter message is used.
    const auto present = std::ranges::find_if(m_kind.ValueLine, [&](const LineField& field) {
        return field.Name && m_layout.Has(field.Role) && given(field);
    });
    const QString columns = ColumnsInFlow(missing->Role);
    if (present == m_kind.ValueLine.end())
        return RefuseLine(reader, QString("it holds no %1%2").arg(missing->Name, columns));
    return RefuseLine(reader, QString("the %1 %2 has no %3%4")
                                  .arg(present->Name, reader.Text(m_layout[present->Role]).trimmed(),
                                       missing->Name, columns));
}

// Checks the last row of the span by itself and against the rows before it, so the span must not
// be empty. Called after each new row, it covers the whole function by the time its last line is
// read.
bool KajCardData::HasValuesInBounds(const ColumnReader& reader, std::span<const SeismicPick> rows) const
{
    const SeismicPick& row = rows.back();
    const auto named = [](const LineField& field) { return field.Name != nullptr; };
    const auto first = std::ranges::find_if(m_kind.ValueLine, named);
    const QString function =
        m_kind.FunctionKeys == 1
            ? QString("the function of line %1").arg(row.Key1)
            : QString("the function of line %1, location %2").arg(row.Key1).arg(row.Key2);
    for (const LineField& field : m_kind.ValueLine) {
        const double value = row.Get(field.Field);
        // Locates the value by the first named one of its line, unless that is the value at fault.
        const QString place = first != m_kind.ValueLine.end() && &*first != &field
                                  ? QString(" at the %1 %2").arg(first->Name).arg(row.Get(first->Field))
                                  : QString();
        // Written as a negation so that a value that is not a number is refused too; the same
        // holds for the limit below.
        if (field.Positive && !(value > 0))
            return RefuseLine(reader, QString("%1 holds the %2 %3%4, but a %2 must lie above 0")
                                          .arg(function, field.Name)
                                          .arg(value)
                                          .arg(place));
        // The limit itself is outside: a Below of 100 refuses both 100 and -100.
        if (field.Below > 0 && !(std::abs(value) < field.Below))
            return RefuseLine(reader,
                              QString("%1 holds the %2 %3%4, but %5 %2 must lie %6")
                                  .arg(function, field.Name)
                                  .arg(value)
                                  .arg(place, std::strchr("aeiou", field.Name[0]) ? "an" : "a")
                                  .arg(field.Positive ? QString("below %1").arg(field.Below)
                                                      : QString("between -%1 and %1").arg(field.Below)));
        if (!field.Distinct)
            continue;
        const auto earlier = std::ranges::find_if(rows.first(rows.size() - 1), [&](const SeismicPick& other) {
            return other.Get(field.Field) == value;
        });
        // The search covers the rows before the last, so reaching rows.end() - 1, the new row
        // itself, means that no earlier row has this value.
        if (earlier != rows.end() - 1)
            return RefuseLine(reader, QString("%1 gives the %2 %3 a second time, as line %4 did; a function "
                                              "gives each %2 once")
                                          .arg(function, field.Name)
                                          .arg(value)
                                          .arg(earlier->FileLine));
    }
    return true;
}

// Fills the row that the function's value lines will copy, and returns how many of them to read.
// RefusedCount means that the problem has already been reported; another negative count is passed
// on and ends as a short file.
int KajCardData::ReadFunctionLine(ColumnReader& reader, SeismicPick& function)
{
    // A blank key would otherwise put the function at line or location 0.
    for (const auto& [role, keys, name] :
         {std::tuple(CardField::Line, 1, "line number"), std::tuple(CardField::Location, 2, "location")}) {
        // A kind with one function key needs no location, so only the line number is tested there.
        if (m_kind.FunctionKeys >= keys && m_layout.Has(role) && reader.IsBlank(m_layout[role])) {
            RefuseLine(reader, QString("it holds no %1%2").arg(name, ColumnsInFlow(role)));
            return RefusedCount;
        }
    }
    const int line = reader.Integer(m_layout[CardField::Line]);
    const int location = m_kind.FunctionKeys > 1 ? reader.Integer(m_layout[CardField::Location]) : 0;
    AssignFunctionKeys(function, line, location);
    if (m_kind.FunctionsHavePosition)
        function.SetPosition(
            {reader.Real(m_layout[CardField::Easting]), reader.Real(m_layout[CardField::Northing])});
    const int count = reader.Integer(m_layout[CardField::ValueCount]);
    if (count == 0)
        WarnOfBlankCount(reader, CardField::ValueCount, "number of values");
    return count;
}

// The row is a copy of the function's shared row, so it brings the keys and position along, and
// the fields of the line are set on top.
void KajCardData::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    for (const LineField& field : m_kind.ValueLine) {
        const ColumnField columns = m_layout[field.Role];
        row.Set(field.Field, IsWholeNumber(field) ? reader.Integer(columns) : reader.Real(columns));
    }
    // Has to come after the fields are set, since a key may be one of the values just read.
    TakeKeysFromFields(row);
    row.FileLine = reader.LineNumber();
    m_rows.push_back(row);
}

bool KajCardData::Write() { return Save(false); }

bool KajCardData::SaveWithBackup()
{
    m_saveName = m_fileName;
    return Save(true);
}

// Goes through the same formatting as a save but leaves the disk untouched. Problems are still
// reported on the console.
bool KajCardData::CanSaveWithBackup()
{
    m_saveName = m_fileName;
    ColumnWriter writer;
    return Format(writer);
}

bool KajCardData::SaveAs(const QString& fileName)
{
    m_saveName = fileName;
    return Save(false);
}

bool KajCardData::FailToWrite(const QString& reason) const
{
    return m_console->Fail(QString("cannot write %1: %2").arg(Printable(m_saveName), reason), true);
}

bool KajCardData::Format(ColumnWriter& writer)
{
    if (!m_kind.Writable)
        return FailToWrite("files of this kind can only be read");
    // After a failed load the card has no rows, so saving would replace the file's data with an
    // empty card. Another file name is allowed, and so is a file that is missing or empty.
    if (m_state == State::Failed && IsSameFile(m_saveName, m_fileName) && HasData())
        return FailToWrite("the file was not loaded, and its contents would be lost");

    // The kind may prescribe a layout for writing that differs from the one read. It replaces
    // m_layout only during this call and is restored on every return.
    const QScopedValueRollback layout(m_layout, m_kind.WrittenLayout.value_or(m_layout));
    WriteContents(writer);
    const FileResult formatted = writer.Result();
    return formatted || FailToWrite(formatted.Reason);
}

bool KajCardData::Save(bool withBackup)
{
    // The old backup is kept until the new contents are known to be sound.
    ColumnWriter writer;
    if (!Format(writer))
        return false;
    // Comes after formatting and before saving, so a failed backup leaves the card's file as it
    // was. A file that does not exist yet has nothing to back up.
    if (withBackup && QFileInfo::exists(m_fileName)) {
        const QString backup = m_fileName + ".bak";
        if (const FileResult copied = ReplaceWithCopy(m_fileName, backup); !copied)
            return FailToWrite(QString("no backup could be made in %1: %2").arg(backup, copied.Reason));
    }
    const FileResult saved = writer.Save(m_saveName);
    return saved || FailToWrite(saved.Reason);
}

void KajCardData::WriteContents(ColumnWriter& writer) const
{
    WriteHeader(writer);
    const bool hasFunctionLines = m_kind.FunctionKeys > 0;
    const std::vector<CardFunctionEntry> functions = GroupRows(m_kind.FunctionKeys);
    // Mirrors ReadFunctions: the count is that of the functions where they have lines of their
    // own, and otherwise that of the rows.
    WriteCountLine(writer, m_layout[CardField::Count], hasFunctionLines ? functions.size() : m_rows.size());

    for (const CardFunctionEntry& function : functions) {
        const auto rows = std::span(m_rows).subspan(function.FirstRow, function.RowCount);
        if (hasFunctionLines) {
            WriteFunctionLine(writer, rows);
            writer.EndLine();
        }
        for (const SeismicPick& row : rows) {
            WriteValueLine(writer, row);
            writer.EndLine();
        }
    }
}

void KajCardData::WriteHeader(ColumnWriter& writer) const
{
    writer.Line(HeaderText());
    if (m_kind.SortKeyLines == CardKind::KeyLines::None)
        return;

    // The longest label, "Quaternary data sort key:", has 25 characters, so even the narrow width
    // leaves a blank before the name.
    const int width =
        m_kind.SortKeyLines == CardKind::KeyLines::Narrow ? NarrowLabelWidth : PickFileLabelWidth;
    for (const auto& [label, key] : SortKeyLines)
        writer.Line(QString(label).leftJustified(width) + CardText::HeaderKeyName(m_sortKeys.*key));
    // Must stay behind the sort keys, because ReadSortKeys recognizes the flag by its position.
    writer.Line(QString("Record flag:").leftJustified(width) + CardText::RecordFlagName(m_sortKeys.Flag));
}

// Takes the keys and position from the first row to stand for the whole function, so the span must
// not be empty.
void KajCardData::WriteFunctionLine(ColumnWriter& writer, std::span<const SeismicPick> rows) const
{
    const SeismicPick& first = rows.front();
    // ReadFunctionLine reads the keys back as integers, so fractions are cut off here: 105.9 is
    // written as 105.
    writer.Real(m_layout[CardField::Line], std::trunc(first.Key1), 0);
    if (m_kind.FunctionKeys > 1)
        writer.Real(m_layout[CardField::Location], std::trunc(first.Key2), 0);
    writer.Integer(m_layout[CardField::ValueCount], static_cast<int>(rows.size()));
    if (m_kind.FunctionsHavePosition) {
        writer.Real(m_layout[CardField::Easting], first.Position().x(), CoordinateDecimals);
        writer.Real(m_layout[CardField::Northing], first.Position().y(), CoordinateDecimals);
    }
}

void KajCardData::WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const
{
    for (const LineField& field : m_kind.ValueLine) {
        const double value = row.Get(field.Field);
        // Truncated first, because writing with 0 decimals could round: 12.7 becomes 12, not 13.
        if (IsWholeNumber(field) || field.Form == LineField::WrittenWhole)
            writer.Real(m_layout[field.Role], std::trunc(value), 0);
        else if (field.Form == LineField::AllDigits)
            writer.Digits(m_layout[field.Role], value);
        else
            writer.Real(m_layout[field.Role], value, field.Decimals);
    }
}
