/*
 * Holds the constant table that ties each trace header word to its controls in the analyser, its
 * controls in the format viewer and its place in a saved format, along with the names of the data
 * types. Readers walk the rows and skip those whose stem is null for their page or whose Word is
 * empty. Row order sets the order of the page rows; Saved.Place is independent of it, with places
 * 1 to 29 used once each, so a row can move without changing its place. DataTypeNames() and
 * DataTypeCode() turn a type into its name and back by list index.
 */
#include "tools/segy/HeaderWordTable.h"

namespace {

using enum SegyKeyWord;
using enum RangeStyle;
using enum WordKind;

// clang-format off
constexpr HeaderWordRow Rows[] = {
    {FieldFile,           {"FFID", "Field file number", "Field file", Integer, Whole},
                          {"FFID", "Field file number", "HasFFID", "Field file"}, {1, "FFID"}},
    {Channel,             {"Channel", "Channel number", "Channel", Integer, Whole},
                          {"Channel", "Channel number", "HasChannel", "Channel"}, {2, "Channel"}},
    {Cmp,                 {"CMP", "CMP", "CMP location", Integer, Whole},
                          {"CMP", " CMP", "HasCmp", "CMP"}, {3, "CMP"}},
    {CmpLine,             {"Inline", "Inline", "Inline", Integer, Whole},
                          {"Inline", "Inline", "HasInline", "CMP line"}, {4, "Inline"}},
    {CmpLocation,         {"Crossline", "Crossline", "Crossline", Integer, Whole},
                          {"Crossline", "Crossline", "HasCrossline", "CMP location"}, {5, "X-line"}},
    {Offset,              {"Offset", "Offset", "Offset", FloatingPoint, Whole},
                          {"Offset", "Offset", "HasOffset", "Offset"}, {6, "Offset"}},
    {CmpEasting,          {"CMP_Easting", "CMP easting", "CMP easting", FloatingPoint, Tenths},
                          {"CMP_Easting", "CMP easting", "HasCmpEasting", "CMP easting"}, {7, "CMP Easting"}},
    {CmpNorthing,         {"CMP_Northing", "CMP  northing", "CMP northing", FloatingPoint, Tenths},
                          {"CMP_Northing", "CMP northing", "HasCmpNorthing", "CMP northing"}, {8, "CMP Northing"}},
    {CmpElevation,        {"CMP_Elevation", "CMP  elevation", "CMP elevation", FloatingPoint, Tenths},
                          {"CMP_Elevation", "CMP elevation", "HasCmpElevation", "CMP elevation"}, {9, "CMP Elevation"}},
    {CmpDatum,            {"CMP_Datum", "CMP  datum"},
                          {}, {29, "CMP Datum"}},
    {SourceLine,          {"Source_Line", "Source line", "Source line", Integer, Whole},
                          {"Source_Line", "Source line", "HasSourceLine", "Source line"}, {10, "Src Line"}},
    {SourceLocation,      {"Source_Location", "Source location", "Source location", Integer, Whole},
                          {"Source_Location", "Source location", "HasSourceLocation", "Source location"}, {11, "Src Location"}},
    {SourceEasting,       {"Source_Easting", "Source easting", "Source easting", FloatingPoint, Tenths},
                          {"Source_Easting", "Source easting", "HasSourceEasting", "Source easting"}, {12, "Src Easting"}},
    {SourceNorthing,      {"Source_Northing", "Source northing", "Source northing", FloatingPoint, Tenths},
                          {"Source_Northing", "Source northing", "HasSourceNorthing", "Source northing"}, {13, "Src Northing"}},
    {SourceElevation,     {"Source_Elevation", "Source elevation", "Source elevation", FloatingPoint, Tenths},
                          {"Source_Elevation", "Source elevation", "HasSourceElevation", "Source elevation"}, {14, "Src Elev"}},
    {SourceDatum,         {"Source_Datum", "Source datum", "Source datum", FloatingPoint},
                          {"Source_Datum", "Source datum", "HasSourceDatum", "Source datum elevation"}, {15, "Src Datum"}},
    {ShotDepth,           {"Source_Depth", "Source depth", "Source depth", FloatingPoint},
                          {"Source_Depth", "Source depth", "HasSourceDepth", "Shot depth"}, {16, "Src Depth"}},
    {UpholeTime,          {"Source_Uphole", "Uphole time", "Source uphole", FloatingPoint},
                          {"Source_UHT", "Source UHT", "HasSourceUphole", "Uphole time"}, {17, "Src UHT"}},
    {std::nullopt,        {},
                          {"Source_Comp", "Source component", "HasSourceComp"}, {}},
    {ReceiverLine,        {"Receiver_Line", "Receiver line", "Receiver line", Integer, Whole},
                          {"Receiver_Line", "Receiver line", "HasReceiverLine", "Receiver line"}, {18, "Rcv Line"}},
    {ReceiverLocation,    {"Receiver_Location", "Receiver location", "Receiver location", Integer, Whole},
                          {"Receiver_Location", "Receiver location", "HasReceiverLocation", "Receiver location"}, {19, "Rcv Location"}},
    {ReceiverEasting,     {"Receiver_Easting", "Receiver easting", "Receiver easting", FloatingPoint, Tenths},
                          {"Receiver_Easting", "Receiver easting", "HasReceiverEasting", "Receiver easting"}, {20, "Rcv Easting"}},
    {ReceiverNorthing,    {"Receiver_Northing", "Receiver northing", "Receiver northing", FloatingPoint, Tenths},
                          {"Receiver_Northing", "Receiver northing", "HasReceiverNorthing", "Receiver northing"}, {21, "Rcv Northing"}},
    {ReceiverElevation,   {"Receiver_Elevation", "Receiver elevation", "Receiver elevation", FloatingPoint, Tenths},
                          {"Receiver_Elevation", "Receiver elevation", "HasReceiverElevation", "Receiver elevation"}, {22, "Rcv Elev"}},
    {ReceiverDatum,       {"Receiver_Datum", "Receiver datum", "Receiver datum", FloatingPoint, Tenths},
                          {"Receiver_Datum", "Receiver datum", "HasReceiverDatum", "Receiver datum elevation"}, {23, "Rcv Datum"}},
    {ReceiverComponent,   {"Receiver_Type", "Receiver type", "Receiver type", Integer, Whole},
                          {"Receiver_Comp", "Receiver comp", "HasReceiverComp"}, {27, "Rcv Comp"}},
    {ReceiverOrientation, {"Receiver_Orientation", "Sensor orientation", "Receiver orientation", FloatingPoint, General},
                          {"Receiver_Orient", "Receiver orient", "HasReceiverOrient"}, {28, "Rcv Orientation"}},
    {CoordinateScalar,    {"Coordinate_Scalar", "Coordinate scalar", "Coordinate scalar", Integer, Whole, "CScalar"},
                          {"Coordinate_Scalar", "Coordinate scalar", "HasCoordinateScalar", "Coordinate scalar"}, {24, "Coord Scalar"}},
    {ElevationScalar,     {"Elevation_Scalar", "Elevation scalar", "Elevation scalar", Integer, Whole, "EScalar"},
                          {"Elevation_Scalar", "Elevation scalar", "HasElevationScalar", "Elevation scalar"}, {26, "Elev Scalar"}},
    {TimeScalar,          {"Time_Scalar", "Time scalar", "Time scalar", Integer, Whole, "TScalar"},
                          {"Time_Scalar", "Time scalar", "HasTimeScalar"}, {25, "Time Scalar"}},
};
// clang-format on

} // namespace

