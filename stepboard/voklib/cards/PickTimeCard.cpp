/*
 * Reads, writes, edits and searches a flat list of picks. To find the picks of a trace, RowsUnder
 * sorts a list of row places and key values for the sort keys of the data and keeps it; RecordOf
 * then searches that list and CopiesOf copies the rows out. Since the lists refer to rows by
 * place, a change of m_rows has to be followed by BuildFunctionIndex, which drops them. Reading
 * also notes which fields were blank, and GivesEveryKey uses these notes later to refuse a card.
 */
#include "voklib/cards/PickTimeCard.h"

#include "base/Undefined.h"
#include "voklib/cards/SortKeyNames.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr int CountLines = 3;
constexpr int RowsPerProgressReport = 500;

// Puts the station fields before those that the caller brings, and overwrites the header texts,
// the sort keys and FunctionKeys, whatever the caller had set.
CardKind AsPickFile(CardKind kind)
{
    using Pick = SeismicPick;
    const std::vector<LineField> stations = {
        {CardField::SourceLine, &Pick::SourceLine},
        {.Role = CardField::SourceLocation, .Field = &Pick::SourceLocation, .Form = LineField::AllDigits},
        {CardField::SourceEasting, &Pick::SourceEasting, 1},
        {CardField::SourceNorthing, &Pick::SourceNorthing, 1},
        {CardField::SourceElevation, &Pick::SourceElevation, 1},
        {CardField::SourceDepth, &Pick::SourceDepth, 1},
        {CardField::SourceUphole, &Pick::SourceUphole, 1},
        {CardField::ReceiverLine, &Pick::ReceiverLine},
        {.Role = CardField::ReceiverLocation, .Field = &Pick::ReceiverLocation, .Form = LineField::AllDigits},
        {CardField::ReceiverEasting, &Pick::ReceiverEasting, 1},
        {CardField::ReceiverNorthing, &Pick::ReceiverNorthing, 1},
        {CardField::ReceiverElevation, &Pick::ReceiverElevation, 1},
    };
    kind.ValueLine.insert(kind.ValueLine.begin(), stations.begin(), stations.end());
    kind.HeaderText = "7 KAJ 3.0 First Break Time Picks";
    kind.HeaderWord = "First Break Time Picks";
    kind.OpenError = "cannot open first break file %1: %2";
    kind.WrongKindError = "%1 is not a first break file.  The file will not be loaded.";
    kind.SortKeyLines = CardKind::KeyLines::PickFile;
    kind.SortKeys = DefaultSortKeys(AuxiliaryType::FirstBreak);
    kind.FunctionKeys = 0;
    return kind;
}

/// A key for which rows have no field keeps the value that it had from its trace, or else becomes 0.
void Rekey(SeismicPick& row, const DataSortKeys& sortKeys)
{
    // A level whose key changes is zeroed first, and UpdateKeys then fills the levels that have a
    // field. Without the zero, a new key that has no field would show the value of the old one.
    const std::array values = {&row.Key1, &row.Key2, &row.Key3, &row.Key4};
    for (int level = 0; level < SortLevelCount; ++level) {
        if (row.SortKeys.Keys()[level] != sortKeys.Keys()[level])
            *values[level] = 0;
    }
    // UpdateKeys goes by row.SortKeys, so the new keys must be in place before it runs.
    row.SortKeys = sortKeys;
    row.UpdateKeys();
}

SeismicPick KeyedBy(SeismicPick row, const DataSortKeys& sortKeys)
{
    if (row.SortKeys != sortKeys)
        Rekey(row, sortKeys);
    return row;
}

// The set drops repeats, so a station with many picks counts once.
PickTimeCard::Stations StationsOf(std::span<const SeismicPick> rows, int SeismicPick::*line,
                                  double SeismicPick::*location)
{
    PickTimeCard::Stations stations;
    for (const SeismicPick& row : rows)
        stations.insert({row.*line, row.*location});
    return stations;
}

} // namespace

PickTimeCard::PickTimeCard(VokConsole* console, QString fileName, CardKind kind, CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), AsPickFile(std::move(kind)), std::move(layout))
{}

PickTimeCard::Stations PickTimeCard::SourcePositions() const
{
    return StationsOf(m_rows, &SeismicPick::SourceLine, &SeismicPick::SourceLocation);
}

PickTimeCard::Stations PickTimeCard::ReceiverPositions() const
{
    return StationsOf(m_rows, &SeismicPick::ReceiverLine, &SeismicPick::ReceiverLocation);
}

void PickTimeCard::ApplyFormat(PickTimeFormat format)
{
    if (!format.Read(m_layout))
        format.WarnOfError(Console());
}

