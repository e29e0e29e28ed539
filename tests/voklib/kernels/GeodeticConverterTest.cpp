// The projections against the PROJ library's, which uses other series (to far higher order) for the same
// mappings, and against published points.
#include "voklib/kernels/GeodeticConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <proj.h>
#include <string>

namespace {

constexpr double Radian = std::numbers::pi / 180;

struct Ellipsoid
{
    const char* Name;
    double SemiMajorAxis;
    double InverseFlattening;
};

constexpr Ellipsoid Wgs84{"WGS 84", 6378137.0, 298.257223563};
constexpr Ellipsoid Clarke1866{"Clarke 1866", 6378206.4, 294.9786982};
constexpr Ellipsoid International{"International", 6378388.0, 297.0};

/// PROJ's UTM of one zone on one ellipsoid.
class ProjUtm
{
public:
    ProjUtm(const Ellipsoid& ellipsoid, int zone, bool north)
    {
        const std::string definition = "+proj=utm +zone=" + std::to_string(zone) + (north ? "" : " +south") +
                                       " +a=" + std::to_string(ellipsoid.SemiMajorAxis) +
                                       " +rf=" + std::to_string(ellipsoid.InverseFlattening);
        m_projection.reset(proj_create(PJ_DEFAULT_CTX, definition.c_str()));
    }

    /// Easting and northing of a latitude and longitude in degrees.
    PJ_XY Forward(double latitude, double longitude) const
    {
        return proj_trans(m_projection.get(), PJ_FWD, proj_coord(longitude * Radian, latitude * Radian, 0, 0))
            .xy;
    }

private:
    struct Destroy
    {
        void operator()(PJ* projection) const { proj_destroy(projection); }
    };
    std::unique_ptr<PJ, Destroy> m_projection;
};

GeodeticConverter On(const Ellipsoid& ellipsoid, int zoneOverride = 0)
{
    GeodeticConverter converter;
    EXPECT_EQ(
        converter.setUtmParameters(ellipsoid.SemiMajorAxis, 1 / ellipsoid.InverseFlattening, zoneOverride),
        0);
    return converter;
}

struct Utm
{
    int Result = -1;
    int Zone = 0;
    bool North = false;
    double Easting = 0;
    double Northing = 0;
};

Utm ToUtm(GeodeticConverter& converter, double latitude, double longitude)
{
    Utm utm;
    utm.Result = converter.geodeticToUtm(latitude * Radian, longitude * Radian, utm.Zone, utm.North,
                                         utm.Easting, utm.Northing);
    return utm;
}

} // namespace

TEST(GeodeticConverter, GivesPublishedUtmCoordinates)
{
    struct Case
    {
        Ellipsoid On;
        int Override;
        double Latitude, Longitude;
        int Zone;
        double Easting, Northing;
    };
    // 45 N on the meridian is 0.9996 of the meridian arc.
    for (const Case& test : {Case{Wgs84, 0, 45, 9, 32, 500000.000, 4982950.400},
                             Case{Wgs84, 0, 45, 10, 32, 578815.303, 4983436.768},
                             Case{Clarke1866, 0, 40.5, -73.5, 18, 627106.467, 4484124.434},
                             Case{Wgs84, 0, 0, 3, 31, 500000, 0}, Case{Wgs84, 31, 0, 6, 31, 833978.557, 0}}) {
        GeodeticConverter converter = On(test.On, test.Override);
        const Utm utm = ToUtm(converter, test.Latitude, test.Longitude);
        EXPECT_EQ(utm.Result, 0);
        EXPECT_EQ(utm.Zone, test.Zone);
        EXPECT_TRUE(utm.North);
        EXPECT_NEAR(utm.Easting, test.Easting, 0.0005) << test.Latitude << " " << test.Longitude;
        EXPECT_NEAR(utm.Northing, test.Northing, 0.0005) << test.Latitude << " " << test.Longitude;

        double latitude = 0, longitude = 0;
        EXPECT_EQ(
            converter.utmToGeodetic(utm.Zone, utm.North, utm.Easting, utm.Northing, latitude, longitude), 0);
        EXPECT_NEAR(latitude / Radian, test.Latitude, 1e-9);
        EXPECT_NEAR(longitude / Radian, test.Longitude, 1e-9);
    }
}

TEST(GeodeticConverter, PicksTheZonesOfNorwayAndSvalbard)
{
    GeodeticConverter converter;
    struct Case
    {
        double Latitude, Longitude;
        int Zone;
    };
    for (const Case& test :
         {Case{60, 3.5, 32}, Case{60, 2.5, 31}, Case{55.9, 3.5, 31}, Case{75, 10, 33}, Case{75, 8.9, 31},
          Case{80, 21.5, 35}, Case{80, 40, 37}, Case{-10, 3.5, 31}, Case{10, -177, 1}, Case{10, 179.9, 60}}) {
        const Utm utm = ToUtm(converter, test.Latitude, test.Longitude);
        EXPECT_EQ(utm.Zone, test.Zone) << test.Latitude << " " << test.Longitude;
        EXPECT_EQ(utm.North, test.Latitude >= 0);
    }
    // 0.9996 of the meridian arc of 10 degrees, south of the false northing.
    const Utm south = ToUtm(converter, -10, 3);
    EXPECT_NEAR(south.Northing, 10000000 - 0.9996 * 1105854.83, 0.01);
}

