#include "steps/geometry/SbCoordinateConversion.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <proj.h>
#include <string>

using testing::HasSubstr;

namespace {

constexpr double Radian = std::numbers::pi / 180;

/// Easting and northing of a latitude and longitude in degrees, by a PROJ definition.
PJ_XY Proj(const std::string& definition, double latitude, double longitude)
{
    PJ* const projection = proj_create(PJ_DEFAULT_CTX, definition.c_str());
    const PJ_XY xy =
        proj_trans(projection, PJ_FWD, proj_coord(longitude * Radian, latitude * Radian, 0, 0)).xy;
    proj_destroy(projection);
    return xy;
}

/// One trace whose CMP, receiver and source hold the same pair.
TestData Pair(double easting, double northing)
{
    TestData data = MakeTraces({std::vector<double>(10, 1)});
    TraceHeaderValues& header = data.Trace().Header;
    header.CmpEasting = header.ReceiverEasting = header.SourceEasting = easting;
    header.CmpNorthing = header.ReceiverNorthing = header.SourceNorthing = northing;
    data.UpdateDescription();
    return data;
}

void ExpectAllPairs(const TraceHeaderValues& header, double easting, double northing, double tolerance)
{
    for (const auto& [east, north] : {std::pair(header.CmpEasting, header.CmpNorthing),
                                      std::pair(header.ReceiverEasting, header.ReceiverNorthing),
                                      std::pair(header.SourceEasting, header.SourceNorthing)}) {
        EXPECT_NEAR(east, easting, tolerance);
        EXPECT_NEAR(north, northing, tolerance);
    }
}

} // namespace

TEST(CoordinateConversion, ProjectsEveryPairToUtmOnTheOutputEllipsoid)
{
    // Longitude in the easting field, latitude in the northing field.
    const TraceHeaderValues equator = RunStep<SbCoordinateConversion>(Pair(3, 0)).Trace().Header;
    ExpectAllPairs(equator, 500000, 0, 1e-6);

    const TraceHeaderValues clarke =
        RunStep<SbCoordinateConversion>(Pair(-73.5, 40.5), {{"OutputReferenceDatum", "Clarke 1866"}})
            .Trace()
            .Header;
    ExpectAllPairs(clarke, 627106.467, 4484124.434, 0.001);
    const PJ_XY proj = Proj("+proj=utm +zone=18 +ellps=clrk66", 40.5, -73.5);
    ExpectAllPairs(clarke, proj.x, proj.y, 1e-4);

    const TraceHeaderValues south = RunStep<SbCoordinateConversion>(Pair(20, -33)).Trace().Header;
    const PJ_XY southern = Proj("+proj=utm +zone=34 +south +ellps=WGS84", -33, 20);
    ExpectAllPairs(south, southern.x, southern.y, 1e-4);
}

TEST(CoordinateConversion, SaysTheUnitAndTakesAScalarThatHoldsIt)
{
    TestData utm = Pair(500000, 0);
    utm.Trace().Header.CoordinateScalar = -100;
    const Settings toDegrees{{"InputCoordinateDefinition", 3},
                             {"OverrideInputCentralMeridian", true},
                             {"InputCentralMeridian", 3},
                             {"OutputCoordinateDefinition", 0}};
    const TraceHeaderValues degrees = RunStep<SbCoordinateConversion>(utm, toDegrees).Trace().Header;
    ExpectAllPairs(degrees, 3, 0, 1e-9);
    EXPECT_EQ(degrees.CoordinateUnits, 3);
    EXPECT_EQ(degrees.CoordinateScalar, -10000);

    const TraceHeaderValues metres = RunStep<SbCoordinateConversion>(Pair(3, 0)).Trace().Header;
    EXPECT_EQ(metres.CoordinateUnits, 1);
    EXPECT_EQ(metres.CoordinateScalar, -100);
}

TEST(CoordinateConversion, TakesBothSidesEllipsoidsMeridiansAndHemispheres)
{
    // UTM zone 34 south on the International ellipsoid, from the input meridian, to transverse Mercator
    // on Clarke 1880 about 20.5 E with its own scale.
    const PJ_XY input = Proj("+proj=utm +zone=34 +south +ellps=intl", -33, 20);
    const Settings settings{{"InputCoordinateDefinition", 3},
                            {"InputReferenceDatum", "International"},
                            {"InputLatOrientation", 1},
                            {"OverrideInputCentralMeridian", true},
                            {"InputCentralMeridian", 21},
                            {"OutputCoordinateDefinition", 1},
                            {"OutputReferenceDatum", "Clarke 1880"},
                            {"OutputLatOrientation", 1},
                            {"OverrideOutputCentralMeridian", true},
                            {"OutputCentralMeridian", 20.5},
                            {"OutputScale_Factor", 0.9999}};
    const TraceHeaderValues header =
        RunStep<SbCoordinateConversion>(Pair(input.x, input.y), settings, 3).Trace().Header;
    const PJ_XY output = Proj("+proj=tmerc +lon_0=20.5 +k=0.9999 +x_0=500000 +y_0=10000000 +a=6378249.145 "
                              "+rf=293.465",
                              -33, 20);
    ExpectAllPairs(header, output.x, output.y, 1e-4);

    // Back to degrees, on the right ellipsoid.
    const Settings back{{"InputCoordinateDefinition", 1}, {"InputReferenceDatum", "Clarke 1880"},
                        {"InputLatOrientation", 1},       {"OverrideInputCentralMeridian", true},
                        {"InputCentralMeridian", 20.5},   {"InputScale_Factor", 0.9999},
                        {"OutputCoordinateDefinition", 0}};
    ExpectAllPairs(RunStep<SbCoordinateConversion>(Pair(output.x, output.y), back).Trace().Header, 20, -33,
                   1e-9);
}