/// Gives the number of picks, or 0 if no line says it. The numbers of stations follow from the picks.
std::optional<int> PickTimeCard::ReadCountLines(ColumnReader& reader)
{
    int pickCount = 0;
    // The limit is tested before NextLine is called, so the line after the counts stays unread for
    // ReadFunctions.
    for (int line = 0; line < CountLines && reader.NextLine(); ++line) {
        if (reader.LineText().contains("Number of first break picks", Qt::CaseInsensitive)) {
            // The value is checked as a double, before the cast to int: 1200 passes, while -1,
            // 12.5 and 3000000000 are refused.
            const std::optional<double> counted = ParseReal(reader.AfterColon());
            if (!counted || *counted < 0 || *counted != std::floor(*counted) || *counted > INT_MAX) {
                RefuseLine(reader, QString("the number of first break picks reads \"%1\", which is no count")
                                       .arg(QString::fromUtf8(reader.AfterColon().data(),
                                                              static_cast<int>(reader.AfterColon().size()))));
                return std::nullopt;
            }
            pickCount = static_cast<int>(*counted);
        } else if (!reader.LineText().contains("Number of", Qt::CaseInsensitive) &&
                   ParseReal(m_layout[CardField::Time].Cut(reader.Line()))) {
            // A line without "Number of" but with a number in the time columns is a pick. NextLine
            // has already taken it from the reader, so it must become a row here or be lost.
            if (!FitsColumns(reader))
                return std::nullopt;
            ReadValueLine(reader, BlankRow()); // The file lacks this count line.
        }
    }
    return pickCount;
}

bool PickTimeCard::ReadFunctions(ColumnReader& reader)
{
    // Notes from an earlier read would name lines of the former contents.
    m_blankFields.clear();
    // A pick file's columns follow one another, and a format description may leave some of them unread.
    ReadAsCard(reader, ColumnReader::RunOn::Ignored);
    const std::optional<int> counted = ReadCountLines(reader);
    if (!counted)
        return false;
    const int pickCount = *counted;
    const QString progress = "Reading file and verifying sort order: %1...";
    Console()->InitProgress(progress.arg(QFileInfo(FileName()).fileName()), pickCount, false);
    while (NextDataLine(reader)) {
        if (!FitsColumns(reader)) {
            // The progress display was opened before the loop, so each way out has to close it,
            // failures included.
            Console()->ClearProgress();
            return false;
        }
        ReadValueLine(reader, BlankRow());
        if (reader.Refuses()) {
            Console()->ClearProgress();
            return false;
        }
        if (m_rows.size() % RowsPerProgressReport == 0)
            Console()->UpdateProgress(static_cast<int>(m_rows.size()));
    }
    // Lines were appended in the order of the file, and one sort now puts all the rows in order.
    // The notes in m_blankFields stay right, for they hold line numbers of the file and not places
    // of rows.
    SortPicks();
    Console()->ClearProgress();

    // A short file still loads, with a warning. Without a count line pickCount is 0, and the test
    // cannot hold.
    if (std::ssize(m_rows) < pickCount)
        Console()->Warning(QString("%1 has fewer picks than its count says.").arg(Printable(FileName())));
    return true;
}

void PickTimeCard::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    for (const LineField& field : Kind().ValueLine) {
        // Passes over a field that has no columns in the layout, one that this line fills, and one
        // already noted, so that the first blank line of each field is the one kept.
        if (!m_layout.Has(field.Role) || !reader.IsBlank(m_layout[field.Role]) ||
            std::ranges::any_of(m_blankFields,
                                [&](const BlankField& blank) { return blank.Field == field.Field; }))
            continue;
        m_blankFields.push_back({field.Field, field.Role, reader.LineNumber()});
    }
    KajCardData::ReadValueLine(reader, row);
    // The base's ReadValueLine has appended the row, so back() is the one just read. TraceNumber
    // repeats TraceIndex, as in a pick made from a trace.
    m_rows.back().TraceNumber = m_rows.back().TraceIndex;
    m_rows.back().UpdateKeys();
}

void PickTimeCard::WriteContents(ColumnWriter& writer) const
{
    // Pads the text with blanks to the width of its field; leftJustified does not cut a text that
    // is longer.
    const auto writeCount = [&](const char* text, std::size_t count, CardField field) {
        writer.Line(QString(text).arg(count).leftJustified(m_layout[field].Width));
    };
    WriteHeader(writer);
    // The counts are taken from the rows at each write, so they agree with the lines that follow.
    writeCount("Number of source locations:   %1", SourcePositions().size(), CardField::SourceCount);
    writeCount("Number of receiver locations: %1", ReceiverPositions().size(), CardField::ReceiverCount);
    writeCount("Number of first break picks:  %1", m_rows.size(), CardField::Count);
    for (const SeismicPick& row : m_rows) {
        WriteValueLine(writer, row);
        writer.EndLine();
    }
}

