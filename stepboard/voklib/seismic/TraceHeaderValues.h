// The header of one trace, as a plain value. Code that knows which field it wants names it; a key that
// the user chose goes through Value and SetValue.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"

#include <QByteArray>

inline constexpr int LiveTraceType = 1;
inline constexpr int DeadTraceType = 2;
/// Dead, and by the doing of a processing step.
inline constexpr int KilledTraceType = 34;

/// The SEG-Y codes of the coordinates' unit.
enum class CoordinateUnit { Length = 1, SecondsOfArc = 2, Degrees = 3, DegreesMinutesSeconds = 4 };

struct TraceHeaderValues
{
    qint64 BytePosition = 0; ///< Where the trace starts in its file.
    int TraceNumber = 0;
    int TraceType = 0; ///< The SEG-Y trace identification code; see IsDead.
    int FieldFile = 0;
    int Channel = 0;
    float SampleInterval = 0; ///< In the dataset's unit: milliseconds for time data.
    float StartTime = 0;      ///< The recording delay.

    // A value that a 4-byte integer word of a file carries, as it stands or scaled, is a double, so that
    // every such word comes back as it was. The floats come from 2-byte words, from the bits of a float,
    // or from no word at all.

    double Cmp = 0;
    double CmpLine = 0;
    double CmpLocation = 0;
    double CmpEasting = 0;
    double CmpNorthing = 0;
    double CmpElevation = 0;
    double CmpDatum = 0;

    int SourceLine = 0;
    double SourceLocation = 0;
    double SourceEasting = 0;
    double SourceNorthing = 0;
    double SourceElevation = 0;
    double SourceDatum = 0;
    double ShotDepth = 0;
    float UpholeTime = 0;
    int SourceComponent = 0;

    int ReceiverLine = 0;
    double ReceiverLocation = 0;
    double ReceiverEasting = 0;
    double ReceiverNorthing = 0;
    double ReceiverElevation = 0;
    double ReceiverDatum = 0;
    double ReceiverDepth = 0;
    float ReceiverOrientation = 0;
    int ReceiverComponent = 0;

    int OriginalSourceLine = 0;
    int OriginalSourceLocation = 0;
    int OriginalReceiverLine = 0;
    int OriginalReceiverLocation = 0;

    double Offset = 0;
    double Azimuth = 0;
    float Rotation = 0;
    float RayParameter = 0;
    int Fold = 0;
    int EarlyMuteTime = 0;
    float Gain = 0;
    float StaticTime = 0;
    float SourceStatic = 0;
    float ReceiverStatic = 0;
    double Attribute = 0;
    int StackPanel = 0; ///< The panel of a constant-velocity stack.
    int SliceNumber = 0;
    int GatherIndex = 0;
    int AvaComponent = 0;

    // Times are taken from ground level or from the seismic reference datum.
    double VspMeasuredDepth = 0;
    double VspTrueDepth = 0;
    double VspOneWayTime = 0;
    double VspOneWayTimeGround = 0;
    double VspOneWayTimeDatum = 0;
    double VspTwoWayTimeGround = 0;
    double VspTwoWayTimeDatum = 0;
    double VspAverageVelocity = 0;
    double VspIntervalVelocity = 0;
    double VspRmsVelocity = 0;
    int VspComponent = 0;
    double WeatheringDepth = 0;
    double MonitorElevation = 0;

    float UserDefined1 = 0;
    float UserDefined2 = 0;
    float UserDefined3 = 0;
    float UserDefined4 = 0;
    float UserDefined5 = 0;
    float UserDefined6 = 0;
    float UserDefined7 = 0;
    float UserDefined8 = 0;
    float UserDefined9 = 0;
    float UserDefined10 = 0;
    float UserDefined11 = 0;
    float UserDefined12 = 0;

    // How the values above are stored in a SEG-Y header. In memory they are always true values.
    int CoordinateScalar = 1;
    int ElevationScalar = 1;
    int TimeScalar = -1000;
    /// The unit of the coordinates, by the SEG-Y codes of bytes 89-90; 0 where nothing says it.
    int CoordinateUnits = 0;

    /// The header of the SEG-Y trace that these values were read from, with the standard's words in
    /// big-endian order, where an output is to start its header from it; empty for a header of any other
    /// origin. The bytes go wherever the values go, so that a trace made from another keeps the words that
    /// no value carries.
    QByteArray SourceBytes;

    bool IsDead() const { return (TraceType & DeadTraceType) != 0; }
    /// The code also goes into a user word, since a file keeps only that the trace is dead.
    void Kill()
    {
        TraceType = KilledTraceType;
        UserDefined6 = KilledTraceType;
    }

    /// Exact for every field. 0 for None and for keys that steps cannot reach.
    double Value(TraceHeaderKey key) const;
    /// An integer field drops the fraction. Cmp and CmpLocation each set both fields.
    void SetValue(TraceHeaderKey key, double value);
    /// As SetValue, but an integer field takes the nearest whole number, as its file word does: for a
    /// value computed from others.
    void SetNearest(TraceHeaderKey key, double value);

    /// The one field that the key names, as files and index rows see it: None is the byte position.
    double Field(TraceHeaderKey key) const;
    void SetField(TraceHeaderKey key, double value);

    bool operator==(const TraceHeaderValues&) const = default;
};