TEST(CoordinateConversion, TheOverriddenOutputMeridianChoosesTheZone)
{
    const Settings settings{{"OverrideOutputCentralMeridian", true}, {"OutputCentralMeridian", 9}};
    const TraceHeaderValues header = RunStep<SbCoordinateConversion>(Pair(6.5, 50), settings).Trace().Header;
    const PJ_XY proj = Proj("+proj=utm +zone=32 +ellps=WGS84", 50, 6.5);
    ExpectAllPairs(header, proj.x, proj.y, 1e-4);
}

TEST(CoordinateConversion, OverriddenDatumValuesDriveTheProjection)
{
    const Settings settings{{"OverrideOutputDatum", true},
                            {"OutputReferenceDatum", "Airy"},
                            {"OutputEquitorial_Radius", 6378388.0},
                            {"OutputInverse_Flattening", 297.0}};
    const TraceHeaderValues header = RunStep<SbCoordinateConversion>(Pair(-3, 55), settings).Trace().Header;
    const PJ_XY proj = Proj("+proj=utm +zone=30 +ellps=intl", 55, -3);
    ExpectAllPairs(header, proj.x, proj.y, 1e-4);
}

TEST(CoordinateConversion, SwitchesLeavePairsAloneAndAPairThatFailsKeepsItsValues)
{
    const TraceHeaderValues header =
        RunStep<SbCoordinateConversion>(Pair(3, 0), {{"ConvertCMPs", false}, {"ConvertSources", false}})
            .Trace()
            .Header;
    EXPECT_EQ(std::pair(header.CmpEasting, header.SourceNorthing), std::pair(3.0, 0.0));
    EXPECT_NEAR(header.ReceiverEasting, 500000, 1e-6);

    const Settings utmInput{{"InputCoordinateDefinition", 3},
                            {"OverrideInputCentralMeridian", true},
                            {"InputCentralMeridian", 3},
                            {"OutputCoordinateDefinition", 0}};
    TestData input = Pair(50, 0);
    input.Trace().Header.CmpEasting = 500000;
    const JobOutput output = RunStep<SbCoordinateConversion>(input, utmInput);
    EXPECT_EQ(std::pair(output.Trace().Header.SourceEasting, output.Trace().Header.SourceNorthing),
              std::pair(50.0, 0.0));
    EXPECT_NEAR(output.Trace().Header.CmpEasting, 3, 1e-12);
    EXPECT_THAT(output.Console, HasSubstr("do not convert"));
}

TEST(CoordinateConversion, RefusesWhatItCannotConvert)
{
    for (const Settings& settings :
         std::vector<Settings>{{{"OutputCoordinateDefinition", 2}},
                               {{"InputCoordinateDefinition", 7}},
                               {{"OutputCoordinateDefinition", 1}},
                               {{"InputCoordinateDefinition", 3}},
                               {{"OverrideOutputDatum", true}, {"OutputInverse_Flattening", 100}}})
        EXPECT_TRUE(TryStep<SbCoordinateConversion>(Pair(3, 0), settings).Failed())
            << settings[0].Name.toStdString();
}

TEST(CoordinateConversion, AnUnknownDatumNameKeepsTheDatum)
{
    SbCoordinateConversion step;
    StepParameterList parameters;
    step.GetParameters(parameters);
    for (StepParameter& parameter : parameters)
        if (parameter.Name == "InputReferenceDatum")
            parameter.Value = "Nowhere 1900";
    ASSERT_TRUE(step.SetParameters(parameters));
    EXPECT_EQ(QString(SbCoordinateConversion::Ellipsoids()[step.InputSide.DatumIndex].Name), "WGS 84");
}

TEST(CoordinateConversionDialog, KeepsOverriddenValuesAndLoadsAPickedDatum)
{
    SbCoordinateConversion step;
    step.OutputSide.OverrideDatum = true;
    step.OutputSide.Datum.EquatorialRadius = 6400000;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("OutputEquitorial_Radius"), "6400000");
                      EXPECT_TRUE(dialog.IsEnabled("OutputEquitorial_Radius"));
                      EXPECT_FALSE(dialog.IsEnabled("InputReferenceDatum"));
                      dialog.Choose("InputCoordinateDefinition", "UTM -Universal Transverse Mercator");
                      dialog.Choose("InputReferenceDatum", "Clarke 1866");
                      EXPECT_EQ(dialog.Text("InputPolar_Radius"), "6356583.800000000");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.OutputSide.Datum.EquatorialRadius, 6400000);
    EXPECT_EQ(step.InputSide.System, SbCoordinateConversion::CoordinateSystem::Utm);
    EXPECT_EQ(QString(SbCoordinateConversion::Ellipsoids()[step.InputSide.DatumIndex].Name), "Clarke 1866");
    EXPECT_EQ(step.InputSide.Datum.PolarRadius, 6356583.8);
    EXPECT_NEAR(step.InputSide.Datum.InverseFlattening, 294.9786982, 1e-9);
}
