/*
 * Turns fixed-column text lines into two vectors, one of sources and one of receivers, and
 * searches them by line, point and group. A source record fills `m_shot`, and the receiver records
 * after it start as copies of that, so the order of the lines in the file decides which shot a
 * receiver belongs to. The first file comes through `ReadContents` and further ones through
 * `ReadRecords`; both end in `AppendRecords`, which adds to the vectors and leaves them unsorted.
 * The lookups are binary searches, so `SortRecords` has to run after the last file and before the
 * first lookup.
 */
#include "voklib/geometry/UkooaP190Card.h"

#include "base/FileWriting.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace {

using namespace ukooa_columns;

constexpr int WholePercent = 100;

// The largest coordinate that a four-byte trace header word holds in hundredths of a metre.
constexpr double LargestCoordinate = 21'474'836.47;
constexpr int ProgressStepPercent = 5;

// The card is read only and has no index of its own kind: the lookups rely on the two sorted
// vectors instead.
CardKind UkooaKind()
{
    return {.OpenError = "cannot open UKOOA P1 90 file %1: %2",
            .Writable = false,
            .SortKeyLines = CardKind::KeyLines::None,
            .FunctionKeys = 0,
            .IsSurveyFile = true,
            .Index = CardKind::Grouping::None,
            .Picks = CardKind::PickEditing::Refused,
            .AddsFunctions = false};
}

// Sorting and searching both use this one key. If they used different ones, the binary search in
// `Find` would miss records that are there.
constexpr auto KeysOf = [](const UkooaRecord& record) {
    return std::tuple(record.Line, record.Point, record.Group);
};

// Needs records sorted by `KeysOf`. Among equal keys it gives the first. The pointer leads into
// the vector, so appending, sorting or clearing makes it invalid.
const UkooaRecord* Find(const std::vector<UkooaRecord>& records, std::tuple<int, int, int> keys)
{
    const auto found = std::ranges::lower_bound(records, keys, {}, KeysOf);
    return found != records.end() && KeysOf(*found) == keys ? &*found : nullptr;
}

} // namespace

UkooaP190Card::UkooaP190Card(VokConsole* console, const QString& fileName)
    : KajCardData(console, fileName, UkooaKind())
{}

// Only tests that the file opens: the local `QFile` closes on return, and `ReadRecords` reads the
// contents by the name set here. The name stays set after a failure too.
bool UkooaP190Card::Open(const QString& fileName)
{
    SetFileName(fileName);
    if (const QString odd = NotARegularFile(fileName); !odd.isEmpty())
        return Console()->Fail(Kind().OpenError.arg(Printable(fileName), odd), true);
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ||
           Console()->Fail(Kind().OpenError.arg(Printable(fileName), file.errorString()), true);
}

// Records appended before a failure stay in the vectors; the caller clears them with `ClearRows`
// if they are not wanted.
bool UkooaP190Card::ReadRecords()
{
    const std::optional<QByteArray> contents = ReadFile(CardAccess::Read);
    if (!contents)
        return false;
    ColumnReader reader(*contents, FileName(), Console());
    reader.RefuseTabsAndCommas();
    return AppendRecords(reader, "source line %1 location %2");
}

void UkooaP190Card::SortRecords()
{
    Console()->InitProgress("Sorting UKOOA shot records - this may take several minutes", WholePercent,
                            false);
    // Stable, so that shots with the same keys stay in the order they were read and `FindSource`
    // gives the first, as the warning in `CheckRepeatedShot` tells the user.
    std::ranges::stable_sort(m_sources, {}, KeysOf);
    Console()->InitProgress("Sorting UKOOA receiver records - this may take several minutes", WholePercent,
                            false);
    std::ranges::stable_sort(m_receivers, {}, KeysOf);
    Console()->ClearProgress();
}

const UkooaRecord* UkooaP190Card::FindSource(int line, int point) const
{
    return Find(m_sources, {line, point, point});
}

const UkooaRecord* UkooaP190Card::FindReceiver(int line, int point, int group) const
{
    return Find(m_receivers, {line, point, group});
}

