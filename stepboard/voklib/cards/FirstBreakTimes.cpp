/*
 * Reads and writes first-break picks and estimates times at the traces of a record. Rows are seen
 * in two ways: under a record's own sort keys, to find the picks of a record and its neighbours,
 * and as functions of the card, to estimate. The flag of the sort keys decides how many keys
 * count, and the three order methods turn it into a KeyOrder with one tolerance. An estimate
 * starts from a row made for a trace and asks the functions for a time at its offset; an empty
 * optional means that there is none, and the trace is left out.
 */
#include "voklib/cards/FirstBreakTimes.h"

#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Just short of a half: a key of 10.5 is 0.5 from both 10 and 11, and so within this distance of
// neither.
constexpr double PickKeyTolerance = 0.499F;

CardKind FirstBreakKind()
{
    using Pick = SeismicPick;
    // The pick flag is not in this table; ReadValueLine and WriteValueLine handle its column
    // themselves.
    return {
        .Type = AuxiliaryType::FirstBreak,
        .ValueLine = {{CardField::Offset, &Pick::Offset},
                      {CardField::Time, &Pick::Time},
                      {CardField::FieldFile, &Pick::FieldFile},
                      {CardField::TraceIndex, &Pick::TraceIndex},
                      {CardField::Channel, &Pick::Channel},
                      {CardField::CmpLine, &Pick::CmpLine},
                      {.Role = CardField::CmpLocation,
                       .Field = &Pick::CmpLocation,
                       .Form = LineField::AllDigits}},
        .XAxis = OffsetAxis,
        .YAxis = TwoWayTimeAxis,
    };
}

// Relies on the order of the enumerators: a flag put between OnPrimary and OnTertiary would be
// taken for one that orders picks.
bool OrdersPicks(RecordFlag flag) { return flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnTertiary; }

/// Says whether a pick of another record stands where a trace does.
struct PlaceInRecord
{
    int Level; ///< Of the first key below those of the record, from 0.
    // Half the group interval, used for the key and for the offset alike.
    double Reach;
    bool ComparesOffsets;

    bool Matches(const SeismicPick& pick, const SeismicPick& trace) const
    {
        // The bound is exclusive: with a group interval of 25 the reach is 12.5, and a difference
        // of just 12.5 does not match. With an interval of 0 nothing does.
        return std::abs(KeyOrder::KeysOf(pick)[Level] - KeyOrder::KeysOf(trace)[Level]) < Reach &&
               (!ComparesOffsets || std::abs(pick.Offset - trace.Offset) < Reach);
    }

    const SeismicPick* FirstMatch(std::span<const SeismicPick> rows, const SeismicPick& other) const
    {
        // Gives the first match and not the nearest. The pointer leads into the caller's rows,
        // which must outlive it.
        const auto match =
            std::ranges::find_if(rows, [&](const SeismicPick& row) { return Matches(row, other); });
        return match == rows.end() ? nullptr : &*match;
    }
};

} // namespace

FirstBreakTimes::FirstBreakTimes(VokConsole* console, QString fileName, CardColumnLayout layout)
    : PickTimeCard(console, std::move(fileName), FirstBreakKind(), std::move(layout))
{}

bool FirstBreakTimes::ReadContents(ColumnReader& reader)
{
    ApplyFormat(FirstBreakTimeFormat(FileName()));
    if (!PickTimeCard::ReadContents(reader))
        return false;
    // Needs the rows, so it follows the read. A trace picked twice brings a warning and does not
    // fail the load.
    WarnOfTracesPickedTwice();
    return true;
}

