/*
 * Turns mute picks into a mute time, or into a window of times or frequencies, for any trace. The
 * cards differ in the CardKind assembled here, which settles whether a function is a curve or an
 * outline. An interpolating query makes a probe row from the trace, finds weights for the
 * functions around the probe's keys, evaluates those functions at the probe's offset and blends
 * the results. Curves take their weights from WeightsAt, which is given the survey's dimension,
 * while outlines use BracketingWeights on the first two keys.
 */
#include "voklib/cards/MuteCard.h"

#include "numerics/CheckedConversion.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MetresPerKilometre = 1000;
/// No spread reaches 10,000 km.
constexpr double FarthestOffset = 1e7;

constexpr CardTexts EarlyMuteTexts{AuxiliaryType::EarlyMute, "4 KAJ 3.0 Early Mute File", "Early",
                                   "cannot open early mute file %1: %2",
                                   "%1 is not an early mute file.  The file will not be loaded."};
constexpr CardTexts TailMuteTexts{AuxiliaryType::TailMute, "5 KAJ 3.0 Tail Mute File", "Tail",
                                  "cannot open tail mute file %1: %2",
                                  "%1 is not a tail mute file.  The file will not be loaded."};
constexpr CardTexts SurgicalMuteTexts{AuxiliaryType::SurgicalMute, "6 KAJ 3.0 Surgical Mute File", "Surgical",
                                      "cannot open surgical mute file %1: %2",
                                      "%1 is not a surgical mute file.  The file will not be loaded."};
constexpr CardTexts FkMuteTexts{AuxiliaryType::FKMute, "9 KAJ 3.0 FK Mute File", "FK",
                                "cannot open FK mute file %1: %2",
                                "%1 is not an FK mute file.  The file will not be loaded."};

// The base of the other mute kinds. The value line must keep time first and offset last, because
// InFrequencyAndWavenumber changes them by position.
CardKind CurveKind()
{
    return {
        .FunctionsHavePosition = true,
        .ValueLine = {{.Role = CardField::Time, .Field = &SeismicPick::Time, .Name = "time"},
                      {.Role = CardField::Offset,
                       .Field = &SeismicPick::Offset,
                       .Name = "offset",
                       .Below = FarthestOffset}},
        .Key3 = &SeismicPick::Offset,
        .Key4 = &SeismicPick::Time,
        .Index = CardKind::Grouping::ByRecordFlagAtLeastTwoKeys,
        .Picks = CardKind::PickEditing::WrittenAtOnce,
        .XAxis = OffsetAxis,
        .YAxis = TwoWayTimeAxis,
    };
}

// With PickKeys at SortLevelCount, PickKeyCount gives an outline all the levels, whatever the
// record flag.
CardKind AsOutline(CardKind kind)
{
    kind.PickKeys = SortLevelCount;
    kind.IsOutline = true;
    kind.AppendsPicks = true;
    return kind;
}

// Only the first value moves, from Time to Attribute, and Key4 follows it. The wavenumber stays in
// Offset, so lookups by offset serve this kind unchanged.
CardKind InFrequencyAndWavenumber(CardKind kind)
{
    kind.ValueLine.front().Field = &SeismicPick::Attribute;
    kind.ValueLine.front().Name = "frequency";
    kind.ValueLine.back().Name = "wavenumber";
    kind.Key4 = &SeismicPick::Attribute;
    kind.XAxis.Label = "Wavenumber";
    kind.YAxis.Label = "Frequency";
    return kind;
}

CardKind MuteKind(const CardTexts& texts, MuteCard::Shape shape)
{
    CardKind kind = CurveKind().SetTexts(texts);
    if (shape == MuteCard::Shape::Curve)
        return kind;
    kind = AsOutline(std::move(kind));
    return shape == MuteCard::Shape::FkOutline ? InFrequencyAndWavenumber(std::move(kind)) : kind;
}

double EndOf(ColumnField field) { return static_cast<double>(field.Start) + field.Width; }