// The rows are constants, so the span stays valid for the whole run. Members left out of a row
// fall back to the defaults in HeaderWordRow, and those steer the readers: CmpDatum has no viewer
// stem and so no viewer row, and it has no range style, so HeaderScan gathers no range for it.
// RangeStem defaults to the row's own Stem: FieldFile fills "FFID_Min" and "FFID_Max", while
// CoordinateScalar names "CScalar" and fills "CScalar_Min" and "CScalar_Max". Stems are parts of
// control names, so a stem changed here must change in its page too.
std::span<const HeaderWordRow> HeaderWordRows() { return Rows; }

// The position of a name is its code, so a new type goes where its SegyDataType value says, and
// the order must not change. FormatPage puts these names into its type combos and reads them back
// through DataTypeCode(), so the texts serve as keys as well as labels.
const QStringList& DataTypeNames()
{
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names{"1-byte int", "2-byte int", "4-byte int", "IBM Float", "IEEE Float"};
    return names;
}

SegyDataType DataTypeCode(const QString& name)
{
    // The match is exact, case included: "IBM Float" is found at 3 and gives SegyDataType{3},
    // while "IBM float" gives -1.
    const int code = DataTypeNames().indexOf(name);
    // The empty text of a combo without a selection ends up here as -1 too, and so reads as a
    // 4-byte integer.
    return code < 0 ? SegyDataType::Int32 : SegyDataType{code};
}
