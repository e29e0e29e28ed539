// Where the fields of a card file lie. A layout is a value: a card keeps its own copy of the one it is
// given, as in `EarlyMuteCard card(console, name, CardColumnLayout().SetMuteDefaults())`.
#pragma once

#include "voklib/cards/FixedColumns.h"

#include <QString>

#include <vector>

/// What a field holds. Each kind of card has a few of these.
enum class CardField {
    Count,      ///< On the count line: the number of functions, or of rows where there are no functions.
    Line,       ///< Key 1 of a function; the trace of a trace static.
    Location,   ///< Key 2 of a function, or the station on a value line.
    ValueCount, ///< On a function line: the number of value lines that follow.
    Easting,
    Northing,
    Time,
    Offset,
    Value, ///< Velocity, gain, static or amplitude.

    HorizonNumber,
    HorizonName,
    PointNumber,
    IndexNumber,
    ZoneNumber,
    ZoneType,
    LineWidth,
    Shape,
    RepeatedValueCount,

    TraceNumber,
    TraceIndex,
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
    CmpLine,
    CmpLocation,
    PickFlag,
    SourceCount, ///< With ReceiverCount and Count, the three count lines of a pick file.
    ReceiverCount,
};

class CardColumnLayout
{
public:
    struct Field
    {
        CardField Role;
        ColumnField Columns;
        QString FlowKey; ///< Empty where flows do not keep the layout.

        bool operator==(const Field&) const = default;
    };

    /// One integer parameter of a card step, and the number in this layout that it stands for.
    struct FlowNumber
    {
        QString Key;
        int* Number;
    };

    /// The velocity and the exclusion zone layouts have several file formats; 0 is the card file.
    int FormatType = 0;
    /// The last comment line names the kind of card.
    int CommentLines = 1;
    int SortKeyLines = 0;
    /// Pick files only, from their format description.
    int FirstLine = 1;
    int HorizonCount = 1;
    std::vector<Field> Fields;

    bool Has(CardField role) const;
    /// A field that the layout lacks has no columns, and so reads as 0.
    ColumnField operator[](CardField role) const;
    /// Moves a field that the layout has.
    void Set(CardField role, ColumnField columns);

    /// What a flow keeps of the layout, in the order of writing. The pointers last until the layout is
    /// assigned to or given new defaults.
    std::vector<FlowNumber> FlowNumbers();

    /// Each replaces the whole layout. A format type outside 0 to 2 leaves no fields.
    CardColumnLayout& SetVelocityDefaults(int formatType = 0);
    CardColumnLayout& SetExclusionDefaults(int formatType = 0);
    CardColumnLayout& SetMuteDefaults();
    CardColumnLayout& SetGainDefaults();
    CardColumnLayout& SetStaticsDefaults();
    CardColumnLayout& SetTraceStaticsDefaults();
    CardColumnLayout& SetLinearVelocityDefaults();
    CardColumnLayout& SetHorizonDefaults();
    CardColumnLayout& SetLineDefinitionDefaults();
    CardColumnLayout& SetWindowDefaults();
    CardColumnLayout& SetPolygonDefaults();
    CardColumnLayout& SetOffsetGainDefaults();
    CardColumnLayout& SetGainCorrectionDefaults();
    CardColumnLayout& SetTraceEditDefaults();
    CardColumnLayout& SetFirstBreakDefaults();
    CardColumnLayout& SetVspFirstArrivalDefaults();

    bool operator==(const CardColumnLayout&) const = default;

private:
    CardColumnLayout& Reset(int sortKeyLines, std::vector<Field> fields);
    CardColumnLayout& SetPickDefaults(const std::vector<Field>& lastFields);
    CardColumnLayout& AlsoInFlow(const char* key, int CardColumnLayout::*number);

    /// The one further number, if any, that flows keep for this kind.
    QString m_extraFlowKey;
    int CardColumnLayout::*m_extraFlowNumber = nullptr;
};
