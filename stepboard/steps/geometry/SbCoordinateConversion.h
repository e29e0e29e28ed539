// Rewrites the CMP, receiver and source coordinates of every trace from one map system into another:
// latitude and longitude, transverse Mercator or UTM, each side on an ellipsoid of its own from a table or
// entered by the user. There is no datum shift: a point keeps its latitude and longitude. The samples pass
// unchanged.
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/kernels/GeodeticConverter.h"

#include <span>

class SbCoordinateConversion : public SbProcessingStep
{
public:
    static const StepInfo Info;

    enum class CoordinateSystem { Geographic = 0, TransverseMercator = 1, PolarStereographic = 2, Utm = 3 };

    /// Equatorial and polar radius in metres.
    struct Ellipsoid
    {
        const char* Name;
        const char* Code;
        double EquatorialRadius;
        double PolarRadius;
        double InverseFlattening;
    };
    static std::span<const Ellipsoid> Ellipsoids();
    static int DatumIndexOf(const QString& name);

    /// What the table gives for an ellipsoid, or the user instead.
    struct DatumValues
    {
        double EquatorialRadius = 0;
        double PolarRadius = 0;
        double MeanRadius = 0;
        double Flattening = 0;
        double InverseFlattening = 0;
        double ScaleFactor = 0;
        double Eccentricity = 0;

        static DatumValues Of(const Ellipsoid& ellipsoid);
    };

    /// One side of the conversion: the system that the headers hold, and its ellipsoid.
    struct Side
    {
        CoordinateSystem System = CoordinateSystem::Geographic;
        int DatumIndex = 0;
        int LongOrientation = 0; ///< 0 west, 1 east; kept, as the headers hold signed degrees.
        int LatOrientation = 0;  ///< 0 northern, 1 southern hemisphere.
        bool OverrideDatum = false;
        bool OverrideCentralMeridian = false;
        double CentralMeridian = 0; ///< Degrees east.
        DatumValues Datum;

        /// Loads the table's row.
        void ChooseDatum(int index);
    };

    Side InputSide;
    Side OutputSide;
    bool ConvertSources = true;
    bool ConvertReceivers = true;
    bool ConvertCMPs = true;

    SbCoordinateConversion();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void DescribeSide(ParameterTable& table, const QString& prefix, Side& side);
    bool CheckSide(const QString& prefix, const Side& side);
    bool SetUp(const Side& side, GeodeticConverter& converter);
    /// Latitude and longitude in radians; false when the point does not convert.
    bool ToGeodetic(double easting, double northing, double& latitude, double& longitude);
    bool FromGeodetic(double latitude, double longitude, double& easting, double& northing);
    void ConvertPair(double& easting, double& northing);
    void SetUnit(TraceHeaderValues& header);

    GeodeticConverter m_input;
    GeodeticConverter m_output;
    int m_inputZone = 0;
};
