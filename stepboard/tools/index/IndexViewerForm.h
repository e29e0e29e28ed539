// The index viewer's window: the header ranges on the left; on the right the plot, the table of one record
// and the lists that sort the index.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"
#include "widgets/form/Form.h"

/// How a range is written.
enum class RangeFormat { Integer, General, TwoDecimals, FourDecimals };

/// A row of the ranges: the smallest value of the key goes to `Minimum`, the largest to `Maximum`.
struct RangeRow
{
    // Object name of the caption's label, not text for the user. The numbers in these names follow
    // no order: "label_60" belongs to the second row and "label_59" to the last but one. A row's
    // place in the window depends only on its place in the table.
    const char* Label;
    // The caption the user reads. RangesGroup passes it along with the minimum field only, so it
    // stands once at the left of the row and serves both values.
    const char* Text;
    // Object name of the text field for the smallest value. RangesGroup creates the field under
    // this name, so whatever fills it must use the same string; taking both from this table keeps
    // them in step.
    const char* Minimum;
    // Object name of the field for the largest value. It must differ from `Minimum` and from the
    // names in other rows, or a lookup by name could not tell the fields apart.
    const char* Maximum;
    // Says which header field the two values belong to. Nothing ties it to the caption or the
    // object names, so a row copied to make a new one needs its key changed as well as its
    // strings.
    TraceHeaderKey Key;
    // Chosen per row to suit the quantity. Eastings, northings, elevations and datums have two
    // decimals, while the two statics, given in seconds, have four: a static of 0.0125 would read
    // 0.01 with only two.
    RangeFormat Format;
};

