/*
 * Builds the column tables of the card files and finds fields in them by role. Each public setter
 * starts from Reset, directly or through another setter, and sets further numbers only afterwards,
 * since Reset discards them. An entry gives a role, the first column counted from 1 with the
 * width, and perhaps a flow key. Fields that lie on different lines of a file may share columns.
 * The order of a table matters: lookups take the first match, and FlowNumbers lists the parameters
 * in that order.
 */
#include "voklib/cards/CardColumnLayout.h"

#include <algorithm>
#include <array>

using enum CardField;

namespace {

constexpr int NoSortKeyLines = 0;
constexpr int AllSortKeyLines = 5;

/// By format type: the card file, a listing with two title lines, and one without.
constexpr std::array CommentLinesOfFormat = {1, 2, 0};

// Guards the index into CommentLinesOfFormat: -1 and 3 are refused. std::ssize is signed, so a
// negative type is not turned into a large unsigned number.
bool IsKnownFormat(int formatType)
{
    return formatType >= 0 && formatType < std::ssize(CommentLinesOfFormat);
}

} // namespace

bool CardColumnLayout::Has(CardField role) const
{
    return std::ranges::find(Fields, role, &Field::Role) != Fields.end();
}

// The result is a copy, so changing it leaves the layout as it was; Set is the way to move a
// field.
ColumnField CardColumnLayout::operator[](CardField role) const
{
    const auto field = std::ranges::find(Fields, role, &Field::Role);
    return field == Fields.end() ? ColumnField() : field->Columns;
}

// An absent role is ignored rather than added. Only the columns change, so the flow key, the place
// in the order and pointers from FlowNumbers stay valid.
void CardColumnLayout::Set(CardField role, ColumnField columns)
{
    if (const auto field = std::ranges::find(Fields, role, &Field::Role); field != Fields.end())
        field->Columns = columns;
}

std::vector<CardColumnLayout::FlowNumber> CardColumnLayout::FlowNumbers()
{
    // The first field answers for the whole layout, because a table here gives flow keys to all
    // its fields or to none. A layout without fields, as after an unknown format type, also yields
    // nothing.
    if (Fields.empty() || Fields.front().FlowKey.isEmpty())
        return {};

    std::vector<FlowNumber> numbers = {{"NumberOfCommentLines", &CommentLines}};
    if (m_extraFlowNumber) {
        // The format type goes before the number of comment lines, and any other extra number
        // after it. A velocity layout gives ItsFormatType, NumberOfCommentLines,
        // Number_Of_Locations_Start_Column and so on: 2 numbers and 2 for each of 8 fields, 18 in
        // all.
        const bool comesFirst = m_extraFlowNumber == &CardColumnLayout::FormatType;
        numbers.insert(comesFirst ? numbers.begin() : numbers.end(),
                       {m_extraFlowKey, &(this->*m_extraFlowNumber)});
    }
    // The loop must run by reference, since the pointers have to reach the layout's own fields and
    // not a copy that ends with the pass. Adding to Fields later may move them and leave the
    // pointers dangling.
    for (Field& field : Fields) {
        numbers.push_back({field.FlowKey + "_Start_Column", &field.Columns.Start});
        numbers.push_back({field.FlowKey + "_Column_Width", &field.Columns.Width});
    }
    return numbers;
}

// The assignment also restores the comment lines, first line and horizon count to their defaults
// and drops the extra flow number. The fields come by value, so it cannot clear them before they
// are moved in.
CardColumnLayout& CardColumnLayout::Reset(int sortKeyLines, std::vector<Field> fields)
{
    *this = CardColumnLayout();
    SortKeyLines = sortKeyLines;
    Fields = std::move(fields);
    return *this;
}

// There is room for one number, so a second call replaces the first. A pointer to member still
// means the right number after the layout is copied, where a plain int pointer would stay aimed at
// the original.
CardColumnLayout& CardColumnLayout::AlsoInFlow(const char* key, int CardColumnLayout::*number)
{
    m_extraFlowKey = key;
    m_extraFlowNumber = number;
    return *this;
}

