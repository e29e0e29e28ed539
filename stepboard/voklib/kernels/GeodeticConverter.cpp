/*
 * Converts between latitude and longitude in radians and transverse Mercator or UTM coordinates on
 * an ellipsoid. setTransverseMercatorParameters checks the parameters and builds a Projection,
 * which Forward and Inverse evaluate as power series around the central meridian. The UTM calls
 * choose a zone and load it through that same setter, so they replace the projection that the
 * plain transverse Mercator calls use. Results are bit masks: 0 is success, several range errors
 * may be joined, and FarFromMeridian is a warning that comes with written outputs.
 */
#include "voklib/kernels/GeodeticConverter.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = Pi / 2;
constexpr double TwoPi = 2 * Pi;
constexpr double DegreesPerRadian = 180 / Pi;
// Farther than this from the central meridian, Forward and Inverse still give a result but add the
// FarFromMeridian warning.
constexpr double NineDegrees = 0.15707963267948966;
constexpr double UtmScale = 0.9996;
constexpr double UtmFalseEasting = 500000;
constexpr double UtmFalseNorthingSouth = 10000000;
constexpr double LowestUtmLatitude = -1.4049900478554351; // -80.5 degrees
constexpr double HighestUtmLatitude = 1.4748032179352084; // 84.5 degrees

// Takes the flattening itself and tests its inverse, so 1 / 298.257 passes. A sphere, with
// flattening 0, fails because its inverse is infinite.
bool IsInverseFlatteningValid(double flattening)
{
    const double inverse = 1 / flattening;
    return inverse >= 250 && inverse <= 350;
}

} // namespace

// The distance along the meridian from the equator, in the units of the semi-major axis and
// without the scale factor. It is odd in latitude, so southern arcs are negative.
double GeodeticConverter::Projection::MeridianArc(double latitude) const
{
    return Arc[0] * latitude - Arc[1] * std::sin(2 * latitude) + Arc[2] * std::sin(4 * latitude) -
           Arc[3] * std::sin(6 * latitude) + Arc[4] * std::sin(8 * latitude);
}

// The meridian's radius of curvature, which is also the slope of MeridianArc. Inverse relies on
// that in its Newton steps.
double GeodeticConverter::Projection::MeridianRadius(double latitude) const
{
    const double sine = std::sin(latitude);
    return SemiMajorAxis * (1 - EccentricitySquared) / std::pow(1 - EccentricitySquared * sine * sine, 1.5);
}

int GeodeticConverter::setTransverseMercatorParameters(double semiMajorAxis, double flattening,
                                                       double originLatitude, double centralMeridian,
                                                       double falseEasting, double falseNorthing,
                                                       double scaleFactor)
{
    using namespace TransverseMercatorError;
    // All parameters are checked before anything is stored, so a refused call reports every fault
    // at once and leaves the previous projection in force.
    int error = 0;
    if (semiMajorAxis <= 0)
        error |= SemiMajorAxis;
    if (!IsInverseFlatteningValid(flattening))
        error |= InverseFlattening;
    if (originLatitude < -HalfPi || originLatitude > HalfPi)
        error |= OriginLatitude;
    if (centralMeridian < -Pi || centralMeridian > TwoPi)
        error |= CentralMeridian;
    if (scaleFactor < 0.3 || scaleFactor > 3.0)
        error |= ScaleFactor;
    if (error)
        return error;

    Projection projection;
    projection.SemiMajorAxis = semiMajorAxis;
    projection.Flattening = flattening;
    // A flattening of 1 / 298.257 gives about 0.006694 here, 0.006739 for the second eccentricity
    // squared and 0.001679 for n.
    projection.EccentricitySquared = 2 * flattening - flattening * flattening;
    projection.SecondEccentricitySquared = 1 / (1 - projection.EccentricitySquared) - 1;
    const double b = semiMajorAxis * (1 - flattening);
    const double n = (semiMajorAxis - b) / (semiMajorAxis + b);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    const double a = semiMajorAxis;
    // The arc's series in n, already multiplied by the semi-major axis. As n is small, each
    // further coefficient is much smaller than the one before.
    projection.Arc[0] = a * (1 - n + 5.0 / 4.0 * (n2 - n3) + 81.0 / 64.0 * (n4 - n5));
    projection.Arc[1] = 3 * a / 2 * (n - n2 + 7.0 / 8.0 * (n3 - n4) + 55.0 / 64.0 * n5);
    projection.Arc[2] = 15 * a / 16 * (n2 - n3 + 3.0 / 4.0 * (n4 - n5));
    projection.Arc[3] = 35 * a / 48 * (n3 - n4 + 11.0 / 16.0 * n5);
    projection.Arc[4] = 315 * a / 512 * (n4 - n5);

    // The ranges that the inverse accepts, on the provisional origin.
    double ignored = 0;
    // These calls must stay after the arc coefficients, which Forward reads, and before the
    // assignments below, or the caller's origin and offsets would enter the ranges. Forward writes
    // into the projection it is reading, which works because it never reads the two range fields.
    // The pole gives the northing limit, and a point on the equator at 90 degrees the easting
    // limit.
    Forward(projection, HalfPi, HalfPi, ignored, projection.NorthingRange);
    Forward(projection, 0, HalfPi, projection.EastingRange, ignored);

    projection.OriginLatitude = originLatitude;
    projection.FalseEasting = falseEasting;
    projection.FalseNorthing = falseNorthing;
    projection.ScaleFactor = scaleFactor;
    // Brings a meridian given as 183 degrees to -177, as Forward folds its longitudes in the same
    // way.
    projection.CentralMeridian = centralMeridian > Pi ? centralMeridian - TwoPi : centralMeridian;
    m_projection = projection;
    // The stored projection no longer belongs to a known zone, so the next UTM call has to set its
    // zone up again.
    m_utmZone.reset();
    return 0;
}