bool PickTimeCard::GivesEveryKey(const DataSortKeys& sortKeys) const
{
    // Without rows there is no pick that could go to the wrong trace.
    if (m_rows.empty())
        return true;
    const std::array keys = sortKeys.Keys();
    // Levels from the Count of the lookup order onwards are passed over: with a Count of 3, a
    // field that is blank and serves as the quaternary key alone refuses nothing.
    for (int level = 0; level < LookupOrder(sortKeys.Flag).Count; ++level) {
        const std::optional<PickField> field = SeismicPick::SortKeyField(keys[level], level);
        const auto blank = std::ranges::find_if(
            m_blankFields, [&](const BlankField& each) { return field && each.Field == *field; });
        if (blank == m_blankFields.end())
            continue;
        // Where ColumnsInFlow has no text, the message names fixed columns: a start of 11 and a
        // width of 8 give "in columns 11 to 18". The sum is made in 64 bits, so that a large start
        // and width cannot overflow.
        const ColumnField columns = m_layout[blank->Role];
        QString where = ColumnsInFlow(blank->Role);
        if (where.isEmpty())
            where = QString(" in columns %1 to %2")
                        .arg(columns.Start)
                        .arg(qint64{columns.Start} + columns.Width - 1);
        return Console()->Fail(
            QString(
                "%1, line %2: it holds no \"%3\"%4, by which the traces of the data find their picks.  Read "
                "as 0, the pick would be another trace's, or no trace's.  Correct and resubmit.")
                .arg(Printable(FileName()), QString::number(blank->Line),
                     CardText::HeaderKeyName(keys[level]), where),
            true);
    }
    return true;
}

std::span<const PickTimeCard::KeyedRow> PickTimeCard::RowsUnder(const DataSortKeys& sortKeys) const
{
    // The lock is held during the sort too. Of two threads that ask for the same new keys, the
    // second waits and then finds the finished list.
    const std::scoped_lock lock(m_ordersMutex);
    for (const auto& [keys, rows] : m_orders) {
        if (keys == sortKeys)
            return rows;
    }

    // The sort moves these small entries, each with its row's place and four key values, and
    // leaves m_rows in its own order.
    std::vector<KeyedRow> rows;
    rows.reserve(m_rows.size());
    for (const SeismicPick& row : m_rows) {
        const SeismicPick keyed = KeyedBy(row, sortKeys);
        rows.push_back({PlaceOf(&row), 1, keyed.Key1, keyed.Key2, keyed.Key3, keyed.Key4});
    }
    // A stable sort keeps picks that compare equal in the order of the card.
    std::stable_sort(rows.begin(), rows.end(), LookupOrder(sortKeys.Flag));
    return m_orders.emplace_back(sortKeys, std::move(rows)).second;
}

std::span<const PickTimeCard::KeyedRow> PickTimeCard::RecordOf(std::span<const KeyedRow> rows,
                                                               const KeyValues& probe, RecordFlag flag) const
{
    // The rows were sorted by LookupOrder but are searched by RecordOrder, so the first must begin
    // with the keys of the second. Otherwise the picks of a record would not lie side by side, and
    // equal_range would miss some.
    const auto [first, last] = std::equal_range(rows.begin(), rows.end(), probe, RecordOrder(flag));
    return {first, last};
}

std::vector<SeismicPick> PickTimeCard::CopiesOf(std::span<const KeyedRow> rows,
                                                const DataSortKeys& sortKeys) const
{
    std::vector<SeismicPick> picks;
    picks.reserve(rows.size());
    for (const KeyedRow& row : rows)
        picks.push_back(KeyedBy(m_rows[row.FirstRow], sortKeys));
    return picks;
}

std::vector<SeismicPick> PickTimeCard::PicksAtTrace(const SeismicRecord& record) const
{
    const std::optional<SeismicPick> probe = RowFromRecord(record);
    if (!probe)
        return {};
    // The same sort keys choose the list and re-key the copies, so the caller gets Key1 to Key4 in
    // the terms of its own data.
    const DataSortKeys& keys = probe->SortKeys;
    return CopiesOf(RecordOf(RowsUnder(keys), KeyOrder::KeysOf(*probe), keys.Flag), keys);
}

void PickTimeCard::BuildFunctionIndex()
{
    // An edit shifts rows, and the lists would then point at other picks. Spans that RowsUnder has
    // given out end here.
    m_orders.clear();
    KajCardData::BuildFunctionIndex();
}