// Every point of 80.5 S to 84.5 N in the zone that the converter picks, on three ellipsoids.
TEST(GeodeticConverter, AgreesWithProjOverEveryZone)
{
    for (const Ellipsoid& ellipsoid : {Wgs84, Clarke1866, International}) {
        GeodeticConverter converter = On(ellipsoid);
        std::map<std::pair<int, bool>, std::unique_ptr<ProjUtm>> zones;
        double worstForward = 0, worstInverse = 0;
        for (double latitude = -80.45; latitude <= 84.5; latitude += 0.7) {
            for (double longitude = -180; longitude < 180; longitude += 0.37) {
                const Utm utm = ToUtm(converter, latitude, longitude);
                ASSERT_EQ(utm.Result, 0) << latitude << " " << longitude << " " << utm.Zone;
                auto& zone = zones[{utm.Zone, utm.North}];
                if (!zone)
                    zone = std::make_unique<ProjUtm>(ellipsoid, utm.Zone, utm.North);
                const PJ_XY proj = zone->Forward(latitude, longitude);
                worstForward =
                    std::max({worstForward, std::abs(utm.Easting - proj.x), std::abs(utm.Northing - proj.y)});

                double back = 0, backLongitude = 0;
                ASSERT_EQ(converter.utmToGeodetic(utm.Zone, utm.North, utm.Easting, utm.Northing, back,
                                                  backLongitude),
                          0)
                    << latitude << " " << longitude;
                const double turn = std::remainder(backLongitude / Radian - longitude, 360.0);
                const double miss = std::max(std::abs(back / Radian - latitude), std::abs(turn));
                worstInverse = std::max(worstInverse, miss);
            }
        }
        EXPECT_LT(worstForward, 1e-4) << ellipsoid.Name;
        EXPECT_LT(worstInverse, 1e-9) << ellipsoid.Name;
    }
}

TEST(GeodeticConverter, AgreesWithProjToAMillimetreSixDegreesFromTheMeridian)
{
    GeodeticConverter converter = On(Wgs84, 32);
    const ProjUtm proj(Wgs84, 32, true);
    double worst = 0;
    for (double latitude = 0; latitude <= 84; latitude += 1.5) {
        for (double longitude = 3; longitude <= 15; longitude += 0.25) {
            const Utm utm = ToUtm(converter, latitude, longitude);
            const PJ_XY expected = proj.Forward(latitude, longitude);
            worst =
                std::max({worst, std::abs(utm.Easting - expected.x), std::abs(utm.Northing - expected.y)});
        }
    }
    EXPECT_LT(worst, 1e-3);
}

TEST(GeodeticConverter, InvertsTransverseMercatorWithItsOwnParameters)
{
    GeodeticConverter converter;
    ASSERT_EQ(converter.setTransverseMercatorParameters(6378137, 1 / 298.257223563, 0.5, 0.2, 100000, 200000,
                                                        0.9999),
              0);
    double easting = 0, northing = 0, latitude = 0, longitude = 0;
    ASSERT_EQ(converter.geodeticToTransverseMercator(0.6, 0.23, easting, northing), 0);
    ASSERT_EQ(converter.transverseMercatorToGeodetic(easting, northing, latitude, longitude), 0);
    EXPECT_NEAR(latitude, 0.6, 1e-12);
    EXPECT_NEAR(longitude, 0.23, 1e-12);

    // On the central meridian the latitude is the footpoint's.
    ASSERT_EQ(converter.transverseMercatorToGeodetic(100000, northing, latitude, longitude), 0);
    EXPECT_NEAR(longitude, 0.2, 1e-15);
}

TEST(GeodeticConverter, ReportsWhatItRefuses)
{
    GeodeticConverter converter;
    EXPECT_EQ(converter.setUtmParameters(6378137, 1 / 200.0, 0), UtmError::InverseFlattening);
    EXPECT_EQ(converter.setUtmParameters(6378137, 1 / 298.257223563, 61), UtmError::ZoneOverride);
    EXPECT_EQ(converter.setUtmParameters(-1, 1 / 298.257223563, -1),
              UtmError::SemiMajorAxis | UtmError::ZoneOverride);
    EXPECT_EQ(converter.setTransverseMercatorParameters(6378137, 1 / 298.3, 0, 0, 0, 0, 5),
              TransverseMercatorError::ScaleFactor);

    // Ten degrees from the meridian: delivered, with the warning.
    ASSERT_EQ(converter.setUtmParameters(6378137, 1 / 298.257223563, 31), 0);
    const Utm far = ToUtm(converter, 10, 13);
    EXPECT_EQ(far.Result, TransverseMercatorError::FarFromMeridian);
    EXPECT_GT(far.Easting, 1500000);
    // A point that the zone cannot project: the projection's bits, and nothing written.
    const Utm refused = ToUtm(converter, 10, 100);
    EXPECT_EQ(refused.Result, TransverseMercatorError::Longitude);
    EXPECT_EQ(refused.Easting, 0);

    double latitude = 0, longitude = 0;
    EXPECT_EQ(converter.utmToGeodetic(0, true, 500000, 0, latitude, longitude), UtmError::Zone);
    EXPECT_EQ(converter.utmToGeodetic(31, true, 50000, -1, latitude, longitude),
              UtmError::Easting | UtmError::Northing);
    EXPECT_EQ(converter.utmToGeodetic(31, true, 500000, 9900000, latitude, longitude), UtmError::Northing);
}
