/*
 * One table ties a column number to its title, the row field behind it and the cell format. The
 * lookup indexes that table by CardColumn number, after replacing the entry for two kinds of card.
 * The title list is built from the same table, so both follow its order.
 */
#include "voklib/cards/CardColumn.h"

#include "base/Undefined.h"

#include <array>

namespace {

using Pick = SeismicPick;

// Each format has its own undefined value to leave empty, so a field under the wrong format is
// tested against the wrong one.
constexpr CellFormat Decimals(int count) { return CellFormat::Fixed(count).EmptyAt(UndefinedDouble); }
constexpr CellFormat Whole = CellFormat().EmptyAt(UndefinedInt);
constexpr CellFormat Station = CellFormat::General().EmptyAt(UndefinedFloat);

// Rows must stand in the order of CardColumn::Number, as nothing else links the two. Attribute and
// Datum show one field, with two decimals and with one, so an edit in either changes both.
const std::array<CardColumnInfo, CardColumn::Count> Columns = {{
    {"Trace", &Pick::TraceNumber, Whole},
    {"Field file", &Pick::FieldFile, Whole},
    {"Channel", &Pick::Channel, Whole},
    {"Source line", &Pick::SourceLine, Whole},
    {"Source location", &Pick::SourceLocation, Station},
    {"Source easting", &Pick::SourceEasting, Decimals(2)},
    {"Source northing", &Pick::SourceNorthing, Decimals(2)},
    {"Source elevation", &Pick::SourceElevation, Decimals(2)},
    {"Source depth", &Pick::SourceDepth, Decimals(2)},
    {"Source uphole", &Pick::SourceUphole, Decimals(2)},
    {"Receiver line", &Pick::ReceiverLine, Whole},
    {"Receiver location", &Pick::ReceiverLocation, Station},
    {"Receiver easting", &Pick::ReceiverEasting, Decimals(2)},
    {"Receiver northing", &Pick::ReceiverNorthing, Decimals(2)},
    {"Receiver elevation", &Pick::ReceiverElevation, Decimals(2)},
    {"Receiver depth", &Pick::ReceiverDepth, Decimals(2)},
    {"Bin line", &Pick::CmpLine, Whole},
    {"Bin location", &Pick::CmpLocation, Station},
    {"Bin easting", &Pick::CmpEasting, Decimals(2)},
    {"Bin northing", &Pick::CmpNorthing, Decimals(2)},
    {"Bin elevation", &Pick::CmpElevation, Decimals(2)},
    {"Time (ms)", &Pick::Time, Decimals(2)},
    {"Offset", &Pick::Offset, Decimals(2)},
    {"Attribute", &Pick::Attribute, Decimals(2)},
    {"Amplitude", &Pick::Amplitude, Decimals(4)},
    {"Datum", &Pick::Attribute, Decimals(1)},
    {"Correction (ms)", &Pick::Correction, Decimals(2)},
    {"ExtraOne", &Pick::Static, Decimals(2)},
    {"ExtraTwo", &Pick::ExtraInt1, Whole.ReadOnly()},
    {"ExtraThree", &Pick::ExtraInt2, Whole.ReadOnly()},
    {"ExtraFour", &Pick::Extra1, Decimals(1).ReadOnly()},
    {"ExtraFive", &Pick::Extra2, Decimals(1).ReadOnly()},
    {"ExtraSix", &Pick::Extra3, Decimals(1).ReadOnly()},
    {nullptr, &Pick::Extra4, Decimals(1).ReadOnly()},
}};

const CardColumnInfo TraceIndexColumn{"Trace", &Pick::TraceIndex, Whole};

} // namespace

// The reference is to static data and stays valid. A column outside the table makes at() throw
// std::out_of_range.
const CardColumnInfo& DescribeColumn(int column, AuxiliaryType type)
{
    if (type == AuxiliaryType::TraceStatics && column == CardColumn::Trace)
        return TraceIndexColumn;
    // Column 21 of an FK mute thus takes entry 23, with its title and format as well as its field.
    const bool isFrequency = type == AuxiliaryType::FKMute && column == CardColumn::Time;
    return Columns.at(isFrequency ? CardColumn::Attribute : column);
}

QStringList DefaultColumnNames()
{
    QStringList names;
    // Only the last of the 34 entries has no title, so the 33 names keep the index of their
    // column.
    for (const CardColumnInfo& column : Columns) {
        if (column.Title)
            names << column.Title;
    }
    return names;
}
