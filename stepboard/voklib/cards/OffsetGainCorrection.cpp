/*
 * Looks up the amplitude factor at an offset by interpolating in a single table, and adds computed
 * factors to that table as rows. The lookup is a binary search, so it counts on m_rows standing in
 * ascending order of Offset. New rows go through AddPicks and are not pushed into m_rows here.
 */
#include "voklib/cards/OffsetGainCorrection.h"

#include "voklib/cards/GainCorrection.h"

#include <algorithm>
#include <cmath>

namespace {

CardKind OffsetKind()
{
    CardKind kind{
        .Type = AuxiliaryType::OffsetGain,
        .SortKeyLines = CardKind::KeyLines::None,
        .SortKeys = {{.Primary = TraceHeaderKey::Offset,
                      .Secondary = TraceHeaderKey::Gain,
                      .Flag = RecordFlag::OnPrimary}},
        .FunctionKeys = 0,
        .ValueLine = {{CardField::Offset, &SeismicPick::Offset}, {CardField::Value, &SeismicPick::Static}},
        .Key1 = &SeismicPick::Offset,
        .Key2 = &SeismicPick::Offset, // What a plot shows.
        .SortedKeys = 1,
        .Index = CardKind::Grouping::AllRows,
        .Picks = CardKind::PickEditing::AddedOnly,
        .PickKeys = 1,
        .AddsFunctions = false,
        .XAxis = OffsetAxis,
        .YAxis = {CardColumn::Static, "Gain", CardAxis::Limits::Exact},
    };
    return AsGainCorrection(std::move(kind), "35 KAJ 3.0 Offset Gains File", "offset");
}

} // namespace

OffsetGainCorrection::OffsetGainCorrection(VokConsole* console, QString fileName, CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), OffsetKind(), std::move(layout))
{}

float OffsetGainCorrection::GainAtOffset(float offset) const
{
    if (m_rows.empty())
        return 1;
    // Finds the first row at or past the offset. With factors 1 at 1000 and 2 at 2000, an offset
    // of 1500 finds the second row, share becomes 0.5 and the factor 1.5.
    const auto after = std::ranges::lower_bound(m_rows, double{offset}, {}, &SeismicPick::Offset);
    if (after == m_rows.begin() || after == m_rows.end())
        return static_cast<float>(after == m_rows.end() ? m_rows.back().Static : after->Static);

    // Here before.Offset < offset <= after->Offset, so the divisor is above zero even where rows
    // repeat an offset.
    const SeismicPick& before = after[-1];
    const double share = (offset - before.Offset) / (after->Offset - before.Offset);
    return static_cast<float>(std::lerp(before.Static, after->Static, share));
}

void OffsetGainCorrection::AddCorrections(std::span<const CorrectionRecord> corrections)
{
    std::vector<SeismicPick> rows;
    for (const CorrectionRecord& correction : corrections) {
        SeismicPick& row = rows.emplace_back(BlankRow());
        row.Offset = correction.Offset;
        row.Static = correction.Factor;
    }
    AddPicks(std::move(rows));
}