// Only the first pick of a trace is ever looked up. A trace is the same where its field file, channel and
// trace and its values at the card's keys all are: a card without the first three tells its traces by the
// keys alone.
void FirstBreakTimes::WarnOfTracesPickedTwice() const
{
    // Holds the line of each trace's first pick. The key values are compared exactly here, without
    // PickKeyTolerance.
    std::map<std::tuple<int, int, int, double, double, double, double>, int> lineOfTrace;
    const SeismicPick* first = nullptr;
    int firstLine = 0, again = 0;
    std::vector<const SeismicPick*> inFileOrder;
    for (const SeismicPick& row : m_rows)
        inFileOrder.push_back(&row);
    // The rows may stand in another order than the file's, while the message speaks of the lines
    // in the file.
    std::ranges::stable_sort(inFileOrder, {}, &SeismicPick::FileLine);
    for (const SeismicPick* pick : inFileOrder) {
        const SeismicPick& row = *pick;
        const auto [place, added] = lineOfTrace.try_emplace(
            {row.FieldFile, row.Channel, row.TraceIndex, row.Key1, row.Key2, row.Key3, row.Key4},
            row.FileLine);
        if (added)
            continue;
        if (again++ == 0) {
            first = &row;
            firstLine = place->second;
        }
    }
    if (!first)
        return;
    const QString more =
        again > 1 ? QString("  %1 more lines pick a trace again.").arg(again - 1) : QString();
    Console()->Warning(QString("%1, line %2: field file %3, channel %4, trace %5 is picked a second time, as "
                               "line %6 picked it.  The pick of line %6 is used.%7")
                           .arg(Printable(FileName()), QString::number(first->FileLine))
                           .arg(first->FieldFile)
                           .arg(first->Channel)
                           .arg(first->TraceIndex)
                           .arg(firstLine)
                           .arg(more));
}

// A pick without its time, as on a line cut short, would be read as a pick at 0 ms. An editor, and a step
// that picks the card anew, read it so with a warning.
bool FirstBreakTimes::FitsColumns(const ColumnReader& reader) const
{
    const ColumnField time = m_layout[CardField::Time];
    if (!reader.IsBlank(time))
        return true;
    const QString inFlow = ColumnsInFlow(CardField::Time);
    // The last column is worked out in 64 bits, as start and width together may pass the range of
    // int. Start 11 and width 10 give columns 11 to 20.
    const QString problem =
        "it holds no time" +
        (!inFlow.isEmpty()
             ? inFlow
             : QString(" in columns %1 to %2").arg(time.Start).arg(qint64{time.Start} + time.Width - 1));
    if (LoadedFor() != CardAccess::Edit)
        return RefuseLine(reader, problem);
    Console()->Warning(reader.Where() + problem + ", which is read as 0 ms.");
    return true;
}

void FirstBreakTimes::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    // Set before the call, because the base gets its own copy of the row. A blank flag reads as 0
    // and makes the pick invalid.
    row.Valid = reader.Integer(m_layout[CardField::PickFlag]) != 0;
    PickTimeCard::ReadValueLine(reader, row);
}

void FirstBreakTimes::WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const
{
    PickTimeCard::WriteValueLine(writer, row);
    writer.Integer(m_layout[CardField::PickFlag], row.Valid ? 1 : 0);
}

KeyOrder FirstBreakTimes::RecordOrder(RecordFlag flag) const
{
    // With 0 levels no key is compared, which makes all picks equal.
    return {OrdersPicks(flag) ? RecordLevelCount(flag) : 0, PickKeyTolerance};
}

KeyOrder FirstBreakTimes::LookupOrder(RecordFlag flag) const
{
    // One key more than the record has, to tell the traces within a record apart.
    return {OrdersPicks(flag) ? RecordLevelCount(flag) + 1 : 0, PickKeyTolerance};
}

KeyOrder FirstBreakTimes::MatchOrder() const
{
    // A flag without an order would give 0 levels, and each pick would match all the others, so
    // the tertiary order stands in for it.
    return LookupOrder(OrdersPicks(SortKeys().Flag) ? SortKeys().Flag : RecordFlag::OnTertiary);
}

KeyValues FirstBreakTimes::IdentityOf(const SeismicPick& pick) const
{
    return {static_cast<double>(pick.TraceIndex), static_cast<double>(pick.FieldFile),
            static_cast<double>(pick.Channel)};
}

void FirstBreakTimes::CopyFrom(std::vector<SeismicPick> picks)
{
    m_rows = std::move(picks);
    // The keys stay the same; the call is there for the sorting, as the new rows may come in
    // another order.
    ChangeSortKeys(SortKeys());
}

