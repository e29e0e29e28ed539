// Conversions between geodetic coordinates on an ellipsoid (latitude and longitude in radians) and
// transverse Mercator or UTM grid coordinates (easting and northing in the unit of the semi-major axis).
//
// Transverse Mercator uses the classical series in powers of the longitude from the central meridian, to
// the eighth power, with the meridian arc as a series in n = (a - b) / (a + b); the inverse finds the
// footpoint latitude by five Newton steps on the meridian arc. UTM is transverse Mercator with the zone's
// parameters (scale 0.9996, false easting 500000, false northing 10000000 in the south, 6-degree zones),
// with the exceptions of southern Norway and Svalbard.
//
// A converter holds its own parameters, so that each user has one: a UTM conversion leaves the
// transverse Mercator parameters at those of its zone.
#pragma once

#include <optional>
#include <utility>

/// Result bits of the transverse Mercator operations; 0 is success.
namespace TransverseMercatorError {
inline constexpr int Latitude = 0x0001;
inline constexpr int Longitude = 0x0002;
inline constexpr int Easting = 0x0004;
inline constexpr int Northing = 0x0008;
inline constexpr int OriginLatitude = 0x0010;
inline constexpr int CentralMeridian = 0x0020;
inline constexpr int SemiMajorAxis = 0x0040;
inline constexpr int InverseFlattening = 0x0080;
inline constexpr int ScaleFactor = 0x0100;
/// More than 9 degrees from the central meridian; the results are delivered all the same.
inline constexpr int FarFromMeridian = 0x0200;
} // namespace TransverseMercatorError

/// Result bits of the UTM operations; 0 is success.
namespace UtmError {
inline constexpr int Longitude = 0x0002;
inline constexpr int Easting = 0x0004;
/// Also: the inverse projection failed, or the latitude lies outside -80.5 to 84.5 degrees.
inline constexpr int Northing = 0x0008;
inline constexpr int Zone = 0x0010;
inline constexpr int ZoneOverride = 0x0040;
inline constexpr int SemiMajorAxis = 0x0080;
inline constexpr int InverseFlattening = 0x0100;
} // namespace UtmError

class GeodeticConverter
{
public:
    /// Checks the parameters first; with any bit set nothing changes. Angles in radians.
    int setTransverseMercatorParameters(double semiMajorAxis, double flattening, double originLatitude,
                                        double centralMeridian, double falseEasting, double falseNorthing,
                                        double scaleFactor);
    void getTransverseMercatorParameters(double& semiMajorAxis, double& flattening, double& originLatitude,
                                         double& centralMeridian, double& falseEasting, double& falseNorthing,
                                         double& scaleFactor) const;
    /// Nothing is written on an error; the warning of a far meridian comes with results.
    int geodeticToTransverseMercator(double latitude, double longitude, double& easting,
                                     double& northing) const;
    int transverseMercatorToGeodetic(double easting, double northing, double& latitude,
                                     double& longitude) const;

    /// The ellipsoid of the UTM operations, and a zone that replaces the one a point lies in (0: none).
    int setUtmParameters(double semiMajorAxis, double flattening, int zoneOverride);
    /// `north` is true for a latitude of 0 or more. The result includes the projection's bits.
    int geodeticToUtm(double latitude, double longitude, int& zone, bool& north, double& easting,
                      double& northing);
    int utmToGeodetic(int zone, bool north, double easting, double northing, double& latitude,
                      double& longitude);

    /// Degrees east of Greenwich.
    static double UtmCentralMeridian(int zone);

private:
    struct Projection
    {
        double SemiMajorAxis = 6378137.0;
        double Flattening = 1 / 298.257223563;
        double OriginLatitude = 0;
        double CentralMeridian = 0;
        double FalseEasting = 0;
        double FalseNorthing = 0;
        double ScaleFactor = 1;
        double EccentricitySquared = 0.00669437999014138;
        double SecondEccentricitySquared = 0.0067394967565869;
        double Arc[5] = {6367449.1458008, 16038.508696861, 16.832613334334, 0.021984404273757,
                         3.1148371319283e-05};
        double EastingRange = 40000000.0;
        double NorthingRange = 40000000.0;

        double MeridianArc(double latitude) const;
        /// Radius of curvature in the meridian.
        double MeridianRadius(double latitude) const;
    };

    static int Forward(const Projection& projection, double latitude, double longitude, double& easting,
                       double& northing);
    static int Inverse(const Projection& projection, double easting, double northing, double& latitude,
                       double& longitude);
    int SetUtmZone(int zone, bool north);

    Projection m_projection;
    double m_utmSemiMajorAxis = 6378137.0;
    double m_utmFlattening = 1 / 298.257223563;
    int m_zoneOverride = 0;
    /// The zone and hemisphere that the transverse Mercator parameters are set to, if any.
    std::optional<std::pair<int, bool>> m_utmZone;
};