// Gives the projection in force, which after a UTM conversion is that of its zone. The central
// meridian comes back folded, not as it was passed.
void GeodeticConverter::getTransverseMercatorParameters(double& semiMajorAxis, double& flattening,
                                                        double& originLatitude, double& centralMeridian,
                                                        double& falseEasting, double& falseNorthing,
                                                        double& scaleFactor) const
{
    semiMajorAxis = m_projection.SemiMajorAxis;
    flattening = m_projection.Flattening;
    originLatitude = m_projection.OriginLatitude;
    centralMeridian = m_projection.CentralMeridian;
    falseEasting = m_projection.FalseEasting;
    falseNorthing = m_projection.FalseNorthing;
    scaleFactor = m_projection.ScaleFactor;
}

int GeodeticConverter::geodeticToTransverseMercator(double latitude, double longitude, double& easting,
                                                    double& northing) const
{
    return Forward(m_projection, latitude, longitude, easting, northing);
}

// On a range error the outputs stay unwritten; with the FarFromMeridian warning they are written.
int GeodeticConverter::Forward(const Projection& p, double latitude, double longitude, double& easting,
                               double& northing)
{
    using namespace TransverseMercatorError;
    if (longitude > Pi)
        longitude -= TwoPi;
    int error = 0;
    if (latitude < -HalfPi || latitude > HalfPi)
        error |= Latitude;
    const auto withinQuarterTurn = [](double of, double meridian) {
        return of >= meridian - HalfPi && of <= meridian + HalfPi;
    };
    // A point and a meridian on either side of 180 degrees look far apart at first. With longitude
    // 179 and meridian -177 the second test raises the meridian to 183, and 179 lies within 93 to
    // 273.
    if (!withinQuarterTurn(longitude, p.CentralMeridian)) {
        const auto raised = [](double angle) { return angle < 0 ? angle + TwoPi : angle; };
        if (!withinQuarterTurn(raised(longitude), raised(p.CentralMeridian)))
            error |= Longitude;
    }
    if (error)
        return error;

    // The warning looks at the difference within a half turn, so that 180 degrees east is near 177 west.
    double dl = longitude - p.CentralMeridian;
    // The wrapped difference also feeds the series: longitude 179 and meridian -177 give 356,
    // which becomes -4 degrees.
    if (dl > Pi)
        dl -= TwoPi;
    if (dl < -Pi)
        dl += TwoPi;
    const int result = std::abs(dl) > NineDegrees ? FarFromMeridian : 0;
    // On an Earth-sized ellipsoid in metres this is little more than a millimetre; such points get
    // exactly the false easting.
    if (std::abs(dl) < 2e-10)
        dl = 0;

    const double c = std::cos(latitude);
    const double c2 = c * c, c3 = c2 * c, c5 = c3 * c2, c7 = c5 * c2;
    const double t = std::tan(latitude);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    // The series are written in the tangent of the latitude and in eta2; nu is the radius of
    // curvature across the meridian.
    const double eta2 = p.SecondEccentricitySquared * c2;
    const double eta4 = eta2 * eta2, eta6 = eta4 * eta2, eta8 = eta4 * eta4;
    const double sine = std::sin(latitude);
    const double nu = p.SemiMajorAxis / std::sqrt(1 - p.EccentricitySquared * sine * sine);
    const double s = sine * nu;
    const double k = p.ScaleFactor;
    const double dl2 = dl * dl, dl3 = dl2 * dl, dl4 = dl3 * dl, dl5 = dl4 * dl, dl6 = dl5 * dl,
                 dl7 = dl6 * dl, dl8 = dl7 * dl;

    // Only even powers of dl occur here and only odd ones in the easting, so points mirrored in
    // the central meridian share a northing and have opposite offsets from the false easting.
    northing = (p.MeridianArc(latitude) - p.MeridianArc(p.OriginLatitude)) * k + p.FalseNorthing +
               dl2 * s * c * k / 2 + dl4 * (5 - t2 + 9 * eta2 + 4 * eta4) * s * c3 * k / 24 +
               dl6 *
                   (61 - 58 * t2 + t4 + 270 * eta2 - 330 * t2 * eta2 + 445 * eta4 + 324 * eta6 -
                    680 * t2 * eta4 + 88 * eta8 - 600 * t2 * eta6 - 192 * t2 * eta8) *
                   s * c5 * k / 720 +
               dl8 * (1385 - 3111 * t2 + 543 * t4 - t6) * s * c7 * k / 40320;
    easting = p.FalseEasting + nu * c * k * dl + dl3 * nu * c3 * k * (1 - t2 + eta2) / 6 +
              dl5 *
                  (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2 + 13 * eta4 + 4 * eta6 - 64 * t2 * eta4 -
                   24 * t2 * eta6) *
                  nu * c5 * k / 120 +
              dl7 * (61 - 479 * t2 + 179 * t4 - t6) * nu * c7 * k / 5040;
    return result;
}

