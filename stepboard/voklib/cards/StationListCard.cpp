#include "voklib/cards/StationListCard.h"

namespace {

/// The fields of a row that describe one sort of station.
struct StationFields
{
    CardColumn::Number LocationColumn;
    double SeismicPick::*Easting;
    double SeismicPick::*Northing;
    double SeismicPick::*Elevation;
};

StationFields FieldsOf(TraceHeaderKey locationKey)
{
    using Pick = SeismicPick;
    if (locationKey == TraceHeaderKey::SourceLocation)
        return {CardColumn::SourceLocation, &Pick::SourceEasting, &Pick::SourceNorthing,
                &Pick::SourceElevation};
    if (locationKey == TraceHeaderKey::ReceiverLocation) {
        return {CardColumn::ReceiverLocation, &Pick::ReceiverEasting, &Pick::ReceiverNorthing,
                &Pick::ReceiverElevation};
    }
    return {locationKey == TraceHeaderKey::FieldFile ? CardColumn::FieldFile : CardColumn::BinLocation,
            &Pick::CmpEasting, &Pick::CmpNorthing, &Pick::CmpElevation};
}

} // namespace

CardKind StationListCard::StationKind(const DataSortKeys& sortKeys)
{
    const StationFields fields = FieldsOf(sortKeys.Secondary);
    const PickField location = DescribeColumn(fields.LocationColumn, AuxiliaryType::None).Field;
    return {
        .SortKeyLines = CardKind::KeyLines::None,
        .SortKeys = sortKeys,
        .FunctionKeys = 1,
        .ValueLine = {{.Role = CardField::Location, .Field = location, .Form = LineField::WrittenWhole},
                      {CardField::Value, &SeismicPick::Static},
                      {CardField::Easting, fields.Easting},
                      {CardField::Northing, fields.Northing}},
        .Key2 = location,
        .SortedKeys = 2,
        .Index = CardKind::Grouping::ByFunctionLine,
        .Picks = CardKind::PickEditing::AddedOnly,
        .PickKeys = 2,
        .CopiesSecondaryKey = false,
        .XAxis = {fields.LocationColumn, "Location", CardAxis::Limits::RoundedOut},
    };
}

std::optional<float> StationListCard::ValueAt(int line, int location) const
{
    const auto rows =
        RowsWithKeys({static_cast<double>(line), static_cast<double>(location)}, SeismicPick::LessByKeys);
    return rows.empty() ? std::nullopt : std::optional(static_cast<float>(rows.front().Static));
}

SeismicPick StationListCard::RowOf(const Station& station) const
{
    const DataSortKeys& keys = *Kind().SortKeys;
    const StationFields fields = FieldsOf(keys.Secondary);
    SeismicPick row =
        SeismicPick::FromStation(station.Line, station.Location, station.Value, keys, CardType());
    row.*fields.Easting = station.Position.x();
    row.*fields.Northing = station.Position.y();
    row.*fields.Elevation = station.Elevation;
    return row;
}
