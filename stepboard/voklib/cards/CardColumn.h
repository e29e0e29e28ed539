// The 34 columns in which a table shows the rows of a card.
#pragma once

#include "voklib/cards/SeismicPick.h"
#include "voklib/cards/TableColumn.h"

#include <QStringList>

/// A plain enumeration, because its values are the column numbers that views and models take.
namespace CardColumn {
enum Number {
    Trace,
    FieldFile,
    Channel,
    SourceLine,
    SourceLocation,
    SourceEasting,
    SourceNorthing,
    SourceElevation,
    SourceDepth,
    SourceUphole,
    ReceiverLine,
    ReceiverLocation,
    ReceiverEasting,
    ReceiverNorthing,
    ReceiverElevation,
    ReceiverDepth,
    BinLine,
    BinLocation,
    BinEasting,
    BinNorthing,
    BinElevation,
    Time,
    Offset,
    Attribute,
    Amplitude,
    Datum,
    Correction,
    Static, ///< "ExtraOne"
    ExtraInt1,
    ExtraInt2,
    Extra1,
    Extra2,
    Extra3,
    Extra4,
    Count
};
} // namespace CardColumn

struct CardColumnInfo
{
    const char* Title; ///< Null for the last column.
    PickField Field;
    CellFormat Format;
};

/// `column` lies below CardColumn::Count. An FK mute has its frequencies in the time column, and a trace
/// static has its trace index in the first.
const CardColumnInfo& DescribeColumn(int column, AuxiliaryType type);
QStringList DefaultColumnNames();
