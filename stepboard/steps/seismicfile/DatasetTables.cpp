/*
 * Holds three compile-time tables and hands each dialog its own share of them, in table order. An
 * entry pairs a row with the dialogs that have it, so the two forms are kept side by side and
 * differ only where an entry says so. Each public function passes its table to Select, which on
 * its first use has RowsOf filter the table once for each dialog and keeps both results. Later
 * calls return a view of those stored rows, so nothing is filtered or copied again, and the rows
 * must stay unchanged for as long as the program runs.
 */
#include "steps/seismicfile/DatasetTables.h"

#include <optional>
#include <vector>

namespace {

using enum TraceHeaderKey;
using Handler = IndexBox::Handler;
using Shown = HeaderRangeRow::Shown;

/// The dialogs that have a row.
enum class In { Both, SegyImport, SeismicFile };

// Entries are written as plain brace lists, so the order of the members is part of the tables'
// syntax: the row, then the dialogs, then the import's way of showing it. An entry that gives the
// third value must spell out the second, even when it is In::Both. The third member exists for
// each row type, but RowsOf reads it only for range rows.
template <class Row>
struct Entry
{
    // Handed out as a copy. The text pointers inside a row point to string literals, so the copies
    // stay valid without owning anything.
    Row Value;
    // An entry that names no dialog belongs to both. Where the dialogs differ in text, key,
    // handler or position, there are two entries, one for each dialog, and the two must not
    // overlap, or one form would get the row twice.
    In Where = In::Both;
    /// How the SEG-Y import shows a range row, where that differs.
    std::optional<Shown> ImportShown = std::nullopt;
};

// The order here is the order of the boxes in each form, which is why some boxes appear twice: the
// gather index precedes the frequency in both dialogs, but the trace type follows the frequency
// directly in the import and comes after the slice number in the other. A bare None is the header
// key, while Handler::None means that a change does nothing. Each entry whose key is None also has
// Handler::None and Shown false, so it stays out of the key map. Key does not identify a row: in
// the import, the frequency and velocity boxes both stand for Attribute.
constexpr Entry<IndexBox> Boxes[] = {
    {{"IndexTraceNumber", "Trace sequential number", TraceNumber, Handler::Refills}},
    {{"IndexFieldFileNumber", "Field file number", FieldFile, Handler::Refills}},
    {{"IndexChannelNumber", "Channel number", Channel, Handler::Refills}},
    {{"IndexSourceLineNumber", "Source line number", SourceLine, Handler::Refills}},
    {{"IndexSourceLocationNumber", "Source  location number", SourceLocation, Handler::Refills},
     In::SegyImport},
    {{"IndexSourceLocationNumber", "Source location number", SourceLocation, Handler::Refills},
     In::SeismicFile},
    {{"IndexReceiverLineNumber", "Receiver line number", ReceiverLine, Handler::Refills}},
    {{"IndexReceiverLocationNumber", "Receiver location number", ReceiverLocation, Handler::Refills}},
    {{"IndexCmpNumber", "CMP location", Cmp, Handler::Refills}},
    {{"IndexInlineNumber", "Inline number", CmpLine, Handler::Refills}},
    {{"IndexCrosslineNumber", "Crossline number", CmpLocation, Handler::Refills}},
    {{"IndexOffset", "Offset", Offset, Handler::Refills}},
    {{"IndexAzimuth", "Azimuth", Azimuth, Handler::Refills}},
    {{"GatherIndex", "Gather index", GatherIndex, Handler::Refills}, In::SegyImport},
    {{"IndexFrequency", "Frequency", Attribute, Handler::Refills}, In::SegyImport},
    {{"IndexTraceType", "Trace type", TraceType, Handler::Refills}, In::SegyImport},
    {{"IndexGatherIndex", "Gather index", GatherIndex, Handler::Refills}, In::SeismicFile},
    {{"IndexFrequency", "Frequency", None, Handler::None, false}, In::SeismicFile},
    {{"IndexSliceNumber", "Slice Number", SliceNumber, Handler::Refills}, In::SeismicFile},
    {{"IndexTraceType", "Trace type", TraceType, Handler::KeyOnly}, In::SeismicFile},
    {{"IndexCmpX", "CMP easting", CmpEasting, Handler::KeyOnly}},
    {{"IndexCmpY", "CMP northing", CmpNorthing, Handler::KeyOnly}},
    {{"IndexCmpZ", "CMP elevation", CmpElevation, Handler::KeyOnly}},
    {{"IndexCmpDatum", "CMP datum elevation", CmpDatum, Handler::KeyOnly}},
    {{"IndexSourceX", "Source easting", SourceEasting, Handler::KeyOnly}},
    {{"IndexSourceY", "Source northing", SourceNorthing, Handler::KeyOnly}},
    {{"IndexSourceZ", "Source elevation", SourceElevation, Handler::KeyOnly}},
    {{"IndexSourceDepth", "Source depth", ShotDepth, Handler::KeyOnly}},
    {{"IndexSourceDatum", "Source datum elevation", SourceDatum, Handler::KeyOnly}},
    {{"IndexSourceUphole", "Source uphole time", UpholeTime, Handler::KeyOnly}},
    {{"IndexReceiverX", "Receiver easting", ReceiverEasting, Handler::KeyOnly}, In::SegyImport},
    {{"IndexReceiverX", "Receiver easting", ReceiverEasting, Handler::Refills}, In::SeismicFile},
    {{"IndexReceiverY", "Receiver northing", ReceiverNorthing, Handler::KeyOnly}},
    {{"IndexReceiverZ", "Receiver elevation", ReceiverElevation, Handler::KeyOnly}},
    {{"IndexReceiverDepth", "Receiver depth", None, Handler::None, false}, In::SeismicFile},
    {{"IndexReceiverDatum", "Receiver datum elevation", ReceiverDatum, Handler::KeyOnly}},
    {{"IndexFold", "Fold", None, Handler::None, false}},
    {{"IndexSourceStatic", "Source static", None, Handler::None, false}},
    {{"IndexSourceWaterDepth", "Source water depth", None, Handler::None, false}},
    {{"IndexReceiverStatic", "Receiver static", None, Handler::None, false}},
    {{"IndexReceiverWaterDepth", "Receiver water depth", None, Handler::None, false}},
    {{"IndexSourceComponent", "Source component", SourceComponent, Handler::Refills}},
    {{"IndexReceiverComponent", "Receiver component", ReceiverComponent, Handler::Refills}},
    {{"IndexSourceOrientation", "Source orientation", None, Handler::None, false}},
    {{"IndexReceiverOrientation", "Receiver orientation", ReceiverOrientation, Handler::KeyOnly}},
    {{"IndexVelocity", "Velocity", Attribute, Handler::Refills}},
    {{"IndexCVSPanel", "CVS panel", None, Handler::None, false}, In::SegyImport},
    {{"IndexCVSPanel", "CVS panel", StackPanel, Handler::KeyOnly}, In::SeismicFile},
    {{"IndexUserDef1", "User defined 1", UserDefined1, Handler::KeyOnly}},
    {{"IndexUserDef2", "User defined 2", UserDefined2, Handler::KeyOnly}},
    {{"IndexUserDef3", "User defined 3", UserDefined3, Handler::KeyOnly}},
    {{"IndexUserDef4", "User defined 4", UserDefined4, Handler::KeyOnly}},
    {{"IndexUserDef5", "User defined 5", UserDefined5, Handler::KeyOnly}},
    {{"IndexUserDef6", "User defined 6", UserDefined6, Handler::KeyOnly}},
    {{"IndexUserDef7", "User defined 7", UserDefined7, Handler::KeyOnly}},
    {{"IndexUserDef8", "User defined 8", UserDefined8, Handler::KeyOnly}},
    {{"IndexUserDef9", "User defined 9", UserDefined9, Handler::KeyOnly}},
    {{"IndexUserDef10", "User defined 10", UserDefined10, Handler::KeyOnly}},
    {{"IndexUserDef11", "User defined 11", UserDefined11, Handler::KeyOnly}},
    {{"IndexUserDef12", "User defined 12", UserDefined12, Handler::KeyOnly}},
    // These show the key map, but ticking them changes nothing.
    {{"IndexVSPMeasuredDepth", "VSP measured depth", VspMeasuredDepth, Handler::None}, In::SeismicFile},
    {{"IndexVSPTrueDepth", "VSP true depth", VspTrueDepth, Handler::None}, In::SeismicFile},
    {{"IndexVSPDirectArrivalTime", "VSP direct arrival time", VspOneWayTime, Handler::None}, In::SeismicFile},
    {{"IndexVSPOWTGL", "VSP OWT GL", VspOneWayTimeGround, Handler::None}, In::SeismicFile},
    {{"IndexVSPOWTSRD", "VSP OWT SRD", VspOneWayTimeDatum, Handler::None}, In::SeismicFile},
    {{"IndexVSPTWTGL", "VSP TWT GL", VspTwoWayTimeGround, Handler::None}, In::SeismicFile},
    {{"IndexVSPTWTSRD", "VSP TWT SRD", VspTwoWayTimeDatum, Handler::None}, In::SeismicFile},
    {{"IndexVSPAverageVelocity", "VSP average velocity", VspAverageVelocity, Handler::None}, In::SeismicFile},
    {{"IndexVSPIntervalVelocity", "VSP interval velocity", VspIntervalVelocity, Handler::None},
     In::SeismicFile},
    {{"IndexVSPRMSVelocity", "VSP RMS velocity", VspRmsVelocity, Handler::None}, In::SeismicFile},
    {{"IndexVSPComponent", "VSP component", VspComponent, Handler::None}, In::SeismicFile},
    {{"IndexMonitorElevation", "Monitor elevation", MonitorElevation, Handler::None}, In::SeismicFile},
    {{"IndexWeatheringDepth", "Weathering depth", WeatheringDepth, Handler::None}, In::SeismicFile},
    {{"IndexAVAComponent", "AVA component", AvaComponent, Handler::None}, In::SeismicFile},
};

// A key listed here is only a candidate, since the key map must hold it too before the lists offer
// it. The import gets the 17 entries without a dialog, and the Seismic File gets those and 16
// more, 33 in all.
constexpr Entry<TraceHeaderKey> SortableKeys[] = {
    {FieldFile},
    {Channel},
    {Cmp},
    {CmpLine},
    {CmpLocation},
    {SourceLine},
    {SourceLocation},
    {ReceiverLine},
    {ReceiverLocation},
    {Offset},
    {Azimuth},
    {TraceNumber},
    {TraceType},
    {SourceComponent},
    {ReceiverComponent},
    {Attribute},
    {StackPanel, In::SeismicFile},
    {SliceNumber, In::SeismicFile},
    {UserDefined1, In::SeismicFile},
    {UserDefined2, In::SeismicFile},
    {UserDefined3, In::SeismicFile},
    {UserDefined4, In::SeismicFile},
    {UserDefined5, In::SeismicFile},
    {UserDefined6, In::SeismicFile},
    {UserDefined7, In::SeismicFile},
    {UserDefined8, In::SeismicFile},
    {UserDefined9, In::SeismicFile},
    {UserDefined10, In::SeismicFile},
    {UserDefined11, In::SeismicFile},
    {UserDefined12, In::SeismicFile},
    {VspComponent, In::SeismicFile},
    {AvaComponent, In::SeismicFile},
    {GatherIndex},
};

// Field is the stem of two field names, so "FFID" stands for "FFID_Min" and "FFID_Max"; a changed
// stem must be changed wherever those fields are looked up. Label names and stems are unique
// within one dialog but not in the table: "label_69" is the receiver orientation in the import and
// the slice number in the Seismic File. The CMP easting has two entries because it follows the
// gather index in the import and precedes it in the other form. Each dialog ends up with 40 rows.
constexpr Entry<HeaderRangeRow> Ranges[] = {
    {{"label_60", "Field file number", "FFID", FieldFile, Shown::Whole}},
    {{"label_61", "Channel number", "Channel", Channel, Shown::Whole}},
    {{"label_22", " CMP", "CMP", Cmp, Shown::General}, In::SegyImport},
    {{"CMPTx", " CMP", "CMP", Cmp, Shown::General}, In::SeismicFile},
    {{"label_23", "Inline", "Inline", CmpLine, Shown::General}},
    {{"label_24", "Crossline", "Crossline", CmpLocation, Shown::General}},
    {{"label_50", "Azimuth", "Azimuth", Azimuth, Shown::General}},
    {{"label_31", "Offset", "Offset", Offset, Shown::General}},
    {{"label_32", "CMP easting", "CMP_Easting", CmpEasting, Shown::Fixed}, In::SeismicFile},
    {{"label_41", "Gather index", "Gather_Index", GatherIndex, Shown::Whole}},
    {{"label_32", "CMP easting", "CMP_Easting", CmpEasting, Shown::Fixed}, In::SegyImport},
    {{"label_33", "CMP northing", "CMP_Northing", CmpNorthing, Shown::Fixed}},
    {{"label_34", "  CMP elevation", "CMP_Elevation", CmpElevation, Shown::Fixed}},
    {{"label_25", "Source line", "Source_Line", SourceLine, Shown::Whole}},
    {{"label_26", "Source location", "Source_Location", SourceLocation, Shown::General}},
    {{"label_27", "Source easting", "Source_Easting", SourceEasting, Shown::Fixed}},
    {{"label_35", "Source northing", "Source_Northing", SourceNorthing, Shown::Fixed}},
    {{"label_36", "Source elevation", "Source_Elevation", SourceElevation, Shown::Fixed}},
    {{"label_62", "Source datum", "Source_Datum", SourceDatum, Shown::Fixed}},
    {{"label_63", "Source depth", "Source_Depth", ShotDepth, Shown::Fixed}},
    {{"label_64", "Source UHT", "Source_UHT", UpholeTime, Shown::General}},
    {{"label_66", "Source component", "Source_Component", SourceComponent, Shown::Whole},
     In::Both,
     Shown::Never},
    {{"label_37", "Receiver line", "Receiver_Line", ReceiverLine, Shown::Whole}},
    {{"label_38", "Receiver location", "Receiver_Location", ReceiverLocation, Shown::General}},
    {{"label_39", "Receiver easting", "Receiver_Easting", ReceiverEasting, Shown::Fixed}},
    {{"label_40", "Receiver northing", "Receiver_Northing", ReceiverNorthing, Shown::Fixed}},
    {{"label_47", "Receiver elevation", "Receiver_Elevation", ReceiverElevation, Shown::Fixed}},
    {{"label_65", "Receiver datum", "Receiver_Datum", ReceiverDatum, Shown::Fixed}},
    {{"label_67", "Receiver component", "Receiver_Component", ReceiverComponent, Shown::Whole},
     In::Both,
     Shown::Never},
    {{"label_69", "Receiver orientation", "Receiver_Orientation", ReceiverOrientation, Shown::Never},
     In::SegyImport},
    {{"label_69", "Slice number", "Slice_Number", SliceNumber, Shown::Whole}, In::SeismicFile},
    {{"label_48", "User defined 1", "UD_1", UserDefined1, Shown::General}, In::Both, Shown::Never},
    {{"label_49", "User defined 2", "UD_2", UserDefined2, Shown::General}, In::Both, Shown::Never},
    {{"label_51", "User defined 3", "UD_3", UserDefined3, Shown::General}, In::Both, Shown::Never},
    {{"label_52", "User defined 4", "UD_4", UserDefined4, Shown::General}, In::Both, Shown::Never},
    {{"label_53", "User defined 5", "UD_5", UserDefined5, Shown::General}, In::Both, Shown::Never},
    {{"label_54", "User defined 6", "UD_6", UserDefined6, Shown::General}, In::Both, Shown::Never},
    {{"label_55", "User defined 7", "UD_7", UserDefined7, Shown::General}, In::Both, Shown::Never},
    {{"label_56", "User defined 8", "UD_8", UserDefined8, Shown::General}, In::Both, Shown::Never},
    {{"label_57", "User defined 9", "UD_9", UserDefined9, Shown::General}, In::Both, Shown::Never},
    {{"label_58", "User defined 10", "UD_10", UserDefined10, Shown::General}, In::Both, Shown::Never},
    {{"label_59", "User defined 11", "UD_11", UserDefined11, Shown::General}, In::Both, Shown::Never},
    {{"label_68", "User defined 12", "UD_12", UserDefined12, Shown::General}, In::Both, Shown::Never},
};

// Copies the entries of one dialog into a new vector and keeps their order, on which the layout of
// the forms depends. Count is deduced from the array, so a table can grow without a length to
// update here.
template <class Row, std::size_t Count>
std::vector<Row> RowsOf(const Entry<Row> (&entries)[Count], DatasetDialogKind kind)
{
    // Any kind but SegyImport counts as the Seismic File, here and in Select. A third kind would
    // need a change in both places.
    const In own = kind == DatasetDialogKind::SegyImport ? In::SegyImport : In::SeismicFile;
    std::vector<Row> rows;
    for (const Entry<Row>& entry : entries) {
        // An entry drops out only when it names the other dialog. For the import, In::Both and
        // In::SegyImport pass and In::SeismicFile is skipped.
        if (entry.Where != In::Both && entry.Where != own)
            continue;
        rows.push_back(entry.Value);
        // The test must be made at compile time: the other row types have no member As, so an
        // ordinary if would not compile for them.
        if constexpr (std::is_same_v<Row, HeaderRangeRow>) {
            // Changes the copy just added, never the table. The row "UD_1" is Shown::General in
            // the table and stays so for the Seismic File, but its ImportShown turns it into
            // Shown::Never for the import. Without an ImportShown, the import keeps the row's own
            // value.
            if (own == In::SegyImport && entry.ImportShown)
                rows.back().As = *entry.ImportShown;
        }
    }
    return rows;
}

// The two vectors belong to one instantiation, that is, to one pair of row type and table length,
// and not to the table passed in. This works because each table has its own row type. A second
// table with the same row type and length would be given the rows of the first.
template <class Row, std::size_t Count>
std::span<const Row> Select(const Entry<Row> (&entries)[Count], DatasetDialogKind kind)
{
    // Both vectors are filled on the first call, whichever kind it asks for, and the language
    // makes that happen once even if threads call together. They have to be static, because the
    // returned span owns nothing and would dangle if it pointed to a local vector.
    static const std::vector<Row> import = RowsOf(entries, DatasetDialogKind::SegyImport);
    static const std::vector<Row> file = RowsOf(entries, DatasetDialogKind::SeismicFile);
    return kind == DatasetDialogKind::SegyImport ? import : file;
}

} // namespace

// A reference to a single box, such as a handler may be given, stays valid as long as the span
// does, since the vector behind it is never changed once built.
std::span<const IndexBox> IndexBoxesOf(DatasetDialogKind kind) { return Select(Boxes, kind); }
std::span<const TraceHeaderKey> SortableKeysOf(DatasetDialogKind kind) { return Select(SortableKeys, kind); }
// The rows come with the import's way of showing already applied, so a caller needs only As and no
// check of the kind.
std::span<const HeaderRangeRow> HeaderRangeRowsOf(DatasetDialogKind kind) { return Select(Ranges, kind); }