int GeodeticConverter::transverseMercatorToGeodetic(double easting, double northing, double& latitude,
                                                    double& longitude) const
{
    using TransverseMercatorError::FarFromMeridian;
    const int result = Inverse(m_projection, easting, northing, latitude, longitude);
    // A real range error means that latitude and longitude were not written, so there is nothing
    // to correct. The warning alone lets the point go on.
    if ((result & ~FarFromMeridian) != 0)
        return result;

    // The inverse series lose up to a millimetre six degrees from the meridian, where the forward ones are
    // still good to a tenth of that. One correction, by the inverse's own slope, takes out its error.
    double forwardEasting = 0, forwardNorthing = 0, correctedLatitude = 0, correctedLongitude = 0;
    // If the first result maps to an easting of 700000.001 instead of 700000, the second inverse
    // is taken at 699999.999. When either step leaves its range, the first result stands.
    if ((Forward(m_projection, latitude, longitude, forwardEasting, forwardNorthing) & ~FarFromMeridian) ==
            0 &&
        (Inverse(m_projection, 2 * easting - forwardEasting, 2 * northing - forwardNorthing,
                 correctedLatitude, correctedLongitude) &
         ~FarFromMeridian) == 0) {
        latitude = correctedLatitude;
        longitude = correctedLongitude;
    }
    return result;
}

