/*
 * Builds, for a numeric step code, the HTML section that explains the text file the step reads:
 * how records are laid out, a table of columns, and for the VSP and SPS files an example.
 * SurveyFileHtml picks a builder by code. The builder takes column numbers from the library's own
 * layouts and constants and joins them with the meaning tables here, by field role or by field
 * name. Examples come from filling a real card, writing it into a temporary folder and reading the
 * text back, so they show what the card's writer produces. The tables are constant and the
 * builders share no other state, so calls may come in any order.
 */
#include "helppages/SurveyFilePages.h"

#include "base/VokConsole.h"
#include "voklib/cards/CardColumnLayout.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/geometry/UkooaP190Card.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"
#include "voklib/seismic/SeismicTrace.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// These codes choose the builder in SurveyFileHtml and also become the number in the ids of tables
// and examples. A second table on a page takes its code plus 1000, such as 1320 for the receiver
// records of 320 or 1210 for the SPS 2.1 columns of 210, so a new code must keep clear of those
// sums.
constexpr int FirstBreaks = 204;
constexpr int Navigation = 320;
constexpr int FirstArrivals = 2203;
constexpr int Relations = 2205;
constexpr int Downhole = 2206;
constexpr int Surface = 2207;
constexpr int SpsRelations = 210;
constexpr int SpsReceivers = 302;
constexpr int SpsSources = 309;

// Turns the characters that HTML reads as markup into entities. Row and ExampleHtml pass their
// texts through it; the prose of the pages carries its own tags and must not go through it.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// What a table row says of a field besides its name and columns. It holds bare pointers and copies
// nothing, so the texts must outlive it, as string literals do.
struct Meaning
{
    const char* Text;
    // Empty prints an empty cell. The word "length" is a marker that UnitText replaces; other
    // text, such as "ms", is printed as it stands.
    const char* Unit = "";
};

// Keyed by role, because the pick layouts identify their fields that way. A role without an entry
// gets no row, and a role added here also needs a name in PickFieldName. The first-break page
// falls back on these texts for roles that FirstBreakMeanings does not cover. The pick flag's text
// spells out columns that FirstArrivalHtml prints from WrittenFlagColumns, so the two must change
// together.
const std::map<CardField, Meaning> PickMeanings{
    {CardField::SourceLine, {"source line (header key Source line)"}},
    {CardField::SourceLocation, {"source location, a whole number (Source location)"}},
    {CardField::SourceEasting, {"source easting (Source easting)", "length"}},
    {CardField::SourceNorthing, {"source northing (Source northing)", "length"}},
    {CardField::SourceElevation, {"source elevation (Source elevation)", "length"}},
    {CardField::SourceDepth, {"source depth below the surface (Shot depth)", "length"}},
    {CardField::SourceUphole, {"uphole value of the source (Uphole time)"}},
    {CardField::ReceiverLine, {"receiver line: the well (Receiver line)"}},
    {CardField::ReceiverLocation, {"receiver location, a whole number (Receiver location)"}},
    {CardField::ReceiverEasting, {"receiver easting (Receiver easting)", "length"}},
    {CardField::ReceiverNorthing, {"receiver northing (Receiver northing)", "length"}},
    {CardField::ReceiverElevation, {"elevation of the ground at the well (Receiver elevation)", "length"}},
    {CardField::ReceiverDepth,
     {"receiver's depth in the well, one decimal: the pick's VSP measured depth, by which a trace finds it",
      "length"}},
    {CardField::Offset, {"offset from the source to the well (Offset)", "length"}},
    {CardField::Time,
     {"first-arrival time: the point of the wavelet at which the data's time stands, the peak of a "
      "zero-phase wavelet",
      "ms"}},
    {CardField::PickFlag,
     {"1 for a pick that counts, 0 for one that does not, in a file that another program wrote: the "
      "program writes the VSP depth in these columns and the flag in columns 140-141, and reads the flag "
      "here only where those are blank"}},
    {CardField::TraceIndex, {"trace id: the trace number (Trace number)"}},
};

// The keys must match, letter for letter, the field names that SetVspPointDefaults gives, since
// SurveyLayoutHtml looks them up with at(), which throws for a name that is not here. One table
// serves surface and downhole points, so the texts say where the two differ.
const std::map<QString, Meaning> PointMeanings{
    {"Point ID", {"the record's letter: S for a surface point, R for a downhole point"}},
    {"Line name", {"line: the source line of a surface point, the well's receiver line of a downhole point"}},
    {"Point number", {"point: the source location, or the receiver location in the well"}},
    {"Point easting", {"easting", "length"}},
    {"Point northing", {"northing", "length"}},
    {"Surface elevation", {"elevation of the ground at the point", "length"}},
    {"Point depth",
     {"of a surface point, the shot's depth below the surface (Shot depth); of a downhole point, "
      "the receiver's depth along the well from the kelly bushing (Receiver depth, VSP measured "
      "depth)",
      "length"}},
    {"Uphole elevation", {"uphole value of a surface point, which becomes the trace's Uphole time"}},
};