CardColumnLayout& CardColumnLayout::SetVelocityDefaults(int formatType)
{
    // The fields start out empty so that an unknown format type returns with none, though
    // FormatType still records the number asked for. It is set after Reset, which puts it back to
    // 0.
    Reset(formatType == 0 ? AllSortKeyLines : NoSortKeyLines, {});
    FormatType = formatType;
    if (!IsKnownFormat(formatType))
        return *this;

    // Format 0 has 1 comment line and 5 sort-key lines, format 1 has 2 and 0, and format 2 has
    // neither.
    CommentLines = CommentLinesOfFormat[formatType];
    Fields = {
        {Count, {1, 9}, "Number_Of_Locations"},
        {Easting, {30, 9}, "Easting"},
        {Northing, {40, 9}, "Northing"},
        {Line, {1, 9}, "Cmp_Line"},
        {Location, {11, 9}, "Cmp_Location"},
        {ValueCount, {21, 9}, "Number_Of_Picks"},
        {Time, {1, 9}, "Time"},
        {Value, {11, 9}, "Velocity"},
    };
    return AlsoInFlow("ItsFormatType", &CardColumnLayout::FormatType);
}

CardColumnLayout& CardColumnLayout::SetExclusionDefaults(int formatType)
{
    Reset(NoSortKeyLines, {});
    FormatType = formatType;
    if (!IsKnownFormat(formatType))
        return *this;

    // Formats 1 and 2 share the listing columns. The number of points, for example, lies in
    // columns 11 to 19 of the card file and in 35 to 45 of a listing.
    const auto pick = [&](ColumnField inCard, ColumnField inListing) {
        return formatType == 0 ? inCard : inListing;
    };
    CommentLines = CommentLinesOfFormat[formatType];
    Fields = {
        {Count, pick({1, 9}, {1, 11}), "Number_Of_ExclusionZones"},
        {ZoneNumber, {1, 9}, "ExclusionZone_Number"},
        {ValueCount, pick({11, 9}, {35, 11}), "Number_Of_Points_In_Zone"},
        {Shape, pick({21, 9}, {13, 11}), "ExclusionZone_Shape"},
        {ZoneType, pick({31, 9}, {24, 11}), "ExclusionZone_Type"},
        {LineWidth, pick({41, 9}, {1, 11}), "Line_Width"},
        {Easting, pick({1, 10}, {1, 11}), "Easting"},
        {Northing, pick({11, 10}, {14, 11}), "Northing"},
    };
    // The key differs from the velocity layout's ItsFormatType; flows hold these names, so the two
    // cannot be merged without losing stored values.
    return AlsoInFlow("FormatType", &CardColumnLayout::FormatType);
}

CardColumnLayout& CardColumnLayout::SetMuteDefaults()
{
    // The coordinates overlay line and location. Flows hold these numbers, so they stay; MuteCard moves them.
    return Reset(AllSortKeyLines, {{Count, {1, 9}, "Number_Of_Functions"},
                                   {Line, {1, 9}, "Line_Number"},
                                   {Location, {11, 9}, "Location_Number"},
                                   {ValueCount, {21, 9}, "Number_Of_Picks"},
                                   {Time, {1, 9}, "Time"},
                                   {Offset, {11, 9}, "Offset"},
                                   {Easting, {1, 9}, "Easting"},
                                   {Northing, {11, 9}, "Northing"}});
}

CardColumnLayout& CardColumnLayout::SetGainDefaults()
{
    // The velocity table with other columns for easting and northing and another key for the
    // value, but without sort-key lines or a format type.
    return Reset(NoSortKeyLines, {{Count, {1, 9}, "Number_Of_Locations"},
                                  {Easting, {1, 9}, "Easting"},
                                  {Northing, {11, 9}, "Northing"},
                                  {Line, {1, 9}, "Cmp_Line"},
                                  {Location, {11, 9}, "Cmp_Location"},
                                  {ValueCount, {21, 9}, "Number_Of_Picks"},
                                  {Time, {1, 9}, "Time"},
                                  {Value, {11, 9}, "Gain"}});
}

