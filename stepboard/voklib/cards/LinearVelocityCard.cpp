/*
 * Works out linear velocities from pairs of picks and interpolates them to the traces of a record.
 * Placing a pick sorts its function by offset and writes each pair's velocity into both picks; the
 * lookup later reads those stored velocities and ignores the times. A record's velocities are a
 * weighted sum over the functions around its first trace, built up in one buffer that must start
 * at zero.
 */
#include "voklib/cards/LinearVelocityCard.h"

#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MillisecondsPerSecond = 1000;

CardKind LinearVelocityKind()
{
    return {
        .Type = AuxiliaryType::LinearVelocity,
        .HeaderText = "13 KAJ 3.0 Linear Velocity File",
        .HeaderWord = "Linear Velocity",
        .OpenError = "cannot open velocity file %1: %2",
        .WrongKindError = "%1 is not a linear velocity function file.  The file will not be loaded.",
        .FunctionsAreBins = true,
        .ValueLine = {{.Role = CardField::Time, .Field = &SeismicPick::Time, .Name = "time"},
                      {.Role = CardField::Offset, .Field = &SeismicPick::Offset, .Name = "offset"},
                      {.Role = CardField::Value, .Field = &SeismicPick::Attribute, .Name = "velocity"}},
        .Key3 = &SeismicPick::Offset,
        .Key4 = &SeismicPick::Attribute,
        .Picks = CardKind::PickEditing::WrittenAtOnce,
        .AddsFunctions = false,
        .XAxis = OffsetAxis,
        .YAxis = TwoWayTimeAxis,
        .ExtraColumns = {CardColumn::Attribute},
    };
}

/// Walks the traces in record order past the picks. A pick is passed at the trace nearest to it; the
/// last two traces pass none. Beyond the last pick its velocity holds.
void AddFunctionVelocities(std::span<const SeismicPick> picks, const SeismicRecord& record, double weight,
                           std::span<float> velocities)
{
    constexpr std::size_t onePair = 2;
    // There must be at least one pick, as the unsigned subtraction would wrap round.
    const std::size_t last = picks.size() - 1;
    // Counts the picks already passed, so it is also the index of the next one. It grows by at
    // most one per trace.
    std::size_t passed = 0;

    for (int trace = 0; trace < record.TraceCount(); ++trace) {
        const SeismicPick& pick = picks[std::min(passed, last)];
        const double offset = record[trace].Header.Offset;
        // A pick is passed when the next trace lies farther from it than this one. A function of a
        // single pair passes none, so its first pick's velocity holds at every trace.
        const bool passes =
            picks.size() > onePair && trace < record.TraceCount() - 2 &&
            std::abs(record[trace + 1].Header.Offset - pick.Offset) > std::abs(offset - pick.Offset);

        double velocity = pick.Attribute;
        if (passes) {
            ++passed;
        } else if (passed > 0 && passed <= last && picks[passed - 1].Offset != pick.Offset) {
            // Picks of 2000 at offset 100 and 3000 at 200 give a trace at 150 a share of 0.5, so
            // 2500. Only towards the last pick is the share limited to 1, because the last two
            // traces may lie beyond that pick without passing it.
            const SeismicPick& previous = picks[passed - 1];
            const double share = std::abs((offset - previous.Offset) / (pick.Offset - previous.Offset));
            velocity =
                std::lerp(previous.Attribute, pick.Attribute, passed == last ? std::min(share, 1.0) : share);
        }
        velocities[trace] += static_cast<float>(weight * velocity);
    }
}

} // namespace

LinearVelocityCard::LinearVelocityCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), LinearVelocityKind(), std::move(layout))
{}

bool LinearVelocityCard::MoveoutAtTrace(const SeismicRecord& record, int dimension,
                                        std::vector<float>& velocities) const
{
    if (dimension == 3)
        return false;
    // Zero is the start for the sums below. Without functions nothing is added, so the fallback is
    // filled in at once.
    velocities.assign(record.TraceCount(), FunctionCount() == 0 ? NoMoveoutVelocity : 0);
    if (record.IsEmpty())
        return true;

    const SeismicPick probe(*record.FirstTrace(), SortKeys(), CardType());
    for (const auto& [function, weight] : BracketingWeights(GetFunctionIndex(), probe.Key1, probe.Key2))
        AddFunctionVelocities(FunctionRows(function), record, weight, velocities);
    return true;
}

std::vector<SeismicPick> LinearVelocityCard::NeighbourPicksAtTrace(const SeismicRecord& record,
                                                                   NeighbourMode mode) const
{
    const std::optional<SeismicPick> probe = RowFromRecord(record);
    const std::optional<int> neighbour = probe ? NeighbourFunction(*probe, mode) : std::nullopt;
    if (!neighbour)
        return {};
    const std::span<const SeismicPick> rows = FunctionRows(*neighbour);
    return {rows.begin(), rows.end()};
}

void LinearVelocityCard::PlacePick(SeismicPick pick)
{
    KajCardData::PlacePick(pick);

    // A new pick can shift the pairing of those after it, so the whole group with equal keys is
    // sorted and worked out again.
    const auto [first, last] = std::equal_range(m_rows.begin(), m_rows.end(), pick, SeismicPick::LessByKeys);
    const std::span<SeismicPick> rows(first, last);
    std::ranges::stable_sort(rows, {}, &SeismicPick::Offset);
    // Rows pair up as 0 and 1, 2 and 3; an odd last pick keeps the value it has.
    for (std::size_t second = 1; second < rows.size(); second += 2) {
        SeismicPick& inner = rows[second - 1];
        SeismicPick& outer = rows[second];
        // Two picks at one time mark a flat event.
        const double speed =
            outer.Time == inner.Time
                ? NoMoveoutVelocity
                : std::abs((outer.Offset - inner.Offset) / (outer.Time - inner.Time)) * MillisecondsPerSecond;
        // Key4 stands for Attribute on this card, so both change together. Offsets 0 and 1000 at
        // 500 and 1000 ms give 2 per ms, so 2000 per second.
        inner.Attribute = inner.Key4 = outer.Attribute = outer.Key4 =
            std::min<double>(speed, NoMoveoutVelocity);
    }
}