void UkooaP190Card::ClearRows()
{
    m_sources.clear();
    m_receivers.clear();
    // Resets the whole shot, so the shot count starts from 1 again. Between files, `AppendRecords`
    // resets only the line and the point.
    m_shot = {};
    m_headerValue = UndefinedInt;
}

bool UkooaP190Card::ReadContents(ColumnReader& reader)
{
    return AppendRecords(reader, " Read Source line %1 Source location %2 from UKOOA");
}

// Handles each line by its first letters. Lines of other capital letters are passed over in
// silence, and only the first line of an unknown kind is warned of.
bool UkooaP190Card::AppendRecords(ColumnReader& reader, const QString& shotMessage)
{
    if (reader.AtEnd())
        return Console()->Fail(QString("UKOOA P1 90 file %1 is empty.").arg(Printable(FileName())));

    const QFileInfo file(FileName());
    Console()->Message(
        QString("UKOOA File %1 location %2").arg(Printable(file.fileName()), Printable(file.absolutePath())));
    Console()->InitProgress(QString("Reading UKOOA record: %1").arg(file.fileName()), WholePercent, false);

    const int lineCount = reader.LinesLeft();
    int shownPercent = 0;
    // The warnings and the list of repeated shots are kept for one file, so each file can warn
    // afresh and shots are not compared across files.
    m_warnedOfBlanks = m_warnedOfLineNames = m_warnedOfRepeats = false;
    m_shotsOfFile.clear();
    m_shot.Line = m_shot.Point = 0;
    bool heldSource = false, heldReceiver = false, warnedOfOtherLines = false;
    while (reader.NextLine()) {
        if (reader.Line().starts_with('S')) {
            heldSource = true;
            if (!ReadSource(reader) || reader.Refuses())
                return false;
            Console()->Message(shotMessage.arg(m_shot.Line).arg(m_shot.Point));
        } else if (reader.Line().starts_with('R')) {
            // Those before the first source of a further file keep the last source line of the one before.
            if (!heldSource && m_sources.empty())
                return Console()->Fail(reader.Where() + "the receiver (R) record comes before any source (S) "
                                                        "record, and belongs to no shot.",
                                       true);
            heldReceiver = true;
            if (!ReadReceivers(reader) || reader.Refuses())
                return false;
        } else if (reader.Line().starts_with("H1100")) {
            // A later "H1100" record, in this file or the next, replaces the value.
            m_headerValue = reader.Integer(HeaderValueColumns);
        } else if (!reader.IsBlankLine() && !(reader.Line()[0] >= 'A' && reader.Line()[0] <= 'Z') &&
                   !std::exchange(warnedOfOtherLines, true)) {
            // Every record begins with the capital letter of its type.
            Console()->Warning(QString("%1, line %2 begins with \"%3\", which is no record type, and is "
                                       "not read.")
                                   .arg(Printable(FileName()))
                                   .arg(reader.LineNumber())
                                   .arg(Printable(reader.LineText().left(1))));
        }

        // Multiplied in 64 bits, since a hundred times the line number passes the range of an int
        // beyond some 21 million lines.
        const int percent = static_cast<int>(std::int64_t{reader.LineNumber()} * WholePercent / lineCount);
        if (percent >= shownPercent + ProgressStepPercent) {
            // Rounded down to a step of 5: at 13 percent the display shows 10, and the next update
            // comes at 15.
            shownPercent = percent - percent % ProgressStepPercent;
            Console()->UpdateProgress(shownPercent);
        }
    }
    Console()->ClearProgress();
    // Catches a text file whose lines all begin with capital letters, which the loop above lets
    // through without a word. Receivers alone are enough for a further file.
    if (!heldSource && !heldReceiver)
        return Console()->Fail(QString("UKOOA P1 90 file %1 holds no source (S) record and no receiver (R) "
                                       "record: it is no navigation of shots.")
                                   .arg(Printable(FileName())),
                               true);
    return true;
}

