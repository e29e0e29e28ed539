/*
 * Converts coordinate pairs in the trace headers from one system to another by way of latitude and
 * longitude in radians. InitializeJob checks both sides and sets up a converter for each;
 * ProcessRecord then takes the chosen pairs through ToGeodetic and FromGeodetic and sets the
 * trace's unit and scalar. A pair is replaced when both halves succeed and otherwise keeps its
 * values. No datum shift is applied between the sides: the latitude and longitude found on the
 * input ellipsoid are used unchanged on the output one.
 */
#include "steps/geometry/SbCoordinateConversion.h"

#include "engine/ParameterTable.h"

#include <array>
#include <cmath>
#include <numbers>

const StepInfo SbCoordinateConversion::Info{
    .Code = 723,
    .Title = "Coordinate Conversion",
    .Help = "GeometrySteps.html#CoordinateConversion",
    .Summary = "Converts the CMP, receiver and source coordinates between latitude and longitude, transverse "
               "Mercator and UTM, each side on its own ellipsoid.",
    .MultiThread = true,
    .Details = "<p>Latitude and longitude are held in decimal degrees, the longitude in the easting and the "
               "latitude in the northing. A trace whose coordinates become degrees gets the coordinate "
               "scalar -10000, so that a SEG-Y file keeps them to a ten-thousandth of a degree, and the "
               "coordinate units code 3 (degrees) in bytes 89-90; coordinates that become metres get code 1 "
               "(length), and from degrees the scalar -100.</p>",
};

namespace {

// Radians in a degree: angles are multiplied by it on the way into the converters and divided by
// it on the way out.
constexpr double Radian = std::numbers::pi / 180;
// Metres added to eastings so that points west of the central meridian stay positive. Transverse
// Mercator uses it too.
constexpr double UtmFalseEasting = 500000;
// Metres added to northings in the southern hemisphere, which would otherwise be negative.
constexpr double SouthernFalseNorthing = 10000000;
// The scale a side starts with. Transverse Mercator may replace it by the user's; for UTM, SetUp
// passes no scale.
constexpr double UtmScale = 0.9996;

using Ellipsoid = SbCoordinateConversion::Ellipsoid;
// Each row holds a name, a code, the semi-major and semi-minor axes in metres and the inverse
// flattening. Parameters store the name, so changing one means that flows holding the old name no
// longer find their row.
constexpr std::array<Ellipsoid, 23> EllipsoidTable{{
    {"Airy", "AA", 6377563.396, 6356256.909, 299.3249646},
    {"Modified Airy", "AM", 6377340.189, 6356034.448, 299.3249646},
    {"Australian National", "AN", 6378160.0, 6356774.719, 298.25},
    {"Bessel 1841", "BR", 6377397.15, 6356078.963, 299.1528128},
    {"Bessel 1841(Namibia)", "BN", 6377483.865, 6356165.383, 299.1528128},
    {"Clarke 1866", "CC", 6378206.4, 6356583.8, 294.9786982},
    {"Clarke 1880", "CD", 6378249.145, 6356514.87, 293.465},
    {"Everest", "EA", 6377276.345, 6356075.413, 300.8017},
    {"Everest (E. Malasia, Brunei)", "EB", 6377298.556, 6356097.55, 300.8017},
    {"Everest 1956 (India)", "EC", 6377301.243, 6356100.228, 300.8017},
    {"Everest 1969 (West Malasia)", "ED", 6377295.664, 6356094.668, 300.8017},
    {"Everest 1948(W.Mals. & Sing.)", "EE", 6377304.063, 6356103.039, 300.8017},
    {"Everest (Pakistan)", "EF", 6377309.613, 6356109.571, 300.8017},
    {"Mod. Fischer 1960(South Asia)", "FA", 6378155.0, 6356773.32, 298.3},
    {"GRS 80", "RF", 6378137.0, 6356752.3141, 298.257222101},
    {"Helmert 1906", "HE", 6378200.0, 6356818.17, 298.3},
    {"Hough", "HO", 6378270.0, 6356794.343, 297.0},
    {"Indonesian 1974", "ID", 6378160.0, 6356774.504, 298.247},
    {"International", "IN", 6378388.0, 6356911.946, 297.0},
    {"Krassovsky", "KA", 6378245.0, 6356863.019, 298.3},
    {"South American 1969", "SA", 6378160.0, 6356774.719, 298.25},
    {"WGS 72", "WD", 6378135.0, 6356750.52, 298.26},
    {"WGS 84", "WE", 6378137.0, 6356752.3142, 298.257223563},
}};

// Position of the WGS 84 row, counted from 0. It must change if a row is inserted before that one.
constexpr int Wgs84Index = 22;

/// The UTM zone whose central meridian is nearest to `meridian`, in degrees east.
int ZoneOfMeridian(double meridian)
{
    // Zones are 6 degrees wide and the first starts at 180 west; the cast drops the fraction.
    // Meridian 3 gives 3 / 6 + 31 = 31.5, zone 31, and -75 gives 105 / 6 + 1 = 18.5, zone 18.
    return static_cast<int>(meridian >= 0 ? meridian / 6 + 31 : (meridian + 180) / 6 + 1);
}

/// Semi-major axis and flattening of the side's projections.
std::pair<double, double> EllipsoidOf(const SbCoordinateConversion::Side& side)
{
    // The user's values count only with the override on. Both returns turn the inverse flattening
    // over, 298.257 giving about 0.00335, so it must not be 0.
    if (side.OverrideDatum)
        return {side.Datum.EquatorialRadius, 1 / side.Datum.InverseFlattening};
    const Ellipsoid& row = EllipsoidTable[side.DatumIndex];
    return {row.EquatorialRadius, 1 / row.InverseFlattening};
}

// The result is a set of flags. A point far from the central meridian still counts as converted,
// so that flag is cleared first, and whatever remains is an error.
bool IsFailure(int result) { return (result & ~TransverseMercatorError::FarFromMeridian) != 0; }

} // namespace

