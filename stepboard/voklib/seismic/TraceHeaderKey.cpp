/*
 * Maps each trace header code to a header field and to its display texts through one constant
 * table. The row number is the code, so a lookup is a range check and an array access, and a
 * static assertion holds the rows to that order. Codes outside the table share one fallback row,
 * which spares callers a null check. Names, labels and short names are read from the rows, whereas
 * the column titles at the end are a separate list with its own order that has to be maintained by
 * hand.
 */
#include "voklib/seismic/TraceHeaderKey.h"

#include "voklib/seismic/TraceHeaderValues.h"

#include <algorithm>

namespace {

using Key = TraceHeaderKey;
using Header = TraceHeaderValues;

// Each row gives the key, the header member, the name, the short name and, where needed, a label.
// The member's declared type picks the variant's alternative, so Holds and FieldAs follow the type
// in TraceHeaderValues without a second entry here; a member of a type outside the variant does
// not compile. None is tied to the byte position, so code 0 does have a field. PickTime has a row
// but an empty variant: it is a known key with a short name and no place in the header, and
// FieldAs throws for it.
constexpr TraceHeaderKeyInfo Table[TraceHeaderKeyCount] = {
    {Key::None, &Header::BytePosition, "None", "None"},
    {Key::FieldFile, &Header::FieldFile, "Field file", "Field file", "Field file number"},
    {Key::Channel, &Header::Channel, "Channel", "Channel", "Channel number"},
    {Key::Cmp, &Header::Cmp, "CMP", "CMP", "CMP location"},
    {Key::CmpLine, &Header::CmpLine, "CMP line", "CMP line"},
    {Key::CmpLocation, &Header::CmpLocation, "CMP location", "CMP location"},
    {Key::SourceLine, &Header::SourceLine, "Source line", "Source line"},
    {Key::SourceLocation, &Header::SourceLocation, "Source location", "Source location"},
    {Key::ReceiverLine, &Header::ReceiverLine, "Receiver line", "Receiver line"},
    {Key::ReceiverLocation, &Header::ReceiverLocation, "Receiver Location", "Receiver location",
     "Receiver location"},
    {Key::Offset, &Header::Offset, "Offset", "Offset"},
    {Key::Azimuth, &Header::Azimuth, "Azimuth", "Azimuth"},
    {Key::TraceNumber, &Header::TraceNumber, "Trace number", "Trace index", "Trace index"},
    {Key::TraceType, &Header::TraceType, "Trace type", "Trace type"},
    {Key::EarlyMuteTime, &Header::EarlyMuteTime, "Early mute time", "Early mute"},
    {Key::Gain, &Header::Gain, "Gain", "Gain"},
    {Key::Fold, &Header::Fold, "Fold", "Fold"},
    {Key::StaticTime, &Header::StaticTime, "Static time", "Total static"},
    {Key::UpholeTime, &Header::UpholeTime, "Uphole time", "Uphole time"},
    {Key::ShotDepth, &Header::ShotDepth, "Shot depth", "Shot depth", "Source depth"},
    {Key::CmpDatum, &Header::CmpDatum, "CMP datum elevation", "CMP datum"},
    {Key::SourceDatum, &Header::SourceDatum, "Source datum elevation", "Source datum"},
    {Key::ReceiverDatum, &Header::ReceiverDatum, "Receiver datum elevation", "Receiver datum"},
    {Key::CmpEasting, &Header::CmpEasting, "CMP easting", "CMP easting"},
    {Key::CmpNorthing, &Header::CmpNorthing, "CMP northing", "CMP northing"},
    {Key::CmpElevation, &Header::CmpElevation, "CMP elevation", "CMP elevation"},
    {Key::SourceEasting, &Header::SourceEasting, "Source easting", "Source easting"},
    {Key::SourceNorthing, &Header::SourceNorthing, "Source northing", "Source northing"},
    {Key::SourceElevation, &Header::SourceElevation, "Source elevation", "Source elevation"},
    {Key::ReceiverEasting, &Header::ReceiverEasting, "Receiver easting", "Receiver easting"},
    {Key::ReceiverNorthing, &Header::ReceiverNorthing, "Receiver northing", "Receiver northing"},
    {Key::ReceiverElevation, &Header::ReceiverElevation, "Receiver elevation", "Receiver elevation"},
    {Key::ReceiverDepth, &Header::ReceiverDepth, "Receiver depth", "Receiver depth"},
    {Key::SourceComponent, &Header::SourceComponent, "Source component", "Source comp"},
    {Key::ReceiverComponent, &Header::ReceiverComponent, "Receiver component", "Receiver comp"},
    {Key::RayParameter, &Header::RayParameter, "Ray parameter", "Ray parameter"},
    {Key::Rotation, &Header::Rotation, "Rotation", "Rotation"},
    {Key::Attribute, &Header::Attribute, "Attribute", "Attribute"},
    {Key::StackPanel, &Header::StackPanel, "Const. Stack Panel", "Const. Stack Panel"},
    {Key::SliceNumber, &Header::SliceNumber, "Slice number", "Slice number"},
    {Key::UserDefined1, &Header::UserDefined1, "User defined 1", "User defined 1"},
    {Key::UserDefined2, &Header::UserDefined2, "User defined 2", "User defined 2"},
    {Key::UserDefined3, &Header::UserDefined3, "User defined 3", "User defined 3"},
    {Key::UserDefined4, &Header::UserDefined4, "User defined 4", "User defined 4"},
    {Key::UserDefined5, &Header::UserDefined5, "User defined 5", "User defined 5"},
    {Key::UserDefined6, &Header::UserDefined6, "User defined 6", "User defined 6"},
    {Key::UserDefined7, &Header::UserDefined7, "User defined 7", "User defined 7"},
    {Key::UserDefined8, &Header::UserDefined8, "User defined 8", "User defined 8"},
    {Key::UserDefined9, &Header::UserDefined9, "User defined 9", "User defined 9"},
    {Key::UserDefined10, &Header::UserDefined10, "User defined 10", "User defined 10"},
    {Key::UserDefined11, &Header::UserDefined11, "User defined 11", "User defined 11"},
    {Key::UserDefined12, &Header::UserDefined12, "User defined 12", "User defined 12"},
    {Key::OriginalSourceLine, &Header::OriginalSourceLine, "", "Orig Tx line"},
    {Key::OriginalSourceLocation, &Header::OriginalSourceLocation, "", "Orig Tx loc"},
    {Key::OriginalReceiverLine, &Header::OriginalReceiverLine, "", "Orig Rx line"},
    {Key::OriginalReceiverLocation, &Header::OriginalReceiverLocation, "", "Orig Rx loc"},
    {Key::VspMeasuredDepth, &Header::VspMeasuredDepth, "VSP measured depth", "VSP measured depth"},
    {Key::VspTrueDepth, &Header::VspTrueDepth, "VSP true depth", "VSP true depth"},
    {Key::VspOneWayTime, &Header::VspOneWayTime, "VSP one-way time", "VSP OWT"},
    {Key::VspOneWayTimeGround, &Header::VspOneWayTimeGround, "VSP one-way time - Ground Level", "VSP OWT GL"},
    {Key::VspOneWayTimeDatum, &Header::VspOneWayTimeDatum, "VSP one-way time - Seismic Reference Datum",
     "VSP OWT SRD"},
    {Key::VspTwoWayTimeGround, &Header::VspTwoWayTimeGround, "VSP two-way time - Ground Level", "VSP TWT GL"},
    {Key::VspTwoWayTimeDatum, &Header::VspTwoWayTimeDatum, "VSP two-way time - Seismic Reference Datum",
     "VSP TWT SRD"},
    {Key::VspAverageVelocity, &Header::VspAverageVelocity, "VSP average velocity", "VSP Vave"},
    {Key::VspIntervalVelocity, &Header::VspIntervalVelocity, "VSP interval velocity", "VSP Vint"},
    {Key::VspRmsVelocity, &Header::VspRmsVelocity, "VSP RMS velocity", "VSP Vrms"},
    {Key::VspComponent, &Header::VspComponent, "VSP component", "VSP component"},
    {Key::ReceiverOrientation, &Header::ReceiverOrientation, "Receiver orientation angle",
     "Receiver orientation"},
    {Key::WeatheringDepth, &Header::WeatheringDepth, "Weathering depth", "Weathering depth",
     "Weathering cepth"},
    {Key::MonitorElevation, &Header::MonitorElevation, "Monitor elevation", "Monitor elev"},
    {Key::AvaComponent, &Header::AvaComponent, "AVA component", "AVA comp"},
    {Key::PickTime, {}, "", "Pick time"},
    {Key::SourceStatic, &Header::SourceStatic, "Source static time", "Source static"},
    {Key::ReceiverStatic, &Header::ReceiverStatic, "Receiver static time", "Receiver static"},
    {Key::GatherIndex, &Header::GatherIndex, "Gather index", "Gather index"},
};

// KeyInfo indexes by code, so a row out of place would silently return another key's field. The
// lambda must take the row by reference, since the row's address minus the table's start is its
// index. A forgotten row is caught too: the array has a fixed size, so the last element would be
// zero-filled with Key::None, whose code 0 is not 74. A new key therefore needs its enumerator, a
// larger TraceHeaderKeyCount and a row at the matching position.
static_assert(std::ranges::all_of(Table, [](const auto& row) { return KeyCode(row.Key) == &row - Table; }));

// Its key is None, like that of row 0, but it has no field, whereas row 0 has the byte position.
// Callers that must tell an unlisted code from None have to test the code with IsKnownKey, not the
// returned Key.
constexpr TraceHeaderKeyInfo UnknownKey{Key::None, {}, "", ""};

} // namespace

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const TraceHeaderKeyInfo> TraceHeaderKeys() { return Table; }