// Holds 42 rows: 30 named header fields, then the user-defined keys 1 to 12. The form makes its
// rows from this table, so adding, removing or moving an entry changes the window too. The
// initializers go by position, and the first four members have the same type, so the compiler
// accepts two swapped strings without a word; check the order label, caption, minimum, maximum
// when editing. Being constexpr, the table needs UserDefinedKey to be usable at compile time.
inline constexpr RangeRow HeaderRangeRows[] = {
    {"labelTraceNum", "Trace number", "Trace_Num_Min", "Trace_Num_Max", TraceHeaderKey::TraceNumber,
     RangeFormat::Integer},
    {"label_60", "Field file number", "FFID_Min", "FFID_Max", TraceHeaderKey::FieldFile,
     RangeFormat::Integer},
    {"label_61", "Channel number", "Channel_Min", "Channel_Max", TraceHeaderKey::Channel,
     RangeFormat::Integer},
    {"label_50", "Azimuth", "Azimuth_Min", "Azimuth_Max", TraceHeaderKey::Azimuth, RangeFormat::General},
    {"label_22", " CMP", "CMP_Min", "CMP_Max", TraceHeaderKey::Cmp, RangeFormat::General},
    {"label_23", "CMP line (Inline)", "Inline_Min", "Inline_Max", TraceHeaderKey::CmpLine,
     RangeFormat::General},
    {"label_24", "CMP loc (Crossline)", "Crossline_Min", "Crossline_Max", TraceHeaderKey::CmpLocation,
     RangeFormat::General},
    {"label_32", "CMP easting", "CMP_Easting_Min", "CMP_Easting_Max", TraceHeaderKey::CmpEasting,
     RangeFormat::TwoDecimals},
    {"label_33", "CMP northing", "CMP_Northing_Min", "CMP_Northing_Max", TraceHeaderKey::CmpNorthing,
     RangeFormat::TwoDecimals},
    {"label_34", "  CMP elevation", "CMP_Elevation_Min", "CMP_Elevation_Max", TraceHeaderKey::CmpElevation,
     RangeFormat::TwoDecimals},
    {"label_31", "Offset", "Offset_Min", "Offset_Max", TraceHeaderKey::Offset, RangeFormat::General},
    {"label_37", "Receiver line", "Receiver_Line_Min", "Receiver_Line_Max", TraceHeaderKey::ReceiverLine,
     RangeFormat::Integer},
    {"label_38", "Receiver location", "Receiver_Location_Min", "Receiver_Location_Max",
     TraceHeaderKey::ReceiverLocation, RangeFormat::General},
    {"label_39", "Receiver easting", "Receiver_Easting_Min", "Receiver_Easting_Max",
     TraceHeaderKey::ReceiverEasting, RangeFormat::TwoDecimals},
    {"label_40", "Receiver northing", "Receiver_Northing_Min", "Receiver_Northing_Max",
     TraceHeaderKey::ReceiverNorthing, RangeFormat::TwoDecimals},
    {"label_47", "Receiver elevation", "Receiver_Elevation_Min", "Receiver_Elevation_Max",
     TraceHeaderKey::ReceiverElevation, RangeFormat::TwoDecimals},
    {"label_65", "Receiver datum", "Receiver_Datum_Min", "Receiver_Datum_Max", TraceHeaderKey::ReceiverDatum,
     RangeFormat::TwoDecimals},
    {"label_3", "Receiver static (sec)", "Receiver_Static_Min", "Receiver_Static_Max",
     TraceHeaderKey::ReceiverStatic, RangeFormat::FourDecimals},
    {"label_67", "Receiver component", "Receiver_Component_Min", "Receiver_Component_Max",
     TraceHeaderKey::ReceiverComponent, RangeFormat::TwoDecimals},
    {"label_69", "Receiver orientation", "Receiver_Orientation_Min", "Receiver_Orientation_Max",
     TraceHeaderKey::ReceiverOrientation, RangeFormat::TwoDecimals},
    {"label_25", "Source line", "Source_Line_Min", "Source_Line_Max", TraceHeaderKey::SourceLine,
     RangeFormat::Integer},
    {"label_26", "Source location", "Source_Location_Min", "Source_Location_Max",
     TraceHeaderKey::SourceLocation, RangeFormat::General},
    {"label_27", "Source easting", "Source_Easting_Min", "Source_Easting_Max", TraceHeaderKey::SourceEasting,
     RangeFormat::TwoDecimals},
    {"label_35", "Source northing", "Source_Northing_Min", "Source_Northing_Max",
     TraceHeaderKey::SourceNorthing, RangeFormat::TwoDecimals},
    {"label_36", "Source elevation", "Source_Elevation_Min", "Source_Elevation_Max",
     TraceHeaderKey::SourceElevation, RangeFormat::TwoDecimals},
    {"label_62", "Source datum", "Source_Datum_Min", "Source_Datum_Max", TraceHeaderKey::SourceDatum,
     RangeFormat::TwoDecimals},
    {"label_63", "Source depth", "Source_Depth_Min", "Source_Depth_Max", TraceHeaderKey::ShotDepth,
     RangeFormat::TwoDecimals},
    {"label_64", "Source UHT", "Source_UHT_Min", "Source_UHT_Max", TraceHeaderKey::UpholeTime,
     RangeFormat::General},
    {"label_2", "Source static (sec)", "Source_Static_Min", "Source_Static_Max", TraceHeaderKey::SourceStatic,
     RangeFormat::FourDecimals},
    {"label_66", "Source component", "Source_Component_Min", "Source_Component_Max",
     TraceHeaderKey::SourceComponent, RangeFormat::Integer},
    {"label_48", "User defined 1", "UD_1_Min", "UD_1_Max", UserDefinedKey(1), RangeFormat::General},
    {"label_49", "User defined 2", "UD_2_Min", "UD_2_Max", UserDefinedKey(2), RangeFormat::General},
    {"label_51", "User defined 3", "UD_3_Min", "UD_3_Max", UserDefinedKey(3), RangeFormat::General},
    {"label_52", "User defined 4", "UD_4_Min", "UD_4_Max", UserDefinedKey(4), RangeFormat::General},
    {"label_53", "User defined 5", "UD_5_Min", "UD_5_Max", UserDefinedKey(5), RangeFormat::General},
    {"label_54", "User defined 6", "UD_6_Min", "UD_6_Max", UserDefinedKey(6), RangeFormat::General},
    {"label_55", "User defined 7", "UD_7_Min", "UD_7_Max", UserDefinedKey(7), RangeFormat::General},
    {"label_56", "User defined 8", "UD_8_Min", "UD_8_Max", UserDefinedKey(8), RangeFormat::General},
    {"label_57", "User defined 9", "UD_9_Min", "UD_9_Max", UserDefinedKey(9), RangeFormat::General},
    {"label_58", "User defined 10", "UD_10_Min", "UD_10_Max", UserDefinedKey(10), RangeFormat::General},
    {"label_59", "User defined 11", "UD_11_Min", "UD_11_Max", UserDefinedKey(11), RangeFormat::General},
    {"label_68", "User defined 12", "UD_12_Min", "UD_12_Max", UserDefinedKey(12), RangeFormat::General},
};

/// The lists of the four sort keys, from the primary on.
inline constexpr const char* SortKeyLists[] = {"PrimarySelection", "SecondarySelection", "TertiarySelection",
                                               "QuaternarySelection"};

namespace Ui {

/// For an IndexViewer, whose slots it calls.
Form IndexViewerClass();

} // namespace Ui