std::span<const Ellipsoid> SbCoordinateConversion::Ellipsoids() { return EllipsoidTable; }

// The name must match exactly, case and spaces included; an unknown one gives -1.
int SbCoordinateConversion::DatumIndexOf(const QString& name)
{
    for (int index = 0; index < std::ssize(EllipsoidTable); ++index)
        if (name == EllipsoidTable[index].Name)
            return index;
    return -1;
}

SbCoordinateConversion::DatumValues SbCoordinateConversion::DatumValues::Of(const Ellipsoid& ellipsoid)
{
    const double a = ellipsoid.EquatorialRadius, b = ellipsoid.PolarRadius;
    // The mean radius is the geometric mean of the axes, and the eccentricity follows from their
    // ratio, about 0.0818 for WGS 84. The scale factor is no property of the ellipsoid and returns
    // to its UTM value with each call.
    return {.EquatorialRadius = a,
            .PolarRadius = b,
            .MeanRadius = std::sqrt(a * b),
            .Flattening = 1 / ellipsoid.InverseFlattening,
            .InverseFlattening = ellipsoid.InverseFlattening,
            .ScaleFactor = UtmScale,
            .Eccentricity = std::sqrt(1 - (b / a) * (b / a))};
}

// Changes the row and the values together, overwriting values the user has entered. The index is
// not checked, so it must lie within the table.
void SbCoordinateConversion::Side::ChooseDatum(int index)
{
    DatumIndex = index;
    Datum = DatumValues::Of(EllipsoidTable[index]);
}

SbCoordinateConversion::SbCoordinateConversion() : SbProcessingStep(Info)
{
    // Fills in the values of both sides, so that each has a usable ellipsoid before any parameter
    // is read.
    InputSide.ChooseDatum(Wgs84Index);
    OutputSide.ChooseDatum(Wgs84Index);
    OutputSide.System = CoordinateSystem::Utm;
}