CardColumnLayout& CardColumnLayout::SetStaticsDefaults()
{
    // Here a function is a whole line, so its line has only key 1 and the count, and Location is
    // the station on a value line.
    return Reset(NoSortKeyLines, {{Count, {1, 9}, "Number_Of_Lines"},
                                  {Line, {1, 9}, "Line_Number"},
                                  {ValueCount, {11, 9}, "Number_Of_Locations"},
                                  {Location, {1, 9}, "Location"},
                                  {Value, {11, 9}, "Static"},
                                  {Easting, {21, 9}, "Easting"},
                                  {Northing, {31, 9}, "Northing"}});
}

CardColumnLayout& CardColumnLayout::SetTraceStaticsDefaults()
{
    // With neither ValueCount nor Location there are no functions to read: Count gives the number
    // of rows, each a trace and its static.
    return Reset(
        NoSortKeyLines,
        {{Count, {1, 9}, "Number_Of_Lines"}, {Line, {1, 9}, "Line_Number"}, {Value, {11, 9}, "Static"}});
}

CardColumnLayout& CardColumnLayout::SetLinearVelocityDefaults()
{
    Reset(AllSortKeyLines, {{Count, {1, 9}, "Number_Of_Locations"},
                            {Line, {1, 9}, "Source_Line"},
                            {Location, {11, 9}, "Source_Location"},
                            {ValueCount, {21, 9}, "Number_Of_Picks"},
                            {Time, {1, 9}, "Time"},
                            {Offset, {11, 9}, "Offset"},
                            {Value, {21, 9}, "Velocity"}});
    // Flows keep this number, so a stored value can replace the 5 set above. It follows
    // NumberOfCommentLines.
    return AlsoInFlow("NumberOfSortKeyLines", &CardColumnLayout::SortKeyLines);
}

CardColumnLayout& CardColumnLayout::SetHorizonDefaults()
{
    // There is no Count, Line or Location here: the number of horizons is HorizonCount, and the
    // bins have roles of their own. Looking up the general roles gives no columns.
    Reset(NoSortKeyLines, {{HorizonNumber, {1, 9}, "Horizon_Number"},
                           {HorizonName, {21, 80}, "Horizon_Name"},
                           {ValueCount, {11, 9}, "Number_Of_Picks"},
                           {CmpLine, {11, 9}, "Cmp_Line"},
                           {CmpLocation, {21, 9}, "Cmp_Location"},
                           {Time, {41, 9}, "Time"},
                           {Value, {51, 9}, "Amplitude"},
                           {Easting, {61, 11}, "Easting"},
                           {Northing, {73, 9}, "Northing"}});
    return AlsoInFlow("NumberOfHorizons", &CardColumnLayout::HorizonCount);
}

CardColumnLayout& CardColumnLayout::SetLineDefinitionDefaults()
{
    // The entries are not sorted by column. Reordering them would change the order in which a
    // flow's parameters are written.
    return Reset(NoSortKeyLines, {{Count, {1, 9}, "Number_Of_Points"},
                                  {PointNumber, {21, 9}, "Point_Number"},
                                  {IndexNumber, {31, 9}, "Index_Number"},
                                  {Easting, {1, 9}, "Easting"},
                                  {Northing, {11, 9}, "Northing"}});
}

CardColumnLayout& CardColumnLayout::SetWindowDefaults()
{
    // Without flow keys, FlowNumbers returns nothing for this layout. The shape fills columns 1 to
    // 14 and the count starts in 15, with no blank between them.
    return Reset(AllSortKeyLines, {{Count, {1, 9}},
                                   {Shape, {1, 14}},
                                   {ValueCount, {15, 5}},
                                   {Line, {21, 9}},
                                   {Location, {31, 9}},
                                   {Easting, {41, 9}},
                                   {Northing, {51, 9}},
                                   {Time, {1, 9}},
                                   {Offset, {11, 9}},
                                   {TraceNumber, {31, 9}},
                                   {TraceIndex, {41, 9}}});
}