// A blank field is read as 0, which would stand for a line, a point or a place: the first record of a file
// that leaves one blank is named.
void UkooaP190Card::WarnOfBlanks(const ColumnReader& reader, const QString& what)
{
    // Tests and sets the flag in one step. Source and receiver records share it, so a blank in a
    // source record also silences later ones in receiver records.
    if (std::exchange(m_warnedOfBlanks, true))
        return;
    Console()->Warning(reader.Where() + what + ".  Such fields are read as 0.");
}

int UkooaP190Card::LineNumberOf(ColumnReader& reader)
{
    const QString name = reader.Text(LineColumns).trimmed();
    bool isNumber = false;
    // The conversion only tests whether the name is a number; the value itself comes from
    // `Integer`. A blank name takes that way too, because `ReadSource` has already warned of it.
    name.toDouble(&isNumber);
    if (isNumber || name.isEmpty())
        return reader.Integer(LineColumns);
    if (!std::exchange(m_warnedOfLineNames, true))
        Console()->Warning(
            reader.Where() +
            QString("the line name \"%1\" is not a number, and its records are read as those of line 0. A "
                    "trace finds its shot by its source line, a number: such a file finds shots only for "
                    "traces of source line 0. Give the lines numbers in columns 2-13 to find their shots by "
                    "line.")
                .arg(Printable(name)));
    return 0;
}

// Guards against a cut record, whose remaining digits would read as a smaller number. For the
// easting in columns 47-55, a record of 50 characters fails if anything stands in 47-50. One of 46
// passes, since the field is missing altogether, and one of 55 passes because it is complete.
bool UkooaP190Card::CheckWhole(const ColumnReader& reader, ColumnField field, const char* what)
{
    const auto length = static_cast<qsizetype>(reader.Line().size());
    const int first = field.Start, last = field.Start + field.Width - 1;
    if (length < first || length >= last || reader.IsBlank(field))
        return true;
    return Console()->Fail(reader.Where() + QString("the record ends in column %1, inside the %2 of columns "
                                                    "%3-%4: it is cut, and is not read.")
                                                .arg(length)
                                                .arg(what)
                                                .arg(first)
                                                .arg(last),
                           true);
}

bool UkooaP190Card::TakeCoordinate(ColumnReader& reader, ColumnField field, const char* what, double& value)
{
    if (!CheckWhole(reader, field, what))
        return false;
    value = reader.Real(field);
    // The limit is 2,147,483,647 hundredths, the largest signed 32-bit number. `value` has already
    // been overwritten when this fails, so callers give up the record.
    if (std::abs(value) <= LargestCoordinate)
        return true;
    return Console()->Fail(reader.Where() + QString("the %1 %2 lies beyond the %3 m that a trace header word "
                                                    "holds in hundredths of a metre.")
                                                .arg(what)
                                                .arg(value, 0, 'g', 10)
                                                .arg(LargestCoordinate, 0, 'f', 2),
                           true);
}

bool UkooaP190Card::TakeDepth(ColumnReader& reader, ColumnField field, const char* what, float& value)
{
    // Read as a double so that the limit is tested before the value is narrowed to a float.
    // `value` is unchanged after false.
    double depth = 0;
    if (!TakeCoordinate(reader, field, what, depth))
        return false;
    value = static_cast<float>(depth);
    return true;
}

void UkooaP190Card::CheckRepeatedShot(const ColumnReader& reader)
{
    // `try_emplace` leaves an existing entry as it is, so the map keeps the first position and its
    // line number however often the shot returns.
    const auto [first, isNew] = m_shotsOfFile.try_emplace({m_shot.Line, m_shot.Point}, m_shot.Easting,
                                                          m_shot.Northing, reader.LineNumber());
    const auto& [easting, northing, line] = first->second;
    // The flag comes last, so that new shots and exact repeats do not use up the file's one
    // warning. A repeated shot is still appended by `ReadSource`.
    if (isNew || (easting == m_shot.Easting && northing == m_shot.Northing) ||
        std::exchange(m_warnedOfRepeats, true))
        return;
    Console()->Warning(reader.Where() +
                       QString("source line %1 point %2 is given again, at %3 %4 where line %5 "
                               "gave %6 %7; the first is used.")
                           .arg(m_shot.Line)
                           .arg(m_shot.Point)
                           .arg(m_shot.Easting, 0, 'f', 1)
                           .arg(m_shot.Northing, 0, 'f', 1)
                           .arg(line)
                           .arg(easting, 0, 'f', 1)
                           .arg(northing, 0, 'f', 1));
}