// The names built here from the prefix are the keys of the stored parameters, so their spelling
// must stay as it is for existing flows to be read.
void SbCoordinateConversion::DescribeSide(ParameterTable& table, const QString& prefix, Side& side)
{
    DatumValues& datum = side.Datum;
    // The projections take the user's ellipsoid by its semi-major axis and inverse flattening alone, within
    // the reach of the conversion.
    const bool projected = side.System != CoordinateSystem::Geographic;
    const QString withOverride =
        QString("with Override%1Datum on, for transverse Mercator or UTM").arg(prefix);
    const char* const unread = "; kept with the ellipsoid, it has no effect on the conversion";
    table.Add(prefix + "Equitorial_Radius", datum.EquatorialRadius, "semi-major axis, m")
        .Above(0)
        .CheckedIf(side.OverrideDatum && projected, withOverride);
    table.Add(prefix + "Polar_Radius", datum.PolarRadius, QString("semi-minor axis, m") + unread);
    table.Add(prefix + "Mean_Radius", datum.MeanRadius,
              QString("square root of the product of the two, m") + unread);
    table.Add(prefix + "Flattening_Coefficient", datum.Flattening, QString("flattening") + unread);
    table.Add(prefix + "Inverse_Flattening", datum.InverseFlattening, "inverse flattening")
        .Between(250, 350)
        .CheckedIf(side.OverrideDatum && projected, withOverride);
    // Checked for transverse Mercator alone, since SetUp gives the scale to no other projection.
    table
        .Add(prefix + "Scale_Factor", datum.ScaleFactor,
             "scale on the central meridian of transverse Mercator")
        .Between(0.3, 3)
        .CheckedIf(side.System == CoordinateSystem::TransverseMercator,
                   QString("with %1CoordinateDefinition 1").arg(prefix));
    table.Add(prefix + "Eccentricity_Coefficient", datum.Eccentricity,
              QString("first eccentricity") + unread);
}

void SbCoordinateConversion::Describe(ParameterTable& table)
{
    // One function serves both sides, so that their parameters differ in nothing but the prefix.
    const auto addHead = [&](const QString& prefix, Side& side) {
        table
            .Add(
                prefix + "CoordinateDefinition", side.System,
                "0 latitude and longitude in degrees, 1 transverse Mercator, 3 UTM; 2, polar stereographic, is "
                "not converted")
            .OneOf(
                {CoordinateSystem::Geographic, CoordinateSystem::TransverseMercator, CoordinateSystem::Utm});
        // Stored as a name rather than a position, so rows can be reordered without changing what
        // a flow means.
        table.AddComputed<QString>(
            prefix + "ReferenceDatum", [&side] { return QString(EllipsoidTable[side.DatumIndex].Name); },
            [&side](const QString& name) {
                // An unknown name leaves the current row in place. The ellipsoid's values are
                // parameters of their own and are not recalculated from the row here.
                if (const int index = DatumIndexOf(name); index >= 0)
                    side.DatumIndex = index;
            },
            "name of the ellipsoid in the table");
        table.Add(prefix + "LongOrientation", side.LongOrientation,
                  "0 west, 1 east; kept, it has no effect on the conversion");
        table.Add(prefix + "LatOrientation", side.LatOrientation, "0 northern, 1 southern hemisphere")
            .OneOf({0, 1});
        table.Add("Override" + prefix + "Datum", side.OverrideDatum, "the ellipsoid's values are the user's");
    };
    const auto addMeridian = [&](const QString& prefix, Side& side) {
        table.Add("Override" + prefix + "CentralMeridian", side.OverrideCentralMeridian,
                  "the central meridian is the user's: needed by transverse Mercator and by UTM input");
        table.Add(prefix + "CentralMeridian", side.CentralMeridian,
                  "degrees east; any value, one beyond the reach of the projection being refused by it");
    };

    addHead("Input", InputSide);
    table.Add("ConvertSources", ConvertSources, "convert the source coordinates");
    table.Add("ConvertReceivers", ConvertReceivers, "convert the receiver coordinates");
    table.Add("ConvertCMPs", ConvertCMPs, "convert the CMP coordinates");
    addMeridian("Input", InputSide);
    DescribeSide(table, "Input", InputSide);
    addHead("Output", OutputSide);
    addMeridian("Output", OutputSide);
    DescribeSide(table, "Output", OutputSide);
}