int GeodeticConverter::Inverse(const Projection& p, double easting, double northing, double& latitude,
                               double& longitude)
{
    using namespace TransverseMercatorError;
    int error = 0;
    // The ranges are distances from the false origin, so they are shifted by the false easting and
    // northing here.
    if (easting < p.FalseEasting - p.EastingRange || easting > p.FalseEasting + p.EastingRange)
        error |= Easting;
    if (northing < p.FalseNorthing - p.NorthingRange || northing > p.FalseNorthing + p.NorthingRange)
        error |= Northing;
    if (error)
        return error;

    // The footpoint latitude, whose meridian arc is the northing's.
    const double arc = p.MeridianArc(p.OriginLatitude) + (northing - p.FalseNorthing) / p.ScaleFactor;
    // The first guess treats the meridian as a circle with its radius at the equator. Newton's
    // method then refines it, dividing the remaining arc by the local slope, in a fixed five
    // steps.
    double footpoint = arc / p.MeridianRadius(0);
    for (int step = 0; step < 5; ++step)
        footpoint += (arc - p.MeridianArc(footpoint)) / p.MeridianRadius(footpoint);

    const double c = std::cos(footpoint);
    const double t = std::tan(footpoint);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double eta2 = p.SecondEccentricitySquared * c * c;
    const double eta4 = eta2 * eta2, eta6 = eta4 * eta2, eta8 = eta4 * eta4;
    const double sine = std::sin(footpoint);
    const double nu = p.SemiMajorAxis / std::sqrt(1 - p.EccentricitySquared * sine * sine);
    const double nu3 = nu * nu * nu, nu5 = nu3 * nu * nu, nu7 = nu5 * nu * nu;
    const double rho = p.MeridianRadius(footpoint);
    const double k = p.ScaleFactor;
    const double k2 = k * k, k3 = k2 * k, k4 = k3 * k, k5 = k4 * k, k6 = k5 * k, k7 = k6 * k, k8 = k7 * k;
    double d = easting - p.FalseEasting;
    // Offsets this small count as lying on the central meridian, so the longitude comes out as
    // exactly that meridian.
    if (std::abs(d) < 0.0001)
        d = 0;
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d, d7 = d6 * d, d8 = d7 * d;

    // The footpoint lies on the central meridian at the same northing. Even powers of the easting
    // offset move the latitude away from it, and odd powers give the longitude difference, whose
    // sign follows the offset.
    latitude =
        footpoint - d2 * t / (2 * rho * nu * k2) +
        d4 * t * (5 + 3 * t2 + eta2 - 4 * eta4 - 9 * t2 * eta2) / (24 * rho * nu3 * k4) -
        d6 * t *
            (61 + 90 * t2 + 46 * eta2 + 45 * t4 - 252 * t2 * eta2 - 3 * eta4 + 100 * eta6 - 66 * t2 * eta4 -
             90 * t4 * eta2 + 88 * eta8 + 225 * t4 * eta4 + 84 * t2 * eta6 - 192 * t2 * eta8) /
            (720 * rho * nu5 * k6) +
        d8 * t * (1385 + 3633 * t2 + 4095 * t4 + 1575 * t6) / (40320 * rho * nu7 * k8);
    const double dl = d / (c * nu * k) - d3 * (1 + 2 * t2 + eta2) / (6 * nu3 * c * k3) +
                      d5 *
                          (5 + 6 * eta2 + 28 * t2 - 3 * eta4 + 8 * t2 * eta2 + 24 * t4 - 4 * eta6 +
                           4 * t2 * eta4 + 24 * t2 * eta6) /
                          (120 * nu5 * c * k5) -
                      d7 * (61 + 662 * t2 + 1320 * t4 + 720 * t6) / (5040 * nu7 * c * k7);
    longitude = p.CentralMeridian + dl;

    // Over a pole and back.
    const auto halfTurn = [](double angle) {
        angle += Pi;
        return angle > Pi ? angle - TwoPi : angle;
    };
    // A latitude of 92 degrees becomes 88 on the opposite meridian, so longitude 30 turns into
    // -150. The loops repeat until the latitude lies between the poles.
    while (latitude > HalfPi) {
        latitude = Pi - latitude;
        longitude = halfTurn(longitude);
    }
    while (latitude < -HalfPi) {
        latitude = -(latitude + Pi);
        longitude = halfTurn(longitude);
    }
    // Longitudes between 180 and 360 degrees are left as they are: meridian 177 and a difference
    // of 5 give 182. Forward folds such values itself.
    if (longitude > TwoPi)
        longitude -= TwoPi;
    if (longitude < -Pi)
        longitude += TwoPi;
    return std::abs(dl) > NineDegrees ? FarFromMeridian : 0;
}

// Stores the ellipsoid for later UTM calls without touching the current projection. An override of
// 0 lets each point choose its own zone.
int GeodeticConverter::setUtmParameters(double semiMajorAxis, double flattening, int zoneOverride)
{
    int error = 0;
    if (semiMajorAxis <= 0)
        error |= UtmError::SemiMajorAxis;
    if (!IsInverseFlatteningValid(flattening))
        error |= UtmError::InverseFlattening;
    // The cast turns negative numbers into huge ones, so one comparison refuses them along with
    // those above 60.
    if (static_cast<unsigned>(zoneOverride) > 60)
        error |= UtmError::ZoneOverride;
    if (error)
        return error;
    m_utmSemiMajorAxis = semiMajorAxis;
    m_utmFlattening = flattening;
    // Without this, a following point in the same zone would still be converted on the old
    // ellipsoid.
    m_utmZone.reset();
    m_zoneOverride = zoneOverride;
    return 0;
}