/// Coordinates whose columns overlay the keys, as they do by default, stand after the keys instead.
CardColumnLayout WithRoomForCoordinates(CardColumnLayout layout)
{
    const ColumnField easting = layout[CardField::Easting];
    const ColumnField northing = layout[CardField::Northing];
    bool overlaid = false;
    double firstFreeColumn = 1;
    for (const CardField role : {CardField::Line, CardField::Location, CardField::ValueCount}) {
        const ColumnField key = layout[role];
        // Two fields overlap when each starts before the other ends; fields that merely touch do
        // not.
        for (const ColumnField coordinate : {easting, northing})
            overlaid |= coordinate.Start < EndOf(key) && key.Start < EndOf(coordinate);
        firstFreeColumn = std::max(firstFreeColumn, EndOf(key));
    }

    if (overlaid) {
        // Both coordinates move even if only one overlaps. With the first free column at 31 and
        // widths of 10, easting starts at 31 and northing at 42, which leaves one blank column
        // between them.
        const ColumnField moved{numerics::truncate_to(firstFreeColumn), easting.Width};
        layout.Set(CardField::Easting, moved);
        layout.Set(CardField::Northing, {numerics::truncate_to(EndOf(moved) + 1), northing.Width});
    }
    return layout;
}

} // namespace

MuteCard::MuteCard(VokConsole* console, QString fileName, const CardTexts& texts, Shape shape,
                   CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), MuteKind(texts, shape),
                  WithRoomForCoordinates(std::move(layout)))
{}

EarlyMuteCard::EarlyMuteCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : MuteCard(console, std::move(fileName), EarlyMuteTexts, Shape::Curve, std::move(layout))
{}

TailMuteCard::TailMuteCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : MuteCard(console, std::move(fileName), TailMuteTexts, Shape::Curve, std::move(layout))
{}

SurgicalMuteCard::SurgicalMuteCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : MuteCard(console, std::move(fileName), SurgicalMuteTexts, Shape::Outline, std::move(layout))
{}

FKMuteCard::FKMuteCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : MuteCard(console, std::move(fileName), FkMuteTexts, Shape::FkOutline, std::move(layout))
{}

QStringList FKMuteCard::GetColumnNames() const
{
    // The new names follow by position, so their order must match the columns from
    // CardColumn::Time on.
    return DefaultColumnNames().mid(0, CardColumn::Time) +
           QStringList{"Frequency (Hz)", "Wavenumber(km^-1)", "Velocity", "Amplitude", "Frequency",
                       "Datum",          "Correction (ms)",   "ExtraOne", "ExtraTwo",  "ExtraThree"};
}

float MuteCard::TimeAtOffset(int function, double offset) const
{
    const SeismicPick* below = nullptr;
    const SeismicPick* above = nullptr;
    for (const SeismicPick& pick : FunctionRows(function)) {
        // The rows need not be in offset order, as the scan keeps the nearest pick on either side.
        // A pick exactly at the offset counts as above. Of picks at one offset, the last wins
        // below and the first wins above.
        if (pick.Offset < offset) {
            if (!below || pick.Offset >= below->Offset)
                below = &pick;
        } else if (!above || pick.Offset < above->Offset) {
            above = &pick;
        }
    }

    if (!below || !above)
        return static_cast<float>(below ? below->Time : above ? above->Time : 0);
    // The divisor is greater than zero, since below lies strictly under the offset and above does
    // not. Picks of 200 ms at offset 100 and 400 ms at 300 give 250 ms at 150.
    const double share = (offset - below->Offset) / (above->Offset - below->Offset);
    return static_cast<float>(std::lerp(below->Time, above->Time, share));
}

OutlineWindow MuteCard::WindowAtOffset(int function, double offset) const
{
    const auto plotted = [](const SeismicPick& corner) { return QPointF(corner.X(), corner.Y()); };
    // An outline that yields no crossing gives a default window, which still enters the blend with
    // its function's weight.
    return CrossOutline(FunctionRows(function), plotted, offset).value_or(OutlineWindow());
}

float MuteCard::InterpolateTime(const SeismicPick& probe, const FunctionWeights& weights) const
{
    return static_cast<float>(
        weights.Blend([&](int function) { return TimeAtOffset(function, probe.Offset); }));
}