// Must pass before SetUp is called, because EllipsoidOf indexes the table without a check.
bool SbCoordinateConversion::CheckSide(const QString& prefix, const Side& side)
{
    // Unlike UTM, transverse Mercator has no zones from which a central meridian could follow.
    if (side.System == CoordinateSystem::TransverseMercator && !side.OverrideCentralMeridian)
        return Refuse(QString("transverse Mercator needs the %1 central meridian").arg(prefix.toLower()));
    if (side.DatumIndex < 0 || side.DatumIndex >= std::ssize(EllipsoidTable))
        return Refuse(QString("the %1 datum is not in the table").arg(prefix.toLower()));
    return true;
}

// Prepares a converter for one side. Latitude and longitude need no projection, so for them
// nothing is set and the result stays 0.
bool SbCoordinateConversion::SetUp(const Side& side, GeodeticConverter& converter)
{
    const auto [semiMajorAxis, flattening] = EllipsoidOf(side);
    int result = 0;
    if (side.System == CoordinateSystem::TransverseMercator) {
        // The origin lies on the equator and the false origins are those of UTM, so a scale of
        // 0.9996 on the central meridian of a zone gives that zone's UTM coordinates.
        result = converter.setTransverseMercatorParameters(
            semiMajorAxis, flattening, 0, side.CentralMeridian * Radian, UtmFalseEasting,
            side.LatOrientation == 1 ? SouthernFalseNorthing : 0, side.Datum.ScaleFactor);
    } else if (side.System == CoordinateSystem::Utm) {
        // Zone 0 imposes no zone. The output can be held to a single one by its central meridian,
        // while the input's zone is passed with each pair in ToGeodetic. The side is recognised by
        // its address, so SetUp must be given the member itself and not a copy.
        const int zone =
            &side == &OutputSide && side.OverrideCentralMeridian ? ZoneOfMeridian(side.CentralMeridian) : 0;
        result = converter.setUtmParameters(semiMajorAxis, flattening, zone);
    }
    if (result != 0)
        return Refuse(QString("the %1 ellipsoid or projection is out of range (code %2)")
                          .arg(&side == &InputSide ? "input" : "output")
                          .arg(result));
    return true;
}

bool SbCoordinateConversion::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!CheckSide("Input", InputSide) || !CheckSide("Output", OutputSide))
        return false;
    if (InputSide.System == CoordinateSystem::Utm) {
        if (!InputSide.OverrideCentralMeridian)
            return Refuse("UTM input needs the input central meridian, which gives its zone");
        // One zone serves all input pairs, so it is worked out once. Meridian 9 gives zone 32; 180
        // would give 61 and is refused below.
        m_inputZone = ZoneOfMeridian(InputSide.CentralMeridian);
        if (m_inputZone < 1 || m_inputZone > 60)
            return Refuse(
                QString("the input central meridian %1 names no UTM zone").arg(InputSide.CentralMeridian));
    }
    if (!SetUp(InputSide, m_input) || !SetUp(OutputSide, m_output))
        return false;
    DescribeOutput();
    return true;
}

void SbCoordinateConversion::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    // The two keys of a pair are declared together, and only for the pairs that ProcessRecord
    // converts.
    const auto declare = [&](bool converted, TraceHeaderKey easting, TraceHeaderKey northing) {
        if (converted) {
            keys.DeclareAddedKey(easting);
            keys.DeclareAddedKey(northing);
        }
    };
    declare(ConvertCMPs, CmpEasting, CmpNorthing);
    declare(ConvertReceivers, ReceiverEasting, ReceiverNorthing);
    declare(ConvertSources, SourceEasting, SourceNorthing);
}

// Gives the latitude and longitude in radians. On false they must not be used.
bool SbCoordinateConversion::ToGeodetic(double easting, double northing, double& latitude, double& longitude)
{
    switch (InputSide.System) {
    case CoordinateSystem::Geographic:
        // The easting comes first in a pair but holds the longitude, so the two change places
        // here.
        latitude = northing * Radian;
        longitude = easting * Radian;
        return true;
    case CoordinateSystem::TransverseMercator:
        return !IsFailure(m_input.transverseMercatorToGeodetic(easting, northing, latitude, longitude));
    case CoordinateSystem::Utm:
        // The hemisphere matters because southern northings include the false northing: 9000000
        // lies about 1000 km south of the equator in the south, but far north of it in the north.
        return m_input.utmToGeodetic(m_inputZone, InputSide.LatOrientation == 0, easting, northing, latitude,
                                     longitude) == 0;
    // Not converted: the method returns false and the pair keeps its values.
    case CoordinateSystem::PolarStereographic: break;
    }
    return false;
}