std::vector<SeismicPick> FirstBreakTimes::RowsOfRecord(const SeismicPick& row) const
{
    // The change to OnTertiary serves the search alone; the copies are made with the row's own
    // sort keys.
    DataSortKeys keys = row.SortKeys;
    if (!OrdersPicks(keys.Flag))
        keys.Flag = RecordFlag::OnTertiary;
    const std::span<const KeyedRow> rows = RowsUnder(keys);
    // The rows must be sorted by the same keys that are compared here, or the search by halving
    // would miss some.
    const auto [first, last] =
        std::equal_range(rows.begin(), rows.end(), row, KeyOrder{RecordLevelCount(keys.Flag)});
    return CopiesOf({first, last}, row.SortKeys);
}

std::vector<SeismicPick> FirstBreakTimes::RowsByTraceNumber() const
{
    // Sorts a copy, so that m_rows keeps the order that the lookups need.
    std::vector<SeismicPick> rows = m_rows;
    std::ranges::stable_sort(rows, SeismicPick::LessByTraceIndex);
    return rows;
}

std::vector<SeismicPick> FirstBreakTimes::NeighbourPicksAtTrace(const SeismicRecord& record,
                                                                NeighbourMode mode) const
{
    const std::optional<SeismicPick> probe = RowFromRecord(record);
    // Without a dataset there is no group interval to measure by, and without an order there is no
    // record before or after.
    if (!probe || !record.Dataset || !OrdersPicks(probe->SortKeys.Flag))
        return {};

    const DataSortKeys& keys = probe->SortKeys;
    const std::span<const KeyedRow> rows = RowsUnder(keys);
    // Has to be a part of `rows` even when the record has no picks, because its address gives the
    // place.
    const std::span<const KeyedRow> own = RecordOf(rows, KeyOrder::KeysOf(*probe), keys.Flag);
    const auto recordWith = [&](std::ptrdiff_t place) {
        if (place < 0 || place >= std::ssize(rows))
            return std::vector<SeismicPick>();
        return CopiesOf(RecordOf(rows, KeyOrder::KeysOf(rows[place]), keys.Flag), keys);
    };
    // A record of 5 rows from place 40 has its neighbours at places 39 and 45. Beyond either end
    // of the rows recordWith gives no picks.
    const std::ptrdiff_t start = own.data() - rows.data();
    const std::vector<SeismicPick> earlier = recordWith(start - 1);
    const std::vector<SeismicPick> later = recordWith(start + std::ssize(own));
    const bool interpolates = mode == NeighbourMode::Interpolated;
    // A mean needs both sides. A missing earlier record needs no test, as the loop below then has
    // nothing to go through.
    if (interpolates && later.empty())
        return {};

    std::vector<SeismicPick> traces;
    for (const SeismicTrace& trace : record)
        traces.emplace_back(trace, keys, CardType());

    // Levels count from 0, so the number of the record's levels is also the index of the first key
    // below them. Interpolation does not compare offsets.
    const PlaceInRecord place{RecordLevelCount(keys.Flag), record.Dataset->GroupInterval / 2, !interpolates};
    std::vector<SeismicPick> picks;
    for (const SeismicPick& pick : mode == NeighbourMode::Next ? later : earlier) {
        const SeismicPick* trace = place.FirstMatch(traces, pick);
        if (!trace)
            continue;
        picks.push_back(pick);
        // The later pick is sought at the trace and not at the earlier pick, so that both lie
        // within reach of the same trace. Times of 120 and 130 give 125; without a later match the
        // earlier time stands.
        if (const SeismicPick* next = interpolates ? place.FirstMatch(later, *trace) : nullptr)
            picks.back().Time = (pick.Time + next->Time) / 2;
    }
    return picks;
}

OutlineWindow FirstBreakTimes::WindowAtOffset(int function, double offset) const
{
    const auto plotted = [](const SeismicPick& pick) { return QPointF(pick.Offset, pick.Time); };
    return CrossOutline(FunctionRows(function), plotted, offset).value_or(OutlineWindow());
}

