/*
 * Builds the table of fields that `PointCard` works from, for surface and downhole points alike;
 * the kind changes only which fields are required.
 */
#include "voklib/geometry/VspPointCard.h"

namespace {

/// A point is placed by its station, its coordinates and, down the hole, its depth.
VspPointCard::Fields PointFields(SurveyFileKind kind)
{
    using Record = VspPointRecord;
    // Two decimals, with an undefined value shown as an empty cell.
    constexpr CellFormat real = CellFormat::Fixed(2).EmptyAt(UndefinedDouble);
    VspPointCard::Fields fields = {
        {"Point ID", &Record::PointId},
        {"Line name", &Record::LineName, RangeField::Line},
        {"Point number", &Record::PointNumber, RangeField::Location},
        {"Point easting", &Record::PointEasting, RangeField::Easting, real, 1},
        {"Point northing", &Record::PointNorthing, RangeField::Northing, real, 1},
        {"Surface elevation", &Record::SurfaceElevation, RangeField::Elevation, real, 1},
        {"Point depth", &Record::PointDepth, RangeField::PointDepth, real, 1},
        {"Uphole elevation", &Record::UpholeElevation, std::nullopt, real, 1},
    };
    for (RecordField<Record>& field : fields) {
        using enum RangeField;
        const std::optional<RangeField> range = field.Range;
        // Sets the flag for every field, so a value given in the table above would be lost. Fields
        // without a range compare unequal to all of these and stay optional, as does the surface
        // elevation. The depth is required of receivers only.
        field.Required = range == Line || range == Location || range == Easting || range == Northing ||
                         (range == PointDepth && kind == SurveyFileKind::Receivers);
    }
    return fields;
}

} // namespace

VspPointCard::VspPointCard(VokConsole* console, SurveyFileKind kind, const QString& fileName,
                           SurveyColumnLayout layout)
    : PointCard(console, fileName, std::move(layout), Family::Vsp, kind, PointFields(kind))
{}