// The reverse of ToGeodetic for the output side; it expects radians.
bool SbCoordinateConversion::FromGeodetic(double latitude, double longitude, double& easting,
                                          double& northing)
{
    switch (OutputSide.System) {
    case CoordinateSystem::Geographic:
        northing = latitude / Radian;
        easting = longitude / Radian;
        return true;
    case CoordinateSystem::TransverseMercator:
        return !IsFailure(m_output.geodeticToTransverseMercator(latitude, longitude, easting, northing));
    case CoordinateSystem::Utm: {
        // The zone and hemisphere come back from the converter and are dropped, so the headers do
        // not record them. The output's LatOrientation plays no part for UTM.
        int zone = 0;
        bool north = true;
        return !IsFailure(m_output.geodeticToUtm(latitude, longitude, zone, north, easting, northing));
    }
    case CoordinateSystem::PolarStereographic: break;
    }
    return false;
}

void SbCoordinateConversion::ConvertPair(double& easting, double& northing)
{
    // The results go into local variables first, so that a pair is never left half converted.
    double latitude = 0, longitude = 0, newEasting = 0, newNorthing = 0;
    if (ToGeodetic(easting, northing, latitude, longitude) &&
        FromGeodetic(latitude, longitude, newEasting, newNorthing)) {
        easting = newEasting;
        northing = newNorthing;
        return;
    }
    // The message quotes the values of the pair that failed, which are still unchanged at this
    // point.
    WarnOnce("unconverted", QString("%1: coordinates %2, %3 do not convert; such pairs keep their values.")
                                .arg(GetName())
                                .arg(easting, 0, 'f', 2)
                                .arg(northing, 0, 'f', 2));
}

// Degrees at a ten-thousandth, about 11 m, the finest that the coordinate scalar allows; metres at a
// centimetre.
constexpr int DegreesScalar = -10000;
// In SEG-Y a negative scalar divides, so with -100 a stored 12345 stands for 123.45.
constexpr int MetresScalar = -100;

void SbCoordinateConversion::SetUnit(TraceHeaderValues& header)
{
    // Without a pair to convert, the unit and scalar of the trace stay as they were.
    if (!ConvertCMPs && !ConvertReceivers && !ConvertSources)
        return;
    const bool toDegrees = OutputSide.System == CoordinateSystem::Geographic;
    const bool fromDegrees = InputSide.System == CoordinateSystem::Geographic;
    header.CoordinateUnits = static_cast<int>(toDegrees ? CoordinateUnit::Degrees : CoordinateUnit::Length);
    // From metres to metres the trace keeps its scalar. Coming from degrees it needs a new one,
    // because the old one was chosen for degrees.
    if (toDegrees)
        header.CoordinateScalar = DegreesScalar;
    else if (fromDegrees)
        header.CoordinateScalar = MetresScalar;
    // Pairs left alone differ in unit from the converted ones only if exactly one side is in
    // degrees. From UTM to transverse Mercator both are in metres, so there is no warning.
    if (toDegrees != fromDegrees && !(ConvertCMPs && ConvertReceivers && ConvertSources))
        WarnOnce("mixed",
                 QString("%1: the pairs that are not converted keep their values, but a trace has one "
                         "coordinate unit and scalar, which are those of the converted pairs.")
                     .arg(GetName()));
}

// Changes the headers in place, those of dead traces included. A pair that does not convert gives
// a warning and does not stop the job, so the result is always true.
bool SbCoordinateConversion::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        if (ConvertCMPs)
            ConvertPair(header.CmpEasting, header.CmpNorthing);
        if (ConvertReceivers)
            ConvertPair(header.ReceiverEasting, header.ReceiverNorthing);
        if (ConvertSources)
            ConvertPair(header.SourceEasting, header.SourceNorthing);
        SetUnit(header);
    }
    return true;
}
