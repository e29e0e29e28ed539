#include "voklib/segy/SegyKeyWord.h"

#include <algorithm>

namespace {

using Word = SegyKeyWord;
using Key = TraceHeaderKey;
using enum SegyDataType;
using enum WordCoding;
using enum WordAuthority;

// No two words share a byte, nor a word with those that the writer itself fills (the trace number, the
// trace type, the coordinate units, the sample count and the sample interval): a step may write any of
// them beside any other. A layout of the user's own may overlap them, and the writer warns of what is lost.
constexpr SegyKeyWordInfo Table[SegyKeyWordCount] = {
    {Word::FieldFile, Key::FieldFile, {9, Int32}, Plain, Row, "Field File Number"},
    {Word::Channel, Key::Channel, {13, Int32}, Plain, Row, "Channel Number"},
    {Word::Cmp, Key::Cmp, {21, Int32}, Plain, Row, "CMP"},
    {Word::CmpLine, Key::CmpLine, {189, Int32}, Plain, Row, "Inline"},
    {Word::CmpLocation, Key::CmpLocation, {193, Int32}, Plain, Row, "Crossline"},
    {Word::CmpEasting, Key::CmpEasting, {181, Int32}, Coordinate, Row, "CMP Easting"},
    {Word::CmpNorthing, Key::CmpNorthing, {185, Int32}, Coordinate, Row, "CMP Northing"},
    {Word::CmpElevation, Key::CmpElevation, {177, Int32}, Elevation, File, "CMP Elevation"},
    {Word::CmpDatum, Key::CmpDatum, {229, Int32}, Elevation, File, "CMP Datum"},
    {Word::SourceLine, Key::SourceLine, {197, Int32}, Plain, Row, "Source Line"},
    {Word::SourceLocation, Key::SourceLocation, {17, Int32}, Plain, Row, "Source Location"},
    {Word::SourceEasting, Key::SourceEasting, {73, Int32}, Coordinate, Row, "Source Easting"},
    {Word::SourceNorthing, Key::SourceNorthing, {77, Int32}, Coordinate, Row, "Source Northing"},
    {Word::SourceElevation, Key::SourceElevation, {45, Int32}, Elevation, File, "Source Elevation"},
    {Word::SourceDatum, Key::SourceDatum, {57, Int32}, Elevation, File, "Source Datum"},
    {Word::ShotDepth, Key::ShotDepth, {49, Int32}, Elevation, File, "Source Depth"},
    {Word::UpholeTime, Key::UpholeTime, {95, Int16}, Plain, File, "Source UHT"},
    {Word::ReceiverLine, Key::ReceiverLine, {201, Int32}, Plain, Row, "Receiver Line"},
    {Word::ReceiverLocation, Key::ReceiverLocation, {233, Int32}, Plain, Row, "Receiver Location"},
    {Word::ReceiverEasting, Key::ReceiverEasting, {81, Int32}, Coordinate, Row, "Receiver Easting"},
    {Word::ReceiverNorthing, Key::ReceiverNorthing, {85, Int32}, Coordinate, Row, "Receiver Northing"},
    {Word::ReceiverElevation, Key::ReceiverElevation, {41, Int32}, Elevation, File, "Receiver Elevation"},
    {Word::ReceiverDatum, Key::ReceiverDatum, {53, Int32}, Elevation, File, "Receiver Datum"},
    {Word::ReceiverDepth, Key::ReceiverDepth, {65, Int32}, Plain, File},
    {Word::ReceiverComponent, Key::ReceiverComponent, {208, Int8}, Plain, File, "Receiver Component"},
    {Word::ReceiverOrientation, Key::ReceiverOrientation, {175, Int16}, Plain, File, "Receiver Orientation"},
    {Word::Offset, Key::Offset, {37, Int32}, Plain, Row, "Offset"},
    {Word::Azimuth, Key::Azimuth, {225, Int32}, Plain, Row},
    {Word::SourceStatic, Key::SourceStatic, {99, Int16}, Time, File},
    {Word::ReceiverStatic, Key::ReceiverStatic, {101, Int16}, Time, File},
    {Word::StaticTime, Key::StaticTime, {119, Int16}, Time, File},
    {Word::Fold, Key::Fold, {33, Int16}, Plain, File},
    {Word::ElevationScalar, Key::None, {69, Int16}, Plain, File, "Elevation Scalar"},
    {Word::CoordinateScalar, Key::None, {71, Int16}, Plain, File, "Coordinate Scalar"},
    {Word::TimeScalar, Key::None, {215, Int16}, Plain, File, "Time Scalar"},
    {Word::RecordingDelay, Key::None, {109, Int16}, Plain, File},
    {Word::UserDefined1, Key::UserDefined1, {121, IeeeFloat}, FloatBits, File},
    {Word::UserDefined2, Key::UserDefined2, {125, IeeeFloat}, FloatBits, File},
    {Word::UserDefined3, Key::UserDefined3, {129, IeeeFloat}, FloatBits, File},
    {Word::UserDefined4, Key::UserDefined4, {133, IeeeFloat}, FloatBits, File},
    {Word::UserDefined5, Key::UserDefined5, {137, IeeeFloat}, FloatBits, File},
    {Word::UserDefined6, Key::UserDefined6, {141, IeeeFloat}, FloatBits, File},
    {Word::UserDefined7, Key::UserDefined7, {145, IeeeFloat}, FloatBits, File},
    {Word::UserDefined8, Key::UserDefined8, {149, IeeeFloat}, FloatBits, File},
    {Word::UserDefined9, Key::UserDefined9, {153, IeeeFloat}, FloatBits, File},
    {Word::UserDefined10, Key::UserDefined10, {157, IeeeFloat}, FloatBits, File},
    {Word::UserDefined11, Key::UserDefined11, {161, IeeeFloat}, FloatBits, File},
    {Word::UserDefined12, Key::UserDefined12, {165, IeeeFloat}, FloatBits, File},
    {Word::Attribute, Key::Attribute, {237, Int32}, Plain, File},
    {Word::SliceNumber, Key::SliceNumber, {97, Int16}, Plain, Row},
    {Word::GatherIndex, Key::GatherIndex, {221, Int32}, Plain, Row},
    {Word::VspMeasuredDepth, Key::VspMeasuredDepth, {171, Int32}, Plain, File},
    {Word::VspTrueDepth, Key::VspTrueDepth, {209, Int32}, Plain, File},
    {Word::VspOneWayTime, Key::VspOneWayTime, {213, Int16}, Plain, File},
    {Word::VspOneWayTimeGround, Key::VspOneWayTimeGround, {61, Int32}, Plain, File},
    {Word::VspOneWayTimeDatum, Key::VspOneWayTimeDatum, {93, Int16}, Plain, File},
    {Word::VspTwoWayTimeGround, Key::VspTwoWayTimeGround, {105, Int32}, Plain, File},
    {Word::VspTwoWayTimeDatum, Key::VspTwoWayTimeDatum, {113, Int16}, Plain, File},
    {Word::VspAverageVelocity, Key::VspAverageVelocity, {103, Int16}, Plain, File},
    {Word::VspIntervalVelocity, Key::VspIntervalVelocity, {111, Int16}, Plain, File},
    {Word::VspRmsVelocity, Key::VspRmsVelocity, {91, Int16}, Plain, File},
    {Word::MonitorElevation, Key::MonitorElevation, {5, Int32}, Plain, File},
    {Word::WeatheringDepth, Key::WeatheringDepth, {205, Int16}, Plain, File},
    {Word::VspComponent, Key::VspComponent, {169, Int16}, Plain, File},
    {Word::AvaComponent, Key::AvaComponent, {207, Int8}, Plain, File},
    // A tau-p gather's slopes and curvatures are fractions, so the word holds the float itself.
    {Word::RayParameter, Key::RayParameter, {217, IeeeFloat}, Plain, File, "Ray parameter"},
};

static_assert(std::ranges::all_of(Table, [](const auto& row) {
    return static_cast<int>(row.Word) == &row - Table;
}));

} // namespace

QString SegyKeyWordInfo::Name() const
{
    if (Key != TraceHeaderKey::None)
        return TraceHeaderKeyName(Key);
    return NameInFormatFiles ? NameInFormatFiles : "Recording delay";
}

std::span<const SegyKeyWordInfo> SegyKeyWords() { return Table; }
