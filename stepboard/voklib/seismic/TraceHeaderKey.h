// The codes by which flows, cards and indexes name a trace's header values, and the one table that gives
// each code its field and its texts.
#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <variant>

struct TraceHeaderValues;

/// Codes come from files, so a key may hold any integer. One that is not listed has no field and no name.
enum class TraceHeaderKey : qint32 {
    None = 0,
    FieldFile = 1,
    Channel = 2,
    Cmp = 3,
    CmpLine = 4,
    CmpLocation = 5,
    SourceLine = 6,
    SourceLocation = 7,
    ReceiverLine = 8,
    ReceiverLocation = 9,
    Offset = 10,
    Azimuth = 11,
    TraceNumber = 12,
    TraceType = 13,
    EarlyMuteTime = 14,
    Gain = 15,
    Fold = 16,
    StaticTime = 17,
    UpholeTime = 18,
    ShotDepth = 19,
    CmpDatum = 20,
    SourceDatum = 21,
    ReceiverDatum = 22,
    CmpEasting = 23,
    CmpNorthing = 24,
    CmpElevation = 25,
    SourceEasting = 26,
    SourceNorthing = 27,
    SourceElevation = 28,
    ReceiverEasting = 29,
    ReceiverNorthing = 30,
    ReceiverElevation = 31,
    ReceiverDepth = 32,
    SourceComponent = 33,
    ReceiverComponent = 34,
    RayParameter = 35,
    Rotation = 36,
    Attribute = 37,
    StackPanel = 38,
    SliceNumber = 39,
    UserDefined1 = 40,
    UserDefined2 = 41,
    UserDefined3 = 42,
    UserDefined4 = 43,
    UserDefined5 = 44,
    UserDefined6 = 45,
    UserDefined7 = 46,
    UserDefined8 = 47,
    UserDefined9 = 48,
    UserDefined10 = 49,
    UserDefined11 = 50,
    UserDefined12 = 51,
    OriginalSourceLine = 52,
    OriginalSourceLocation = 53,
    OriginalReceiverLine = 54,
    OriginalReceiverLocation = 55,
    VspMeasuredDepth = 56,
    VspTrueDepth = 57,
    VspOneWayTime = 58,
    VspOneWayTimeGround = 59,
    VspOneWayTimeDatum = 60,
    VspTwoWayTimeGround = 61,
    VspTwoWayTimeDatum = 62,
    VspAverageVelocity = 63,
    VspIntervalVelocity = 64,
    VspRmsVelocity = 65,
    VspComponent = 66,
    ReceiverOrientation = 67,
    WeatheringDepth = 68,
    MonitorElevation = 69,
    AvaComponent = 70,
    PickTime = 71,
    SourceStatic = 72,
    ReceiverStatic = 73,
    GatherIndex = 74,
};

inline constexpr int TraceHeaderKeyCount = 75;
inline constexpr int UserDefinedKeyCount = 12;

constexpr int KeyCode(TraceHeaderKey key) { return static_cast<int>(key); }
constexpr bool IsKnownKey(TraceHeaderKey key)
{
    return KeyCode(key) >= 0 && KeyCode(key) < TraceHeaderKeyCount;
}

/// `number` counts from 1.
constexpr TraceHeaderKey UserDefinedKey(int number)
{
    return TraceHeaderKey{KeyCode(TraceHeaderKey::UserDefined1) + number - 1};
}

/// As sort keys the two are alike.
constexpr bool IsCmpLocationKey(TraceHeaderKey key)
{
    return key == TraceHeaderKey::Cmp || key == TraceHeaderKey::CmpLocation;
}

/// The four original lines and locations travel with a header, but no step can get or set them by key.
constexpr bool IsOriginalStationKey(TraceHeaderKey key)
{
    return key >= TraceHeaderKey::OriginalSourceLine && key <= TraceHeaderKey::OriginalReceiverLocation;
}

struct TraceHeaderKeyInfo
{
    template <typename Type>
    using Member = Type TraceHeaderValues::*;

    TraceHeaderKey Key;
    std::variant<std::monostate, Member<qint64>, Member<int>, Member<float>, Member<double>> Field;
    const char* Name;
    const char* ShortName;
    const char* Label = nullptr; ///< Only where it differs from the name.

    template <typename Type>
    bool Holds() const
    {
        return std::holds_alternative<Member<Type>>(Field);
    }

    /// Only for a key that holds that type.
    template <typename Type>
    Member<Type> FieldAs() const
    {
        return std::get<Member<Type>>(Field);
    }
};

/// All keys, in the order of their codes.
std::span<const TraceHeaderKeyInfo> TraceHeaderKeys();
const TraceHeaderKeyInfo& KeyInfo(TraceHeaderKey key);

QString TraceHeaderKeyName(TraceHeaderKey key);
/// The wording of the step dialogs.
QString TraceHeaderKeyLabel(TraceHeaderKey key);
/// Indexed by key code.
QStringList TraceHeaderShortNames();
/// The column titles of the trace header table. Not indexed by key code.
QStringList TraceHeaderNameList();