const TraceHeaderKeyInfo& KeyInfo(TraceHeaderKey key)
{
    // Code 74 gives the GatherIndex row; 75 and -1 give UnknownKey. Both live in static storage,
    // so the reference may be kept.
    return IsKnownKey(key) ? Table[KeyCode(key)] : UnknownKey;
}

QString TraceHeaderKeyName(TraceHeaderKey key) { return KeyInfo(key).Name; }

QString TraceHeaderKeyLabel(TraceHeaderKey key)
{
    const TraceHeaderKeyInfo& info = KeyInfo(key);
    // A row without a label leaves the pointer null and falls back to its name: TraceNumber gives
    // "Trace index", Azimuth gives "Azimuth".
    return info.Label ? info.Label : info.Name;
}

QStringList TraceHeaderShortNames()
{
    QStringList names;
    // Rows are taken without exception, PickTime and the original stations included, because
    // leaving one out would shift the later names away from their codes. Index 12 is "Trace
    // index", the short name of TraceNumber. Callers must check a code from a file before using it
    // as an index.
    for (const TraceHeaderKeyInfo& info : Table)
        names << info.ShortName;
    return names;
}

// A title's position is its column, so inserting or moving one shifts the columns after it.
// Positions differ from key codes: "CMP" is at index 10 but has code 3, and northings stand before
// eastings, the reverse of the codes. Some titles, such as "Sample interval" and "Number of
// samples", have no key at all, and PickTime has no title. "Field file" occurs twice, at indexes 1
// and 5, so a search by text finds only the first.
QStringList TraceHeaderNameList()
{
    // clang-format off
    return {
        "Byte position", "Field file", "Trace number", "Sequence number", "Trace type", "Field file",
        "Channel", "Sample interval", "Number of samples", "Start time", "CMP", "CMP line", "CMP location",
        "Receiver line", "Receiver location", "Source line", "Source location", "Early mute (ms)", "Gain",
        "Fold ", "Offset", "Src static (sec)", "Rcv static (sec)", "Total static (sec)", "Uphole time",
        "Shot depth", "CMP datum elev", "Receiver datum elev", "Source datum elev", "CMP northing",
        "CMP easting", "CMP elevation", "Receiver northing", "Receiver easting", "Receiver elevation",
        "Receiver depth", "Source northing", "Source easting", "Source elevation", "Attribute",
        "Const. Stack Panel", "Slice number", "Azimuth", "Rotation", "Ray parameter", "Source comp",
        "Receiver comp", "Gather index", "Orig src line", "Orig src loc", "Orig rcv line", "Orig rcv loc",
        "VSP measured depth", "VSP true depth", "VSP OWT", "VSP OWT GL", "VSP TWT GL", "VSP OWT SRD",
        "VSP TWT SRD", "VSP Vave", "VSP Vint", "VSP Vrms", "VSP comp", "Receiver orientation",
        "Weathering depth", "Monitor elev", "AVA comp", "User defined 1", "User defined 2",
        "User defined 3", "User defined 4", "User defined 5", "User defined 6", "User defined 7",
        "User defined 8", "User defined 9", "User defined 10", "User defined 11", "User defined 12",
    };
    // clang-format on
}
