/*
 * Supplies the header, messages and axes that make an outline card a polygon card, and fixes the
 * shape of its functions as polygon.
 */
#include "voklib/geometry/PolygonDefinition.h"

namespace {

CardKind PolygonKind()
{
    // Value line, keys 3 and 4 and pick editing are absent here because WithCorners sets them
    // afterwards.
    return {
        .Type = AuxiliaryType::Polygon,
        .HeaderText = "23 KAJ 3.0 Polygon Definition File",
        .HeaderWord = "Polygon Definition",
        .OpenError = "cannot open polygon definition file %1: %2",
        .WrongKindError = "%1 is not a polygon window definition file.  The file will not be loaded.",
        .AppendsPicks = true,
        .AddsFunctions = false,
        .XAxis = {OffsetAxis.Column, OffsetAxis.Label},
        .YAxis = {TwoWayTimeAxis.Column, TwoWayTimeAxis.Label},
    };
}

} // namespace

PolygonDefinition::PolygonDefinition(VokConsole* console, QString fileName, CardColumnLayout layout)
    : OutlineCard(console, std::move(fileName), PolygonKind(), std::move(layout), WindowShape::Polygon)
{}