// Keyed by the field names of SetVspRelationDefaults, under the same rule as PointMeanings: a
// field of the layout without an entry here ends in an exception, not in an empty cell.
const std::map<QString, Meaning> RelationMeanings{
    {"Point ID", {"the record's letter, X"}},
    {"Record number", {"the field file that the record describes"}},
    {"Source line", {"line of its surface point"}},
    {"Source location", {"point number of its surface point"}},
    {"From channel", {"first channel"}},
    {"To channel", {"last channel"}},
    {"Channel increment", {"step from one channel to the next, one digit"}},
    {"Receiver line", {"line of the downhole points: the well"}},
    {"From receiver", {"downhole point of the first channel"}},
    {"To receiver", {"downhole point of the last channel"}},
    {"Receiver increment", {"step from one downhole point to the next, one digit"}},
};

// Resolves the "length" marker to words that hold for projects in metres and in feet alike. The
// comparison goes through string_view because == on two char pointers would compare addresses, not
// letters.
const char* UnitText(const Meaning& meaning)
{
    return std::string_view(meaning.Unit) == "length" ? "the project's length unit" : meaning.Unit;
}

// Makes one table row; `first` and `last` are both inclusive and count from 1. The three texts go
// in with a single arg() call, which fills its markers in one pass, so a percent sign and digit
// inside a field name or meaning is not taken for a marker.
QString Row(int first, int last, const QString& field, const Meaning& meaning)
{
    return QString("<tr><td>%1-%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
        .arg(first)
        .arg(last)
        .arg(Escaped(field), Escaped(meaning.Text), Escaped(UnitText(meaning)));
}

// Opens the table and writes its heading; the caller adds the rows and the closing tag. The code
// makes the id, so two tables on one page need different codes.
QString TableHead(int code)
{
    return QString("<table id=\"Layout%1\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                   "<tr><th>Columns</th><th>Field</th><th>Meaning</th><th>Unit</th></tr>\n")
        .arg(code);
}

// Has the card write itself to its own file name and returns what then stands in that file. The
// write must come before the open, which the order of the || ensures. If either fails the result
// is empty, and the page shows an empty example instead of stopping. The folder of the card must
// still exist here, so callers keep their QTemporaryDir alive until this returns.
QString FileText(KajCardData& card)
{
    QFile file(card.FileName());
    if (!card.Write() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The sentence promises three records, so the example builders each loop from 1 to 3. The text
// goes in with the last arg() call; anything in it that looks like a marker is therefore left
// alone.
QString ExampleHtml(int code, const QString& text)
{
    return QString(
               "<p>A file of three records, as the program writes it:</p>\n<pre id=\"Example%1\">%2</pre>\n")
        .arg(code)
        .arg(Escaped(text));
}

// Gives the printed name of a pick field. at() throws for a role that is not listed, so callers
// first find the role in PickMeanings, which has the same roles as this map.
QString PickFieldName(CardField role)
{
    static const std::map<CardField, QString> names = {
        {CardField::SourceLine, "Source line"},
        {CardField::SourceLocation, "Source location"},
        {CardField::SourceEasting, "Source easting"},
        {CardField::SourceNorthing, "Source northing"},
        {CardField::SourceElevation, "Source elevation"},
        {CardField::SourceDepth, "Source depth"},
        {CardField::SourceUphole, "Source uphole"},
        {CardField::ReceiverLine, "Receiver line"},
        {CardField::ReceiverLocation, "Receiver location"},
        {CardField::ReceiverEasting, "Receiver easting"},
        {CardField::ReceiverNorthing, "Receiver northing"},
        {CardField::ReceiverElevation, "Receiver elevation"},
        {CardField::ReceiverDepth, "Receiver depth"},
        {CardField::Offset, "Offset"},
        {CardField::Time, "Pick time"},
        {CardField::PickFlag, "Pick flag"},
        {CardField::TraceIndex, "Trace Id"},
    };
    return names.at(role);
}

// Picks down the example well, 100 m from the source, at 2000 m/s.
QString FirstArrivalExample()
{
    // Declared before the card so that it is destroyed after it. The folder and the file go when
    // the function returns, by which time FileText has read the contents.
    const QTemporaryDir folder;
    VspFirstArrivalTimes card(VokConsole::Silent(), folder.filePath("arrivals.txt"));
    // The keys must be set before the loop, because each pick is built from card.SortKeys(). They
    // are those by which the page says a trace finds its pick: source line, source location and
    // VSP measured depth.
    card.ChangeSortKeys({TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                         TraceHeaderKey::VspMeasuredDepth, TraceHeaderKey::None, RecordFlag::OnSecondary});
    std::vector<SeismicPick> picks;
    for (int level = 1; level <= 3; ++level) {
        SeismicTrace trace;
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = 1;
        header.SourceLocation = 101;
        header.SourceEasting = 500000;
        header.SourceNorthing = 6000000;
        header.SourceElevation = header.ReceiverElevation = 50;
        header.ReceiverLine = 7;
        header.ReceiverLocation = static_cast<float>(level);
        // 100 east of the source at the same northing, which is the offset set below and the 100.0
        // in the time formula. The three must change together.
        header.ReceiverEasting = 500100;
        header.ReceiverNorthing = 6000000;
        header.ReceiverDepth = header.VspMeasuredDepth = static_cast<float>(100 + 25 * level);
        header.Offset = 100;
        header.TraceNumber = level;
        // The reference stays valid only until the next emplace_back may move the vector's
        // storage, so it is used within this pass of the loop and not kept.
        SeismicPick& pick = picks.emplace_back(trace, card.SortKeys(), card.CardType());
        pick.VspDepth = header.VspMeasuredDepth;
        pick.Offset = header.Offset;
        // Straight-ray time in ms: the slant distance in metres divided by 2 m per ms, which is
        // 2000 m/s. At the first level hypot(100, 125) is about 160.1 m, giving about 80.0 ms; at
        // the third, 201.6 m gives about 100.8 ms.
        pick.Time = std::hypot(100.0, pick.VspDepth) / 2;
        pick.Valid = true;
    }
    card.AddPicks(std::move(picks));
    return FileText(card);
}

// Assembles the first-arrival section: how the file is built, the column table, what a pick time
// means, when a job refuses the file, and the example. The columns come from the card's default
// layout, so the table follows a change there, while the line numbers and field positions named in
// the prose are plain text and must be changed by hand.
QString FirstArrivalHtml()
{
    const CardColumnLayout layout = CardColumnLayout().SetVspFirstArrivalDefaults();
    QString rows;
    for (const CardColumnLayout::Field& field : layout.Fields) {
        // A layout field whose role has no meaning is passed over silently. Columns hold a start
        // and a width, so the last column is start + width - 1: a field of width 8 that starts at
        // 11 ends at 18.
        if (const auto meaning = PickMeanings.find(field.Role); meaning != PickMeanings.end())
            rows += Row(field.Columns.Start, field.Columns.Start + field.Columns.Width - 1,
                        PickFieldName(field.Role), meaning->second);
    }
    // The depth and flag columns that the card writes besides its layout are constants of the card
    // class, so the loop above cannot reach them and their rows are added by hand, after those of
    // the layout.
    const ColumnField depth = VspFirstArrivalTimes::WrittenDepthColumns;
    const ColumnField flag = VspFirstArrivalTimes::WrittenFlagColumns;
    rows += Row(depth.Start, depth.Start + depth.Width - 1, "VSP depth",
                {"the depth once more, with two decimals; written over the pick flag's columns, which "
                 "hold it in every file that the program writes, and not read",
                 "length"});
    rows += Row(flag.Start, flag.Start + flag.Width - 1, "Pick flag",
                {"1 for a pick that counts, 0 for one that does not; where these columns are blank, the flag "
                 "is read from the pick flag's columns above"});
    return QString(
               "<h3>The file</h3>\n"
               "<p>A text file of fixed columns. Line 1 holds <code>First Break Time Picks</code>, as a "
               "first-break file's does; lines 2 to 6 name the sort keys and the record flag; lines 7 to 9 "
               "count the sources, the receivers and the picks. Each line after them is one pick, in these "
               "columns, counted from 1. A description beside the file, its name followed by "
               "<code>.fmt</code> with the root <code>VspFirstArrivalTimeFormat</code>, moves them. A "
               "trace finds its pick by its source line and location and its VSP measured depth, to the "
               "one decimal that the file holds.</p>\n") +
           TableHead(FirstArrivals) + rows + "</table>\n" +
           "<p>A pick time is the time of the arrival that the VSP steps take as its traveltime: Calculate "
           "VSP Traveltimes makes the vertical and two-way times from it, Apply VSP Traveltimes flattens the "
           "downgoing wave at it, and the corridor stack's reflectors stand where it puts them. It is the "
           "point of the wavelet at which the data's time stands: the peak of a zero-phase wavelet, the "
           "onset of a minimum-phase one. The First Break Autopicker picks the onset, which lies before the "
           "peak of a zero-phase wavelet (at the defaults, 16 to 17 ms before the peak of a 30 Hz Ricker wavelet on 1 ms samples and 14 to 16 ms before it on 2 ms samples): with a "
           "zero-phase wavelet, pick the peaks, or add the onset-to-peak time to the autopicker's picks "
           "with the card editor's Cell Math Calculator.</p>\n"
           "<p>A job refuses a file that does not fit these columns, naming the file and its first line that "
           "does not: a field that holds a text which is no number, such as the time and flag of a "
           "first-break file (First Break Times), whose columns differ from the eighth field on; a count of "
           "picks that is no whole number; and a file whose description is that of a first-break "
           "file.</p>\n" +
           ExampleHtml(FirstArrivals, FirstArrivalExample());
}

// The first-break card's own columns, where they are not those of the VSP card.
const std::map<CardField, std::pair<const char*, Meaning>> FirstBreakMeanings{
    {CardField::ReceiverLine, {"Receiver line", {"receiver line (Receiver line)"}}},
    {CardField::ReceiverElevation,
     {"Receiver elevation", {"receiver elevation (Receiver elevation)", "length"}}},
    {CardField::Offset, {"Offset", {"source-receiver offset (Offset)", "length"}}},
    {CardField::Time,
     {"Pick time",
      {"the pick: the point of the wavelet that the step which reads the card takes, as its page says",
       "ms"}}},
    {CardField::PickFlag, {"Pick flag", {"1 for a pick that counts, 0 for one that does not"}}},
    {CardField::FieldFile, {"Field file", {"field file of the trace (Field file)"}}},
    {CardField::TraceIndex, {"Trace Id", {"trace id: the trace number (Trace number)"}}},
    {CardField::Channel, {"Channel", {"channel of the trace (Channel)"}}},
    {CardField::CmpLine, {"CMP line", {"CMP line of the trace (CMP line)"}}},
    {CardField::CmpLocation, {"CMP location", {"CMP location of the trace (CMP location)"}}},
};

// Like FirstArrivalHtml, but for the first-break layout and with two sources of meaning. There is
// no example, so the section ends with the table.
QString FirstBreakHtml()
{
    const CardColumnLayout layout = CardColumnLayout().SetFirstBreakDefaults();
    QString rows;
    for (const CardColumnLayout::Field& field : layout.Fields) {
        const int last = field.Columns.Start + field.Columns.Width - 1;
        // The card's own table must be asked first. Roles such as Offset, Time and ReceiverLine
        // are in both tables, and the shared texts speak of a well. Roles such as Channel and
        // CmpLine are in this one alone and have no entry in PickFieldName, which is why this
        // table carries the field names itself. A role in neither table gets no row.
        if (const auto own = FirstBreakMeanings.find(field.Role); own != FirstBreakMeanings.end())
            rows += Row(field.Columns.Start, last, own->second.first, own->second.second);
        else if (const auto meaning = PickMeanings.find(field.Role); meaning != PickMeanings.end())
            rows += Row(field.Columns.Start, last, PickFieldName(field.Role), meaning->second);
    }
    return QString(
               "<h3>The file</h3>\n"
               "<p>A text file of fixed columns. Line 1 holds <code>First Break Time Picks</code>; lines 2 "
               "to 6 name the sort keys and the record flag of the picks; lines 7 to 9 count the sources, "
               "the receivers and the picks. Each line after them is one pick, in these columns, counted "
               "from 1. A description beside the file, its name followed by <code>.fmt</code> with the "
               "root <code>FirstBreakTimeFormat</code>, moves them. A record finds its picks by the "
               "card's sort keys: the picks whose keys, down to the record flag's, are those of the "
               "record's traces; the step that reads them pairs them with the traces as its page "
               "says.</p>\n") +
           TableHead(FirstBreaks) + rows + "</table>\n";
}

// Converts a start and width into the inclusive range that Row takes. The unit follows the rule of
// Meaning: "length" becomes the project's unit, and left out it gives an empty cell.
QString NavigationRow(const ColumnField& field, const QString& name, const char* meaning,
                      const char* unit = "")
{
    return Row(field.Start, field.Start + field.Width - 1, name, {meaning, unit});
}

QString NavigationHtml()
{
    using namespace ukooa_columns;
    // The P1/90 columns are separate constants, not a list of fields, so the rows are put together
    // by hand and appear in the order written here.
    QString sources =
        NavigationRow(LineColumns, "Line", "source line: a number, which the traces' Source line finds") +
        NavigationRow(PointColumns, "Point", "source point, which the traces' Source location finds") +
        NavigationRow(FallbackEastingColumns, "Easting (fallback)",
                      "read where the easting and northing columns both hold 0", "length") +
        NavigationRow(FallbackNorthingColumns, "Northing (fallback)",
                      "read where the easting and northing columns both hold 0", "length") +
        NavigationRow(EastingColumns, "Easting", "source easting", "length") +
        NavigationRow(NorthingColumns, "Northing", "source northing", "length") +
        NavigationRow(WaterDepthColumns, "Water depth",
                      "the water depth at the source, which becomes its depth (Shot depth)", "length");
    QString receivers;
    // Runs over the receiver groups that one R record holds, four rows a group. The index counts
    // from 0 and the printed name from 1, so index 0 gives "Group 1 number". The page's text says
    // three groups a line; that wording has to follow the size of GroupsOfALine.
    for (int group = 0; group < std::ssize(GroupsOfALine); ++group) {
        const GroupColumns& columns = GroupsOfALine[static_cast<std::size_t>(group)];
        const QString which = QString("Group %1 ").arg(group + 1);
        // The first group's row says how a trace finds its group; the later ones say what stands
        // there when a record is not full, as when four groups leave the second R record with one.
        receivers += NavigationRow(columns.Number, which + "number",
                                   group == 0 ? "receiver group, which the traces' Channel finds"
                                              : "receiver group; 0 or blank where the line holds fewer");
        receivers += NavigationRow(columns.Easting, which + "easting", "receiver easting", "length");
        receivers += NavigationRow(columns.Northing, which + "northing", "receiver northing", "length");
        receivers += NavigationRow(columns.Depth, which + "depth", "receiver depth", "length");
    }
    // The two arg() calls bind to this first text alone, before the + operators, and fill in the
    // columns of the group count in the H1100 header. The tables for S and R records stand on the
    // same page, so the second takes the id number 1320.
    return QString("<h3>The file</h3>\n"
                   "<p>A text file of the UKOOA P1/90 layout, one record a line, its type in column 1; fixed "
                   "columns, counted from 1, that no description moves. An <code>S</code> record gives a "
                   "shot's source; the <code>R</code> records that follow it, up to the next <code>S</code>, "
                   "give the receiver groups of that shot, three a line; the <code>H1100</code> header gives "
                   "the number of groups in columns %1-%2. Other records, the other headers among them, are "
                   "not read. A trace finds its shot by its Source line and its Source location, taken as a "
                   "whole number: the <code>S</code> record of that line and point; and its receiver by its "
                   "Channel: the group of that number among the shot's <code>R</code> records. A file name "
                   "that is not absolute counts from the project's <code>Survey</code> folder.</p>\n"
                   "<p>Source (<code>S</code>) records:</p>\n")
               .arg(HeaderValueColumns.Start)
               .arg(HeaderValueColumns.Start + HeaderValueColumns.Width - 1) +
           TableHead(Navigation) + sources + "</table>\n<p>Receiver (<code>R</code>) records:</p>\n" +
           TableHead(Navigation + 1000) + receivers + "</table>\n" +
           "<p>A job refuses a file whose numbers do not fit these columns, naming the file and the line; "
           "a blank field reads as 0, with a warning at the first such record.</p>\n";
}

// Makes the whole table of a survey layout, in the layout's own order. These layouts give a first
// and a last column, so no width is added as for the pick cards. Fields are listed whether or not
// their Load flag is set. A name without an entry in `meanings` throws, unlike on the pick pages,
// where such a field is left out.
QString SurveyLayoutHtml(int code, const SurveyColumnLayout& layout,
                         const std::map<QString, Meaning>& meanings)
{
    QString rows;
    for (const SurveyColumnLayout::Field& field : layout.Fields)
        rows += Row(field.StartColumn, field.EndColumn, field.Name, meanings.at(field.Name));
    return TableHead(code) + rows + "</table>\n";
}

// Writes three points through a real VspPointCard, with the same default columns that PointHtml
// shows in its table. A kind other than Sources yields downhole points.
QString PointExample(SurveyFileKind kind)
{
    const QTemporaryDir folder;
    VspPointCard card(VokConsole::Silent(), kind, folder.filePath("points.txt"),
                      SurveyColumnLayout().SetVspPointDefaults());
    std::vector<VspPointRecord> records;
    const bool surface = kind == SurveyFileKind::Sources;
    for (int point = 1; point <= 3; ++point) {
        if (surface)
            records.push_back({"S", 1, 100 + point, 499900.0 - 100 * point, 6000000, 50, 0, 0});
        else
            records.push_back({"R", 7, point, 500000, 6000000, 50, 100.0 + 25 * point, 0});
    }
    // The records must be in the model before FileText runs, since that is when the card writes
    // its file.
    card.RecordModel()->SetRecords(std::move(records));
    return FileText(card);
}

QString RelationExample()
{
    const QTemporaryDir folder;
    VspObserverCard card(VokConsole::Silent(), folder.filePath("observer.txt"),
                         SurveyColumnLayout().SetVspRelationDefaults());
    std::vector<VspRelationRecord> records;
    for (int record = 1; record <= 3; ++record)
        records.push_back({"X", record, 1, 100 + record, 1, 40, 1, 7, 1, 40, 1});
    card.RecordModel()->SetRecords(std::move(records));
    return FileText(card);
}

// The paragraph on refused files that point and relation pages share. The clause on incomplete
// points ends with its own comma and space, so the sentence also reads properly when it is left
// out for relations.
QString Refusal(bool points)
{
    return QString("<p>A job refuses a file that does not fit these columns, naming the file and its first "
                   "line that does not: a number field that holds a text which is no number, %1a record "
                   "of another kind (an <code>S</code>, <code>R</code> or <code>X</code> record where "
                   "another belongs). The step's editor reads such a file as well as it can, so that its "
                   "columns can be described with <i>Analyze</i>.</p>\n")
        .arg(points ? "a point that lacks its line, point number, easting or northing (or, down the hole, "
                      "its depth), "
                    : "");
}

// Serves both point codes. Columns and meanings are the same for the two; the code changes the
// opening words, the ids and the kind of example. A code other than Surface is treated as
// downhole.
QString PointHtml(int code)
{
    const bool surface = code == Surface;
    return QString("<h3>The file</h3>\n<p>A text file of fixed columns, one %1 a line, counted from 1. The "
                   "description beside the file, its name followed by <code>.fmt</code>, moves them; the "
                   "VSP Analyzer writes it. These are the columns without one:</p>\n")
               .arg(surface ? "surface point (a source)" : "downhole point (a receiver in the well)") +
           SurveyLayoutHtml(code, SurveyColumnLayout().SetVspPointDefaults(), PointMeanings) + Refusal(true) +
           ExampleHtml(code, PointExample(surface ? SurveyFileKind::Sources : SurveyFileKind::Receivers));
}

// The relation counterpart of PointHtml. There is one such code, so the ids use the constant. The
// table and the example both start from SetVspRelationDefaults and thus show the same columns.
QString RelationHtml()
{
    return QString(
               "<h3>The file</h3>\n<p>A text file of fixed columns, one field record a line, counted from "
               "1: the channels from the first to the last record the downhole points from the first to "
               "the last, one step of each at a time. The description beside the file, its name followed "
               "by <code>.fmt</code>, moves them; the VSP Analyzer writes it. These are the columns "
               "without one:</p>\n") +
           SurveyLayoutHtml(Relations, SurveyColumnLayout().SetVspRelationDefaults(), RelationMeanings) +
           Refusal(false) + ExampleHtml(Relations, RelationExample());
}

// Keyed by the field names of SetSpsPointDefaults. The same entries serve the table of revision 0
// and that of 2.1, because Sps21Layout moves columns and leaves names as they are. A field without
// an entry throws in SurveyLayoutHtml.
const std::map<QString, Meaning> SpsPointMeanings{
    {"Point ID", {"the record's letter: S for a source point, R for a receiver point"}},
    {"Line name", {"line number, a whole number: the source or receiver line"}},
    {"Point number", {"point number on the line, a whole number: the source or receiver location"}},
    {"Point index", {"index of a point that was moved or shot again, 1 for the first; one digit"}},
    {"Point code", {"the point's code, a text"}},
    {"Static time", {"static correction of the point", "ms"}},
    {"Point depth", {"of a source point, the shot's depth below the surface", "length"}},
    {"Seismic datum", {"seismic datum of the point", "length"}},
    {"Uphole time", {"uphole time of a source point", "ms"}},
    {"Water depth", {"water depth at the point", "length"}},
    {"Point easting", {"easting", "length"}},
    {"Point northing", {"northing", "length"}},
    {"Surface elevation", {"elevation of the ground at the point", "length"}},
    {"Day of year", {"day of the year on which the point was shot or laid out"}},
    {"Time of day", {"time of day, hhmmss"}},
};

// The same for the relation record: the keys are the field names of SetSpsRelationDefaults, and
// both revisions' tables use them.
const std::map<QString, Meaning> SpsRelationMeanings{
    {"Point ID", {"the record's letter, X"}},
    {"Tape", {"field tape number, a whole number"}},
    {"Record number", {"the field file (field record) that the record describes"}},
    {"Record increment", {"step of the field file numbers, one digit"}},
    {"Instrument code", {"the recording instrument, one character"}},
    {"Source line", {"line of the source point of the field record"}},
    {"Source location", {"point number of its source point"}},
    {"Source index", {"point index of its source point, one digit"}},
    {"From channel", {"first channel of this run of channels"}},
    {"To channel", {"last channel of the run"}},
    {"Channel increment", {"step from one channel to the next, one digit"}},
    {"Receiver line", {"line of the run's receiver points"}},
    {"From receiver", {"receiver point of the first channel"}},
    {"To receiver", {"receiver point of the last channel"}},
    {"Receiver index", {"point index of the run's receiver points, one digit"}},
};

/// The columns of the current revision of the SPS standard, 2.1, where its lines and points are ten
/// columns wide and the relation record's fields move.
SurveyColumnLayout Sps21Layout(bool relations)
{
    // Starts from the revision 0 defaults and changes just the fields listed below. The others
    // keep their columns: Point ID and Tape in the relation record; Point ID, the coordinates, the
    // elevation, the day and the time in the point record.
    SurveyColumnLayout layout;
    if (relations) {
        layout.SetSpsRelationDefaults();
        // First and last column, both inclusive: {18, 27} is a line number ten columns wide. The
        // spans follow one another without a gap from 8 to 80, so widening one means moving those
        // after it.
        const std::pair<const char*, std::pair<int, int>> columns[] = {
            {"Record number", {8, 15}},  {"Record increment", {16, 16}}, {"Instrument code", {17, 17}},
            {"Source line", {18, 27}},   {"Source location", {28, 37}},  {"Source index", {38, 38}},
            {"From channel", {39, 43}},  {"To channel", {44, 48}},       {"Channel increment", {49, 49}},
            {"Receiver line", {50, 59}}, {"From receiver", {60, 69}},    {"To receiver", {70, 79}},
            {"Receiver index", {80, 80}}};
        for (const auto& [name, span] : columns) {
            // The result of Find is dereferenced at once, so each name in the list must be one
            // that the defaults define.
            SurveyColumnLayout::Field& field = *layout.Find(name);
            field.StartColumn = span.first;
            field.EndColumn = span.second;
            // The listed relation fields are marked as loaded whatever the defaults say, and the
            // layout carries this into the description that Sps21Description writes. The point
            // branch leaves the flags as the defaults set them.
            field.Load = true;
        }
    } else {
        layout.SetSpsPointDefaults();
        // Inclusive spans again. Columns 22 and 23, between the point number and the point index,
        // are given to no field here.
        const std::pair<const char*, std::pair<int, int>> columns[] = {
            {"Line name", {2, 11}},      {"Point number", {12, 21}}, {"Point index", {24, 24}},
            {"Point code", {25, 26}},    {"Static time", {27, 30}},  {"Point depth", {31, 34}},
            {"Seismic datum", {35, 38}}, {"Uphole time", {39, 40}},  {"Water depth", {41, 46}}};
        for (const auto& [name, span] : columns) {
            SurveyColumnLayout::Field& field = *layout.Find(name);
            field.StartColumn = span.first;
            field.EndColumn = span.second;
        }
    }
    return layout;
}

QString SpsPointExample(SurveyFileKind kind)
{
    const QTemporaryDir folder;
    SpsPointCard card(VokConsole::Silent(), kind, folder.filePath("line.s"),
                      SurveyColumnLayout().SetSpsPointDefaults());
    std::vector<SpsPointRecord> records;
    const bool sources = kind == SurveyFileKind::Sources;
    for (int point = 1; point <= 3; ++point) {
        // Positional values in the order of SpsPointRecord. The time of day is the number hhmmss
        // without a leading zero: 93000 + 1 stands for 09:30:01. Sources are 50 apart and
        // receivers 25, with source 1 at 500062.5, midway between receivers 2 and 3 at 500050 and
        // 500075.
        if (sources)
            records.push_back({"S", 20, point, 1, "E1", 4, 2.5F, 0, 12, 0, 500012.5 + 50 * point, 6000000,
                               101.5, 152, 93000 + point});
        else
            records.push_back(
                {"R", 10, point, 1, "G1", -2, 0, 0, 0, 0, 500000.0 + 25 * point, 6000000, 100.5, 152, 80000});
    }
    card.RecordModel()->SetRecords(std::move(records));
    return FileText(card);
}

// Writes three shots of a spread that moves along the line. Receivers run from 2 * shot - 1 to 2 *
// shot + 46: 1 to 48, then 3 to 50, then 5 to 52. That is 48 points for channels 1 to 48 each
// time, and a move of two points, 50 in easting, matches the source spacing in SpsPointExample.
QString SpsRelationExample()
{
    const QTemporaryDir folder;
    SpsObserverCard card(VokConsole::Silent(), folder.filePath("line.x"),
                         SurveyColumnLayout().SetSpsRelationDefaults());
    std::vector<SpsRelationRecord> records;
    for (int shot = 1; shot <= 3; ++shot)
        records.push_back({"X", 1, shot, 1, "1", 20, shot, 1, 1, 48, 1, 10, 2 * shot - 1, 2 * shot + 46, 1});
    card.RecordModel()->SetRecords(std::move(records));
    return FileText(card);
}

/// The description of SPS 2.1 beside `fileName`, a file of that kind.
QString Sps21Description(const char* fileName, SurveyFileKind kind)
{
    const bool relations = kind == SurveyFileKind::Relations;
    const QTemporaryDir folder;
    // Takes the path of the data file, not of the description; the name of the description is
    // asked back from the object below, so the naming rule stays in SpsFormat.
    SpsFormat format(folder.filePath(fileName), kind);
    const SurveyColumnLayout layout = Sps21Layout(relations);
    const bool written = relations ? format.WriteRelationFormat(layout) : format.WritePointFormat(layout);
    QFile file(format.FileName());
    // A failed write or open gives an empty text, and the page then shows an empty description
    // block, as FileText does for examples.
    if (!written || !file.open(QIODevice::ReadOnly))
        return {};
    // The writer names the file by its whole path, which is this page's scratch folder.
    return QString::fromUtf8(file.readAll()).replace(folder.path() + '/', "");
}

// Builds the section for the three SPS codes: the revision 0 columns, the 2.1 columns, a
// description file that selects the latter, and an example. A code that is neither SpsRelations
// nor SpsSources is treated as receivers throughout.
QString SpsHtml(int code)
{
    const bool relations = code == SpsRelations;
    const char* const records = relations ? "relation record (X), one run of channels of a field record"
                                : code == SpsSources ? "source point record (S)"
                                                     : "receiver point record (R)";
    const SurveyColumnLayout revision0 = relations ? SurveyColumnLayout().SetSpsRelationDefaults()
                                                   : SurveyColumnLayout().SetSpsPointDefaults();
    // Both branches are lvalues of the same type, so the reference binds to the table itself and
    // nothing is copied.
    const std::map<QString, Meaning>& meanings = relations ? SpsRelationMeanings : SpsPointMeanings;
    // Used for the 2.1 description and the sentence above it. The opening paragraph spells the
    // same names out again in its arg() call, so a change must be made in both places.
    const char* const fileName = relations ? "line.x" : code == SpsSources ? "line.s" : "line.r";
    const SurveyFileKind kind = relations            ? SurveyFileKind::Relations
                                : code == SpsSources ? SurveyFileKind::Sources
                                                     : SurveyFileKind::Receivers;
    // Each arg() call fills the lowest markers still open, so the calls must keep their order. The
    // opening text takes three strings at once, and %3 is filled wherever it occurs. In the
    // closing text the description goes in with the last call, so percent signs in it are not read
    // as markers. The 2.1 table takes code + 1000 as its id, because the revision 0 table on the
    // same page has the plain code.
    return QString(
               "<h3>The file</h3>\n<p>A text file of fixed columns, one %1 a line, counted from 1; a line "
               "whose first column holds another letter, such as the <code>H</code> lines of the header, is "
               "kept as it stands and not read. The format description beside the file, its name followed "
               "by <code>.fmt</code> (<code>%3.fmt</code> for <code>%3</code>), gives the columns; "
               "the SPS Analyzer writes it, and one in the user's documents folder, "
               "<code>kaj/AuxiliaryFormat/%2 Default Format.fmt</code>, gives the columns that the file's "
               "own leaves out. Without either, these are the columns, those of revision 0 of the SPS "
               "standard:</p>\n")
               .arg(records,
                    relations            ? "XPS"
                    : code == SpsSources ? "SPS"
                                         : "RPS",
                    relations            ? "line.x"
                    : code == SpsSources ? "line.s"
                                         : "line.r") +
           SurveyLayoutHtml(code, revision0, meanings) +
           QString(
               "<p>Revision 2.1 of the standard, as crews deliver it today, puts them elsewhere; a file of it "
               "is read by a format description beside it that gives these columns:</p>\n") +
           SurveyLayoutHtml(code + 1000, Sps21Layout(relations), meanings) +
           QString(
               "<p>The description of SPS 2.1 %1, as a file <code>%2.fmt</code> beside the file:</p>\n"
               "<pre id=\"Sps21%3\">%4</pre>\n"
               "<p>Each <code>%5</code> gives a field's name, whether it is loaded, and its first and last "
               "column; a field that the description leaves out keeps the columns above. A file read in "
               "columns that do not fit it gives a warning at its first record that names the file, the "
               "field, its columns and what they hold: such fields are read as 0.</p>\n")
               .arg(relations ? "relation records" : "point records", fileName)
               .arg(code)
               .arg(Escaped(Sps21Description(fileName, kind)), relations ? "RelationField" : "PointField") +
           ExampleHtml(code, relations ? SpsRelationExample()
                                       : SpsPointExample(code == SpsSources ? SurveyFileKind::Sources
                                                                            : SurveyFileKind::Receivers));
}

} // namespace

// Returns a fragment that starts at an <h3> and has no page title. A code that is not listed gives
// an empty string, so a caller may ask for any step and add the result as it is. A new file needs
// its constant, its builder and a case here.
QString SurveyFileHtml(int code)
{
    switch (code) {
    case FirstBreaks: return FirstBreakHtml();
    case Navigation: return NavigationHtml();
    case FirstArrivals: return FirstArrivalHtml();
    case Relations: return RelationHtml();
    case Downhole:
    case Surface: return PointHtml(code);
    case SpsRelations:
    case SpsReceivers:
    case SpsSources: return SpsHtml(code);
    default: return {};
    }
}
