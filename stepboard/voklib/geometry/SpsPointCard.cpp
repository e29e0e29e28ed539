/*
 * Describes the fields of a source or receiver point and marks those that must be given or are
 * warned of when blank. The base card gets that table on construction and finds points by line and
 * number; FindPoint narrows its answer by index. UnheldValueOf words the complaint about a value
 * that a trace header cannot hold.
 */
#include "voklib/geometry/SpsPointCard.h"

#include <cmath>
#include <utility>

namespace {

SpsPointCard::Fields PointFields()
{
    using Record = SpsPointRecord;
    constexpr CellFormat coordinate = CellFormat::Fixed(1).EmptyAt(UndefinedDouble);
    SpsPointCard::Fields fields{
        {"Point ID", &Record::PointId},
        {"Line name", &Record::LineName, RangeField::Line},
        {"Point number", &Record::PointNumber, RangeField::Location},
        {"Point index", &Record::PointIndex, RangeField::PointIndex},
        {"Point code", &Record::PointCode},
        {"Static time", &Record::StaticTime, RangeField::StaticTime},
        {"Point depth", &Record::PointDepth, RangeField::PointDepth,
         CellFormat::Fixed(1).EmptyAt(UndefinedFloat), 1},
        {"Seismic datum", &Record::SeismicDatum, RangeField::SeismicDatum},
        {"Uphole time", &Record::UpholeTime, RangeField::UpholeTime},
        {"Water depth", &Record::WaterDepth, RangeField::WaterDepth,
         CellFormat::General().EmptyAt(UndefinedFloat), 1},
        {"Point easting", &Record::PointEasting, RangeField::Easting, coordinate, 1},
        {"Point northing", &Record::PointNorthing, RangeField::Northing, coordinate, 1},
        {"Surface elevation", &Record::SurfaceElevation, RangeField::Elevation, coordinate, 1},
        {"Day of year", &Record::DayOfYear, RangeField::DayOfYear},
        {"Time of day", &Record::TimeOfDay, RangeField::TimeOfDay},
    };
    // A station is found by its line and point, and placed by its easting and northing. A blank elevation
    // would place it at sea level; a blank static, depth, datum, uphole time, index or time means none.
    for (RecordField<Record>& field : fields) {
        using enum RangeField;
        // A field without a range, such as the point code, equals none of these and is neither
        // required nor warned of.
        field.Required = field.Range == Line || field.Range == Location || field.Range == Easting ||
                         field.Range == Northing;
        field.WarnsBlank = field.Range == Elevation;
    }
    return fields;
}

} // namespace

SpsPointCard::SpsPointCard(VokConsole* console, SurveyFileKind kind, const QString& fileName,
                           SurveyColumnLayout layout)
    : PointCard(console, fileName, std::move(layout), Family::Sps, kind, PointFields())
{}

const SpsPointRecord* SpsPointCard::FindPoint(int line, int point, int pointIndex) const
{
    // The first match is given. If a point has records of index 1 and 2, in that order, asking for
    // 0 gives the first, for 2 the second, and for 3 null.
    for (const SpsPointRecord& record : RecordsOfPoint(line, point)) {
        if (pointIndex == 0 || record.PointIndex == pointIndex)
            return &record;
    }
    return nullptr;
}

QString SpsPointCard::UnheldValueOf(const SpsPointRecord& record) const
{
    // The values are tried in this order and only the first that is too large is reported.
    for (const auto& [name, value] :
         {std::pair("point easting", record.PointEasting), std::pair("point northing", record.PointNorthing),
          std::pair("surface elevation", record.SurfaceElevation),
          std::pair("point depth", double{record.PointDepth}),
          std::pair("water depth", double{record.WaterDepth})}) {
        // Written as a negation so that a value that is not a number is reported too. The limit
        // itself passes, while 2147483648 and -2147483648 do not; ten digits are enough to show
        // them apart from the limit.
        if (!(std::abs(value) <= LargestCoordinate))
            return QString("the %1 %2 lies beyond the %3 m that a trace header's coordinate word holds.")
                .arg(name)
                .arg(value, 0, 'g', 10)
                .arg(LargestCoordinate, 0, 'f', 0);
    }
    return {};
}
