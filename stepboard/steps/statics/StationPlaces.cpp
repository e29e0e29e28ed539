/*
 * Turns the positions in a trace header into integer cells counted from the grid's first line and
 * location. KeysOf asks PlaceOf for the source, receiver and midpoint in turn and gives up at the
 * first that has no place.
 */
#include "steps/statics/StationPlaces.h"

#include "steps/kit/SurfaceConsistentModel.h"
#include "steps/statics/StaticsCommon.h"
#include "voklib/geometry/LineDefinition.h"

std::optional<TermKey> StationPlaces::PlaceOf(double line, double easting, double northing) const
{
    if (Dimension == SurveyType::CrookedLine) {
        const std::optional<LinePoint> point = Line->LocatePoint(easting, northing, LargestDistanceFromLine);
        if (!point)
            return std::nullopt;
        // With a first location of 100, a point at 102.7 falls in cell 2 and one at 99.5 in cell
        // -1.
        return TermKey{CellOf(line - Grid.FirstLine), CellOf(point->Location - Grid.FirstLocation)};
    }
    const BinPosition position = ConvertToBinGrid(easting, northing, Grid);
    // Tested before CellOf, since a NaN or infinity has no integer cell.
    if (!std::isfinite(position.Line) || !std::isfinite(position.Location))
        return std::nullopt;
    const double gridLine = Dimension == SurveyType::ThreeD ? position.Line : line;
    return TermKey{CellOf(gridLine - Grid.FirstLine), CellOf(position.Location - Grid.FirstLocation)};
}

std::optional<ByTermKind<TermKey>> StationPlaces::KeysOf(const TraceHeaderValues& header,
                                                         float classWidth) const
{
    ByTermKind<TermKey> keys;
    for (const TermKind kind : {TermKind::Source, TermKind::Receiver, TermKind::Midpoint}) {
        const TermHeaders& place = HeadersOf(kind);
        const std::optional<TermKey> key =
            PlaceOf(header.Value(place.Line), header.Value(place.Easting), header.Value(place.Northing));
        if (!key)
            return std::nullopt;
        keys[kind] = *key;
    }
    // The sign of the offset is dropped: with a width of 100, offsets of -250 and 250 both fall in
    // class 2. A width of 0 or less skips the division and leaves the offset key as it was
    // constructed.
    if (classWidth > 0)
        keys[TermKind::Offset] = {0, numerics::truncate_to(std::abs(header.Offset) / classWidth)};
    return keys;
}