OutlineWindow MuteCard::InterpolateWindow(const SeismicPick& probe) const
{
    return BlendWindows(BracketingWeights(GetFunctionIndex(), probe.Key1, probe.Key2),
                        [&](int function) { return WindowAtOffset(function, probe.Offset); });
}

float MuteCard::MuteTimeAtTrace(const SeismicTrace& trace, int dimension) const
{
    const SeismicPick probe(trace, SortKeys(), CardType());
    return InterpolateTime(probe, WeightsAt(probe, dimension));
}

OutlineWindow MuteCard::MuteWindowAtTrace(const SeismicTrace& trace) const
{
    return InterpolateWindow({trace, SortKeys(), CardType()});
}

OutlineWindow MuteCard::FkMuteAtTrace(const SeismicRecord& record, int traceIndex, float wavenumber) const
{
    // The clamp below needs at least one trace, or its upper bound would fall under its lower one.
    if (record.IsEmpty())
        return {};
    SeismicPick probe(record[std::clamp(traceIndex, 0, record.TraceCount() - 1)], SortKeys(), CardType());
    // Picks are held per kilometre: 0.005 cycles per metre is looked up as 5.
    probe.Offset = wavenumber * MetresPerKilometre;
    return InterpolateWindow(probe);
}

std::vector<SeismicPick> MuteCard::PicksAtTrace(const SeismicRecord& record) const
{
    const std::optional<SeismicPick> probe = RowFromRecord(record);
    if (!probe || SortKeys().Flag > RecordFlag::OnQuaternary)
        return {};

    // The search narrows by no more keys than the record flag or the function has; the filter
    // below then compares all the record's keys.
    const KeyOrder recordKeys{RecordLevelCount(SortKeys().Flag)};
    const auto candidates =
        RowsWithKeys({probe->Key1, probe->Key2}, {std::min(recordKeys.Count, Kind().FunctionKeys)});
    std::vector<SeismicPick> picks;
    std::ranges::copy_if(candidates, std::back_inserter(picks),
                         [&](const SeismicPick& row) { return recordKeys.Equal(row, *probe); });
    return picks;
}

std::vector<SeismicPick> MuteCard::NeighbourPicksAtTrace(const SeismicRecord& record,
                                                         NeighbourMode mode) const
{
    const std::optional<SeismicPick> probe = RowFromRecord(record);
    if (!probe || FunctionCount() == 0 || FindFunction(probe->Key1, probe->Key2))
        return {};
    const std::optional<int> neighbour = NeighbourFunction(*probe, mode);
    // Interpolated mode goes on without a neighbour and blends by WeightsAt; the other modes need
    // one function to read from.
    if (!neighbour && mode != NeighbourMode::Interpolated)
        return {};

    const int dimension = record.Dataset ? record.Dataset->Dimension : 0;
    std::vector<SeismicPick> picks;
    for (const SeismicTrace& trace : record) {
        SeismicPick& pick = picks.emplace_back(trace, SortKeys(), CardType());
        // InterpolateTime reads the offset of the row just made from the trace, so the times can
        // vary along the record even with a single neighbour.
        pick.Time =
            InterpolateTime(pick, neighbour ? FunctionWeights(*neighbour) : WeightsAt(pick, dimension));
    }
    return picks;
}

int MuteCard::PickKeyCount() const
{
    // A curve's pick is known by the record's levels and one key more, up to SortLevelCount: a
    // flag of two levels gives 3.
    return Kind().IsOutline ? Kind().PickKeys
                            : std::min(RecordLevelCount(SortKeys().Flag) + 1, SortLevelCount);
}

bool MuteCard::AddPick(SeismicPick pick)
{
    Adopt(pick);
    // The pick is adopted first. A curve under a later flag is then refused before the base class
    // sees it.
    return (Kind().IsOutline || SortKeys().Flag <= RecordFlag::OnTertiary) && KajCardData::AddPick(pick);
}

bool MuteCard::DeletePick(const SeismicPick& pick)
{
    // The search goes by all sort levels, which can be more than PickKeyCount() gives for a curve.
    // A missing pick returns before FinishPickEdit is reached.
    const std::optional<int> place = FindPick(pick, SortLevelCount);
    if (!place)
        return true;
    m_rows.erase(m_rows.begin() + *place);
    return FinishPickEdit();
}