void PickTimeCard::ChangeSortKeys(const DataSortKeys& sortKeys)
{
    SetSortKeys(sortKeys);
    // Re-keying comes before the sort, and the index is built last, from the final order of the
    // rows.
    for (SeismicPick& row : m_rows)
        Rekey(row, SortKeys());
    SortPicks();
    BuildFunctionIndex();
}

void PickTimeCard::Merge(std::span<SeismicPick> picks)
{
    // Maps each identity to a row, so that a pick finds its place without a pass over the card. As
    // emplace does not overwrite, the first of several rows with one identity stays in the map.
    std::map<KeyValues, int, KeyOrder> places(SeismicPick::LessByThreeKeys);
    for (const SeismicPick& row : m_rows)
        places.emplace(IdentityOf(row), PlaceOf(&row));

    for (SeismicPick& pick : picks) {
        // The pick is brought under the card's sort keys before its identity is taken, so that it
        // compares with the rows on equal terms.
        Adopt(pick);
        pick = KeyedBy(pick, SortKeys());
        // The place noted for a new pick is the end of m_rows, where it is then appended. A later
        // pick of the same batch with that identity replaces it, so the last one given wins.
        const auto [place, isNew] = places.emplace(IdentityOf(pick), static_cast<int>(m_rows.size()));
        if (isNew)
            m_rows.push_back(pick);
        else
            m_rows[place->second] = pick;
    }
    // The noted places hold only while rows stay put, so the sort waits until the whole batch is
    // in.
    SortPicks();
}

void PickTimeCard::AddPicks(std::vector<SeismicPick> picks)
{
    m_rows.reserve(m_rows.size() + picks.size());
    Merge(picks);
    BuildFunctionIndex();
}

// Takes out the first match and leaves the index alone: DeletePick goes on to FinishPickEdit, and
// ReplacePick to AddPick. Erasing keeps the other rows in order.
bool PickTimeCard::RemovePick(const SeismicPick& pick)
{
    const KeyOrder order = MatchOrder();
    const auto match =
        std::ranges::find_if(m_rows, [&](const SeismicPick& row) { return order.Equal(row, pick); });
    if (match == m_rows.end())
        return false;
    m_rows.erase(match);
    return true;
}

bool PickTimeCard::DeletePick(const SeismicPick& pick) { return RemovePick(pick) && FinishPickEdit(); }

bool PickTimeCard::ReplacePick(const SeismicPick& oldPick, SeismicPick newPick)
{
    constexpr KeyOrder exactly{3, 0};
    // The order of the tests matters: nothing is removed until the keys agree, and nothing is
    // added unless the old row was found.
    return exactly.Equal(oldPick, newPick) && RemovePick(oldPick) && AddPick(newPick);
}

void PickTimeCard::InsertRecord(int row)
{
    // A row past the end means the end. With three rows, a request for row 9 gives place 3, and
    // the last row serves as the sibling.
    const int place = std::clamp(row, 0, static_cast<int>(m_rows.size()));
    const SeismicPick sibling =
        m_rows.empty() ? BlankRow() : m_rows[std::min<int>(place, std::ssize(m_rows) - 1)];

    SeismicPick blank;
    // SetUndefined also resets the sort keys and the key values, so these are filled in after it.
    // It leaves Time at its default, which is why Time is set here.
    blank.SetUndefined(CardType()).Time = UndefinedDouble;
    blank.SortKeys = SortKeys();
    std::tie(blank.Key1, blank.Key2, blank.Key3, blank.Key4) =
        std::tie(sibling.Key1, sibling.Key2, sibling.Key3, sibling.Key4);
    m_rows.insert(m_rows.begin() + place, blank);
    // No sort comes before this, so the blank row stays where it was asked for.
    BuildFunctionIndex();
}

ValueRange PickTimeCard::FieldRange(RangeField field) const
{
    const auto ofStations = [&](CardColumn::Number source, CardColumn::Number receiver) {
        const TraceHeaderKey primary = SortKeys().Primary;
        return primary == TraceHeaderKey::SourceLine     ? ColumnRange(source)
               : primary == TraceHeaderKey::ReceiverLine ? ColumnRange(receiver)
                                                         : ValueRange{0, 0};
    };
    switch (field) {
    case RangeField::Easting: return ofStations(CardColumn::SourceEasting, CardColumn::ReceiverEasting);
    case RangeField::Northing: return ofStations(CardColumn::SourceNorthing, CardColumn::ReceiverNorthing);
    case RangeField::SourceLine: return ColumnRange(CardColumn::SourceLine);
    case RangeField::SourceLocation: return ColumnRange(CardColumn::SourceLocation);
    default: return KajCardData::FieldRange(field);
    }
}