bool UkooaP190Card::ReadSource(ColumnReader& reader)
{
    if (reader.IsBlank(LineColumns) || reader.IsBlank(PointColumns))
        WarnOfBlanks(reader, "the source record gives no line name or no point number");
    if (!CheckWhole(reader, LineColumns, "line name") || !CheckWhole(reader, PointColumns, "point number"))
        return false;
    // Line and point are set before the coordinates because the warnings below name them.
    m_shot.Line = m_shot.LastSourceLine = LineNumberOf(reader);
    m_shot.Point = m_shot.Group = reader.Integer(PointColumns);
    if (!TakeCoordinate(reader, EastingColumns, "easting", m_shot.Easting) ||
        !TakeCoordinate(reader, NorthingColumns, "northing", m_shot.Northing))
        return false;
    // The fallback columns are used only when both coordinates are 0, which is also how blanks
    // read. An easting of 0 with a northing of 4500 is kept as it stands.
    if (m_shot.Easting == 0 && m_shot.Northing == 0 &&
        (!TakeCoordinate(reader, FallbackEastingColumns, "easting", m_shot.Easting) ||
         !TakeCoordinate(reader, FallbackNorthingColumns, "northing", m_shot.Northing)))
        return false;
    const auto blank = [&reader](ColumnField field) { return reader.IsBlank(field); };
    // Warns when neither pair of columns is complete. Zeros that are written out are no blanks and
    // pass.
    if ((blank(EastingColumns) || blank(NorthingColumns)) &&
        (blank(FallbackEastingColumns) || blank(FallbackNorthingColumns)))
        WarnOfBlanks(reader, QString("source line %1 point %2 gives no easting or no northing")
                                 .arg(m_shot.Line)
                                 .arg(m_shot.Point));
    // A water depth may be left blank.
    if (!TakeDepth(reader, WaterDepthColumns, "water depth", m_shot.Depth))
        return false;
    // Counted only once every field has been accepted, so a refused record takes no number.
    ++m_shot.ShotNumber;
    CheckRepeatedShot(reader);
    m_sources.push_back(m_shot);
    return true;
}

bool UkooaP190Card::ReadReceivers(ColumnReader& reader)
{
    for (const GroupColumns& columns : GroupsOfALine) {
        // The copy brings the line, point, shot number and last source line of the shot; group,
        // place and depth are then overwritten.
        UkooaRecord receiver = m_shot;
        if (!CheckWhole(reader, columns.Number, "receiver group"))
            return false;
        receiver.Group = reader.Integer(columns.Number);
        // A group of 0 or blank marks an unused second or third set, so a line with groups 1, 2
        // and a blank adds two records. The first set is kept even then. The test compares
        // addresses, so `columns` must stay a reference into the array.
        if (receiver.Group == 0 && &columns != &GroupsOfALine.front())
            continue;
        if (!TakeCoordinate(reader, columns.Easting, "receiver easting", receiver.Easting) ||
            !TakeCoordinate(reader, columns.Northing, "receiver northing", receiver.Northing))
            return false;
        if (!TakeDepth(reader, columns.Depth, "receiver depth", receiver.Depth))
            return false;
        if (reader.IsBlank(columns.Number) || reader.IsBlank(columns.Easting) ||
            reader.IsBlank(columns.Northing))
            WarnOfBlanks(reader, QString("a receiver group of source line %1 point %2 gives no group number, "
                                         "no easting or no northing")
                                     .arg(m_shot.Line)
                                     .arg(m_shot.Point));
        m_receivers.push_back(receiver);
    }
    return true;
}