std::optional<float> FirstBreakTimes::PickTimeInFunction(int function, double offset) const
{
    constexpr double snapToEnds = 0.005;
    const std::span<const SeismicPick> picks = FunctionRows(function);
    if (picks.empty())
        return std::nullopt;
    for (const SeismicPick* end : {&picks.front(), &picks.back()}) {
        // The allowance grows with the offset asked for. At 1004 it is 5.02, so a last pick at
        // 1000 gives its time unchanged; at 1006 it is 5.03, and the pick is 6 away.
        if (std::abs(offset - end->Offset) <= snapToEnds * std::abs(offset))
            return static_cast<float>(end->Time);
    }

    const auto [lowest, highest] = std::minmax(picks.front().Offset, picks.back().Offset);
    // The negated form turns away an offset that is not a number as well. A function of one pick
    // gets no further, as nothing lies between its ends.
    if (!(offset > lowest && offset < highest))
        return std::nullopt;
    const bool ascending = picks.front().Offset < picks.back().Offset;
    // The offset lies strictly between the ends, so the search passes the first pick and stops at
    // the last if not before. That keeps after[-1] valid and the divisor below other than 0.
    const auto after = std::ranges::find_if(picks, [&](const SeismicPick& pick) {
        return ascending ? pick.Offset >= offset : pick.Offset <= offset;
    });
    const SeismicPick& before = after[-1];
    // Picks of 50 ms at offset 100 and 90 ms at 200 give a share of 0.25 at offset 125, and so 60
    // ms.
    const double share = (offset - before.Offset) / (after->Offset - before.Offset);
    return static_cast<float>(std::lerp(before.Time, after->Time, share));
}

std::optional<float> FirstBreakTimes::PickTimeBetweenFunctions(const SeismicPick& probe) const
{
    std::optional<float> estimate;
    for (const auto& [function, weight] : WeightsAt(probe, 2)) {
        const std::optional<float> time = PickTimeInFunction(function, probe.Offset);
        // Without this function's weight the sum would come out too small, so there is no estimate
        // at all.
        if (!time)
            return std::nullopt;
        estimate = estimate.value_or(0) + static_cast<float>(weight * *time);
    }
    return estimate;
}

QPointF FirstBreakTimes::MapPosition(const SeismicPick& row) const
{
    // A source at easting 100 and a receiver at 300 give 200.
    return QPointF(row.SourceEasting + row.ReceiverEasting, row.SourceNorthing + row.ReceiverNorthing) / 2;
}

std::optional<float> FirstBreakTimes::PickTimeFromNearest(const SeismicPick& probe) const
{
    // Functions that do not reach the offset leave the sum short; the farthest that does shows by how much.
    constexpr double mostShortfall = 0.1;

    const FunctionWeights weights = WeightsAt(probe, 3);
    // Where the first function weighed lies at the probe's own midpoint, it answers alone, even if
    // it has no time at this offset.
    if (!weights.empty() &&
        MapPosition(FunctionRows(weights.begin()->Function).front()) == MapPosition(probe))
        return PickTimeInFunction(weights.begin()->Function, probe.Offset);

    double estimate = 0;
    std::optional<float> farthest;
    for (const auto& [function, weight] : weights) {
        if (const std::optional<float> time = PickTimeInFunction(function, probe.Offset)) {
            estimate += weight * *time;
            farthest = time;
        }
    }
    // Weights of 0.5, 0.3 and 0.2 with 100 ms from the first two alone give 80, and the 20 missing
    // are more than the 8 allowed. With 0.6, 0.35 and 0.05 the sum is 95; the 5 missing are within
    // 9.5, and 95 is returned without scaling it up.
    if (!farthest || *farthest - estimate > mostShortfall * std::abs(estimate))
        return std::nullopt;
    return static_cast<float>(estimate);
}

std::vector<SeismicPick> FirstBreakTimes::TimedRows(const SeismicRecord& record, auto timeOf) const
{
    std::vector<SeismicPick> rows;
    for (const SeismicTrace& trace : record) {
        SeismicPick row(trace, SortKeys(), CardType());
        // A trace without a time gets no row, so the result may be shorter than the record.
        if (const std::optional<float> time = timeOf(row)) {
            row.Time = *time;
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<SeismicPick> FirstBreakTimes::PicksFromFunction(const SeismicRecord& record, int function) const
{
    return TimedRows(record,
                     [&](const SeismicPick& row) { return PickTimeInFunction(function, row.Offset); });
}

std::vector<SeismicPick> FirstBreakTimes::EstimatePicksForGather(const SeismicRecord& record) const
{
    // A record without a dataset goes by the nearest midpoints.
    const bool alongLine = record.Dataset && record.Dataset->Dimension == 2;
    return TimedRows(record, [&](const SeismicPick& row) {
        return alongLine ? PickTimeBetweenFunctions(row) : PickTimeFromNearest(row);
    });
}
