// The zones as areas of the map. Their files are read in ExclusionZoneFile.cpp.
#include "voklib/geometry/ExclusionZone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int CircleCorners = 36;
constexpr double ViewMargin = 0.05;

CardKind ExclusionKind()
{
    constexpr TraceHeaderKey key = TraceHeaderKey::SourceLine;
    return {.Type = AuxiliaryType::ExclusionZone,
            .HeaderText = "32 KAJ 3.0 Exclusion Zone File",
            .HeaderWord = "Exclusion",
            .OpenError = "cannot open  exclusion zone file %1: %2",
            .WrongKindError = "%1 is not a KAJ exclusion zone file.  The file will not be loaded.",
            .Writable = false,
            .SortKeyLines = CardKind::KeyLines::None,
            .SortKeys = DataSortKeys{key, key, key, key},
            .FunctionKeys = 1,
            .Index = CardKind::Grouping::ByFunctionLine,
            .AppendsPicks = true,
            .CopiesSecondaryKey = false,
            .XAxis = {CardColumn::SourceEasting, "Easting"},
            .YAxis = {CardColumn::SourceNorthing, "Northing"},
            .PrimaryLabel = "Zone"};
}

QPolygonF OutlineOf(std::span<const SeismicPick> rows)
{
    QPolygonF points;
    for (const SeismicPick& row : rows)
        points << QPointF(row.SourceEasting, row.SourceNorthing);

    const auto width = static_cast<float>(rows.front().Extra1);
    switch (ExclusionZone::ZoneShape{rows.front().ExtraInt2}) {
    case ExclusionZone::ZoneShape::Circle: return ExclusionZone::CirclePolygon(points.front(), width);
    case ExclusionZone::ZoneShape::Line: return ExclusionZone::LinePolygon(points, width);
    case ExclusionZone::ZoneShape::Polygon: return points;
    }
    return {};
}

} // namespace

ExclusionZone::ExclusionZone(VokConsole* console, const QString& fileName, CardColumnLayout layout)
    : KajCardData(console, fileName, ExclusionKind(), std::move(layout))
{}

QPolygonF ExclusionZone::CirclePolygon(QPointF centre, float radius)
{
    const auto whole = [](double coordinate) { return std::trunc(static_cast<float>(coordinate)); };
    QPolygonF circle;
    for (int corner = 0; corner <= CircleCorners; ++corner) {
        const auto angle =
            static_cast<float>(2 * std::numbers::pi * (corner % CircleCorners) / CircleCorners);
        circle << QPointF(whole(centre.x() + radius * std::cos(angle)),
                          whole(centre.y() + radius * std::sin(angle)));
    }
    return circle;
}

QPolygonF ExclusionZone::LinePolygon(const QPolygonF& points, float width)
{
    const int count = points.size();
    if (count < 2)
        return {};

    const auto toTheLeft = [&](int segment) {
        const QPointF step = points[segment + 1] - points[segment];
        const double direction = std::atan2(step.y(), step.x());
        return QPointF(-std::sin(direction), std::cos(direction)) * width;
    };

    // Out along the left side and back along the right. An inner point moves by the mean of its two segments.
    QPolygonF band(2 * count + 1);
    for (int point = 0; point < count; ++point) {
        const QPointF shift = (toTheLeft(std::max(point - 1, 0)) + toTheLeft(std::min(point, count - 2))) / 2;
        band[point] = points[point] + shift;
        band[2 * count - 1 - point] = points[point] - shift;
    }
    band.back() = band.front();
    return band;
}

void ExclusionZone::BuildFunctionIndex()
{
    KajCardData::BuildFunctionIndex();
    BuildZones();
}

void ExclusionZone::BuildZones()
{
    m_zones.clear();
    for (int zone = 0; zone < FunctionCount(); ++zone)
        m_zones.push_back(OutlineOf(FunctionRows(zone)));
    m_zoneSet = PolygonSet(m_zones);
}

ValueRange ExclusionZone::FieldRange(RangeField field) const
{
    if (field != RangeField::Easting && field != RangeField::Northing)
        return KajCardData::FieldRange(field);

    ValueRange range;
    for (const QPolygonF& zone : m_zones) {
        for (const QPointF& corner : zone)
            range.Widen(field == RangeField::Easting ? corner.x() : corner.y());
    }
    return range;
}

ValueRange ExclusionZone::SquareView(int column) const
{
    const auto span = [this](int of) { return ColumnRange(of).Maximum - ColumnRange(of).Minimum; };
    const double side = std::max(span(CardColumn::SourceEasting), span(CardColumn::SourceNorthing));
    const ValueRange values = ColumnRange(column);
    if (values.IsEmpty() || side <= 0)
        return values.RoundedOut();

    const double centre = (values.Minimum + values.Maximum) / 2;
    const double reach = side / 2 + ViewMargin * side;
    return {centre - reach, centre + reach};
}
