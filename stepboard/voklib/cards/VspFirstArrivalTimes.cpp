#include "voklib/cards/VspFirstArrivalTimes.h"

#include <algorithm>
#include <cmath>

namespace {

/// Half the last written digit of a depth, and a little more.
constexpr double DepthTolerance = 0.06;

// The card writes the depth once more over the layout's flag, and the flag at the end of the line.
constexpr ColumnField WrittenDepth{126, 6};
constexpr ColumnField WrittenFlag{140, 2};
constexpr int WrittenDepthDecimals = 2;

CardKind VspKind()
{
    return {
        .Type = AuxiliaryType::VspFirstArrival,
        .ValueLine = {{CardField::ReceiverDepth, &SeismicPick::ReceiverDepth, 1},
                      {CardField::Offset, &SeismicPick::Offset},
                      {CardField::Time, &SeismicPick::Time},
                      {CardField::TraceIndex, &SeismicPick::TraceIndex}},
        .XAxis = {CardColumn::Time, {}, CardAxis::Limits::RoundedOut},
        .YAxis = {CardColumn::ReceiverDepth, {}, CardAxis::Limits::RoundedFromZero},
    };
}

} // namespace

VspFirstArrivalTimes::VspFirstArrivalTimes(VokConsole* console, QString fileName, CardColumnLayout layout)
    : PickTimeCard(console, std::move(fileName), VspKind(), std::move(layout))
{}

bool VspFirstArrivalTimes::ReadContents(ColumnReader& reader)
{
    ApplyFormat(VspFirstArrivalTimeFormat(FileName()));
    return PickTimeCard::ReadContents(reader);
}

void VspFirstArrivalTimes::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    row.VspDepth = reader.Real(m_layout[CardField::ReceiverDepth]);
    row.Valid =
        reader.Integer(reader.IsBlank(WrittenFlag) ? m_layout[CardField::PickFlag] : WrittenFlag) != 0;
    PickTimeCard::ReadValueLine(reader, row);
}

void VspFirstArrivalTimes::WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const
{
    PickTimeCard::WriteValueLine(writer, row);
    writer.Real(WrittenDepth, row.VspDepth, WrittenDepthDecimals).Integer(WrittenFlag, row.Valid ? 1 : 0);
}

void VspFirstArrivalTimes::SortPicks()
{
    const RecordFlag flag = SortKeys().Flag;
    if (flag == RecordFlag::OnLastTrace)
        std::ranges::stable_sort(m_rows, {}, &SeismicPick::Offset);
    else if (flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnTertiary)
        SortRows({RecordLevelCount(flag) + 1});
}

std::optional<float> VspFirstArrivalTimes::PickTimeAtTrace(const SeismicTrace& trace) const
{
    const SeismicPick probe(trace, SortKeys(), CardType());
    const auto record = RecordOf(RowsUnder(SortKeys()), KeyOrder::KeysOf(probe), SortKeys().Flag);
    const auto first = std::ranges::lower_bound(record, probe.Key3 - DepthTolerance, {}, &KeyedRow::Key3);
    const auto last =
        std::ranges::upper_bound(first, record.end(), probe.Key3 + DepthTolerance, {}, &KeyedRow::Key3);

    const auto distance = [&](const KeyedRow& row) { return std::abs(row.Key3 - probe.Key3); };
    const auto nearest = std::ranges::min_element(first, last, {}, distance);
    if (nearest == last || !(distance(*nearest) <= DepthTolerance))
        return std::nullopt;
    return static_cast<float>(m_rows[nearest->FirstRow].Time);
}

ValueRange VspFirstArrivalTimes::XAxisLimits() const
{
    const double latest = PickTimeCard::XAxisLimits().Maximum;
    return {0, latest > 0 ? latest : 1};
}