double GeodeticConverter::UtmCentralMeridian(int zone)
{
    // In degrees from 0 to 360: zone 31 gives 3, zone 60 gives 177, zone 1 gives 183 and zone 30
    // gives 357. The projection set-up folds the last two to negative values.
    return zone >= 31 ? 6 * zone - 183 : 6 * zone + 177;
}

// The set-up is done once for a run of points in one zone.
int GeodeticConverter::SetUtmZone(int zone, bool north)
{
    // The hemisphere is part of the key because it decides the false northing.
    if (m_utmZone == std::pair(zone, north))
        return 0;
    const double meridian = UtmCentralMeridian(zone) / DegreesPerRadian;
    const int error =
        setTransverseMercatorParameters(m_utmSemiMajorAxis, m_utmFlattening, 0, meridian, UtmFalseEasting,
                                        north ? 0 : UtmFalseNorthingSouth, UtmScale);
    // Recorded after the set-up, which clears the zone when it succeeds. A failed set-up changes
    // neither the projection nor the recorded zone, so the two still match.
    if (error == 0)
        m_utmZone = {zone, north};
    return error;
}

int GeodeticConverter::geodeticToUtm(double latitude, double longitude, int& zone, bool& north,
                                     double& easting, double& northing)
{
    if (longitude < -Pi || longitude > TwoPi)
        return UtmError::Longitude;
    // From here on the longitude runs from 0 to 360 degrees, which the zone formula and the
    // exceptions below expect.
    if (longitude < 0)
        longitude += TwoPi;

    const double degrees = longitude * DegreesPerRadian;
    const int wholeLatitude = static_cast<int>(latitude * DegreesPerRadian);
    const int wholeLongitude = static_cast<int>(degrees);
    // Longitude 10 gives 32.67 and so zone 32; longitude 200 gives 4.33 and zone 4. Just under 180
    // degrees, rounding may reach 61, which wraps to zone 1.
    int pointZone = static_cast<int>(longitude < Pi ? degrees / 6 + 31 : degrees / 6 - 29);
    if (pointZone > 60)
        pointZone = 1;
    // The widened zone 32 off south-western Norway. Whole degrees are compared, so the band runs
    // from 56 to just under 64 degrees: a point at 60 north, 5 east moves from zone 31 to 32.
    if (wholeLatitude >= 56 && wholeLatitude <= 63) {
        if (wholeLongitude <= 2)
            pointZone = 31;
        else if (wholeLongitude <= 11)
            pointZone = 32;
    }
    // Around Svalbard, from 72 degrees north, zones 32, 34 and 36 are not used. A point at 78
    // north, 10 east goes to zone 33 instead of 32.
    if (wholeLatitude > 71) {
        if (wholeLongitude <= 8)
            pointZone = 31;
        else if (wholeLongitude <= 20)
            pointZone = 33;
        else if (wholeLongitude <= 32)
            pointZone = 35;
        else if (wholeLongitude <= 41)
            pointZone = 37;
    }
    // The override comes last so that it also beats the exceptions. A point far from the forced
    // zone then gets the FarFromMeridian warning.
    if (m_zoneOverride != 0)
        pointZone = m_zoneOverride;

    // Both are written before the set-up and the conversion, so they hold the chosen zone even
    // when one of these fails.
    north = latitude >= 0;
    zone = pointZone;
    if (const int error = SetUtmZone(pointZone, north))
        return error;
    return geodeticToTransverseMercator(latitude, longitude, easting, northing);
}

int GeodeticConverter::utmToGeodetic(int zone, bool north, double easting, double northing, double& latitude,
                                     double& longitude)
{
    int error = 0;
    if (zone < 1 || zone > 60)
        error |= UtmError::Zone;
    // These limits are fixed for UTM and much narrower than the ranges Inverse accepts. The zone's
    // false easting of 500000 lies in their middle.
    if (easting < 100000 || easting > 900000)
        error |= UtmError::Easting;
    if (northing < 0 || northing > 10000000)
        error |= UtmError::Northing;
    if (error)
        return error;

    if (SetUtmZone(zone, north) != 0)
        return UtmError::Northing;
    // Only a range error leaves the outputs unwritten; the far-meridian warning fails the point too.
    const int inverse = transverseMercatorToGeodetic(easting, northing, latitude, longitude);
    if ((inverse & ~TransverseMercatorError::FarFromMeridian) != 0)
        return UtmError::Northing;
    // Latitude and longitude are already written at this point, so a caller has to look at the
    // result before using them.
    if (inverse != 0 || latitude < LowestUtmLatitude || latitude > HighestUtmLatitude)
        error |= UtmError::Northing;
    return error;
}