CardColumnLayout& CardColumnLayout::SetPolygonDefaults()
{
    // The number of corners stands in columns 21 to 29, and again after the shape at the end of the line.
    return Reset(AllSortKeyLines, {{Count, {1, 9}},
                                   {Line, {1, 9}},
                                   {Location, {11, 9}},
                                   {ValueCount, {21, 9}},
                                   {Easting, {31, 9}},
                                   {Northing, {41, 9}},
                                   {Shape, {51, 14}},
                                   {RepeatedValueCount, {65, 9}},
                                   {Time, {1, 9}},
                                   {Offset, {11, 9}},
                                   {TraceNumber, {31, 9}},
                                   {TraceIndex, {41, 9}}});
}

CardColumnLayout& CardColumnLayout::SetOffsetGainDefaults()
{
    return Reset(NoSortKeyLines, {{Count, {1, 9}}, {Offset, {1, 9}}, {Value, {11, 9}}});
}

CardColumnLayout& CardColumnLayout::SetGainCorrectionDefaults()
{
    SetStaticsDefaults();
    // Clearing the keys keeps this layout out of flows while it shares the statics columns, so a
    // change to those moves both. It also makes the two layouts compare unequal, as the keys are
    // part of a field.
    for (Field& field : Fields)
        field.FlowKey.clear();
    return *this;
}

CardColumnLayout& CardColumnLayout::SetTraceEditDefaults()
{
    return Reset(NoSortKeyLines, {{Count, {1, 9}},
                                  {FieldFile, {1, 8}},
                                  {Channel, {10, 8}},
                                  {SourceLine, {20, 8}},
                                  {SourceLocation, {30, 8}},
                                  {SourceEasting, {40, 9}},
                                  {SourceNorthing, {50, 9}},
                                  {ReceiverLine, {60, 8}},
                                  {ReceiverLocation, {70, 8}},
                                  {ReceiverEasting, {80, 9}},
                                  {ReceiverNorthing, {90, 9}},
                                  {TraceIndex, {101, 8}}});
}

CardColumnLayout& CardColumnLayout::SetPickDefaults(const std::vector<Field>& lastFields)
{
    // From SourceLine on, the fields adjoin without blanks and end at column 100, as 93 + 8 = 101,
    // where the caller's own fields begin. Neighbouring values may touch, so a line has to be cut
    // by column and not at spaces.
    Reset(AllSortKeyLines, {{SourceCount, {1, 32}},
                            {ReceiverCount, {1, 32}},
                            {Count, {1, 32}},
                            {SourceLine, {1, 8}},
                            {SourceLocation, {9, 8}},
                            {SourceEasting, {17, 11}},
                            {SourceNorthing, {28, 11}},
                            {SourceElevation, {39, 8}},
                            {SourceDepth, {47, 4}},
                            {SourceUphole, {51, 4}},
                            {ReceiverLine, {55, 8}},
                            {ReceiverLocation, {63, 8}},
                            {ReceiverEasting, {71, 11}},
                            {ReceiverNorthing, {82, 11}},
                            {ReceiverElevation, {93, 8}}});
    // Reset has already emptied Fields, so lastFields must not refer to this layout's own.
    Fields.insert(Fields.end(), lastFields.begin(), lastFields.end());
    return *this;
}

CardColumnLayout& CardColumnLayout::SetFirstBreakDefaults()
{
    // The fields go on without a gap from column 101 to 161.
    return SetPickDefaults({{Offset, {101, 11}},
                            {Time, {112, 8}},
                            {PickFlag, {120, 2}},
                            {FieldFile, {122, 8}},
                            {TraceIndex, {130, 8}},
                            {Channel, {138, 8}},
                            {CmpLine, {146, 8}},
                            {CmpLocation, {154, 8}}});
}

CardColumnLayout& CardColumnLayout::SetVspFirstArrivalDefaults()
{
    // The receiver depth takes 6 columns first, so offset, time and flag start 6 further right
    // than in a first-break file: 107, 118 and 126. Field file, channel and bin have no entry and
    // so no columns.
    return SetPickDefaults({{ReceiverDepth, {101, 6}},
                            {Offset, {107, 11}},
                            {Time, {118, 8}},
                            {PickFlag, {126, 2}},
                            {TraceIndex, {132, 8}}});
}
