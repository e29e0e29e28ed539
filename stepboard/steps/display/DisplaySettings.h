// The settings that every display step shares. Each member bears the name of the flow parameter that
// stores it; a step stores only those that its window needs, and its constructor sets them. A member
// that no constructor sets starts at 0, false or empty.
#pragma once

#include <QImage>
#include <QRectF>
#include <QStringList>

#include <vector>

struct DisplaySettings
{
    /// A range limit that was never given.
    static constexpr float UnsetMinimum = 1e9F;
    static constexpr float UnsetMaximum = -1e9F;
    static bool IsSet(float limit) { return limit != UnsetMinimum && limit != UnsetMaximum; }

    // Identity and output.
    QString Title;
    QString AttributeLabel;
    bool AddDisplayTab = false;
    QString UniqueTabName;
    QString ColorScaleName;
    QString MapFileName;
    QString ImageFileName;
    int DisplayCategory = 0; ///< 1 trace display, 2 map or plot; never stored
    int DisplayKind = 0;     ///< which map or plot; never stored

    // Trace displays.
    int TraceType = 0;
    int AmplitudeType = 0;
    int TracePolarity = 0;
    int TraceOrientation = 0;
    float WindowLength = 0;
    float DisplayGain = 0;
    float TraceExcursion = 0;
    float HorizontalScale = 0;
    float VerticalScale = 0;
    int PrimaryAnnotationIncr = 0;
    int SecondaryAnnotationIncr = 0;
    int TertiaryAnnotationIncr = 0;
    int DisplayIncrement = 0;
    int NearOffsetChannel = 0;
    bool MarkDeadTraces = false;
    bool OnlyDisplayKilledRecords = false;
    bool AlsoDisplayKilledRecords = false;
    bool CaptureImages = false;
    bool SendImageViaFtp = false;
    bool CaptureColorBar = false;
    int CaptureIncrement = 0;
    int CaptureQuality = 0;
    int CaptureFormat = 0;
    int CaptureValue = 10; ///< never stored
    bool PlotSNWindows = false;
    QString SignalWindowFileName;
    QString NoiseWindowFileName;

    // Maps and plots.
    int AttributeHeader = 0;
    int HorizontalAxisKey = 0;
    int VerticalAxisKey = 0;
    int LineKey = 0;
    int LocationKey = 0;
    int EastingKey = 0;
    int NorthingKey = 0;
    int ElevationKey = 0;
    int ItsReferenceSystem = 0; ///< 0 line and location, 1 easting and northing
    int ItsScaleType = 0;       ///< fit view, fit dimensions, fit vertical, fit horizontal
    bool IsExpanding = false;   ///< never stored: follows the scale type
    int VerticalPixels = 0;
    int HorizontalPixels = 0;
    float MapScale = 0;
    int ItsAttributeType = 0; ///< RMS, mean magnitude, median magnitude, largest magnitude
    int ItsAcceptanceType = 0;
    float ItsAcceptanceValue = 0;
    int IsMultiChannel = 0; ///< never stored
    int MapDataOption = 0;  ///< never stored
    float HorizontalMinimum = UnsetMinimum;
    float HorizontalMaximum = UnsetMaximum;
    float VerticalMinimum = UnsetMinimum;
    float VerticalMaximum = UnsetMaximum;
    bool SetHorizontalManually = false;
    bool SetHorizontalFromFile = false;
    bool SetVerticalManually = false;
    bool SetVerticalFromFile = false;
    bool UseSPS = false;
    std::vector<QString> SpsFileNames;
    bool LoadBackgroundImage = false;
    bool UseBackgroundImage = false;
    QRectF ImagePixelRect;
    QRectF ImageGeographicRect;
    QImage BackgroundImage; ///< never stored
    int SNAvgPowHeader = 0;
    int SNAvgRMSHeader = 0;
    int SNAvgAbsHeader = 0;
    bool PlotAverage = false;
    bool PlotMode = false;
    bool PlotMedian = false;
    int NumberOfTracesWindow = 0;
    int SaveNImage = 0;
    int NumberOfHorizontalLocations = 0;
    int NumberOfVerticalLocations = 0;
    bool SetSaveToImage = false;
    bool SetSaveToBaf = false;
    bool SetSaveToNImage = false;
    bool SetNumberOfHorizontalLocations = false;
    bool SetNumberOfVerticalLocations = false;

    /// The trace-header short names by key code, with "Byte position" for 0: what every header combo
    /// lists, so that an index is a key code.
    QStringList HeaderNames;
};
