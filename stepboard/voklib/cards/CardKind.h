// The description of one kind of card: its texts, the fields of its lines, how its rows are ordered and
// edited, and its plot. KajCardData reads, writes and edits a card from this alone, so that a kind's own
// class holds little but its lookups. MuteCard.cpp has a short example.
#pragma once

#include "voklib/cards/AuxiliaryType.h"
#include "voklib/cards/CardColumn.h"
#include "voklib/cards/CardColumnLayout.h"
#include "voklib/cards/SeismicPick.h"

#include <QString>

#include <optional>
#include <vector>

/// One field of a value line, and the field of the row that it fills.
struct LineField
{
    /// How the file holds a real.
    enum Notation {
        Fixed,
        Whole,        ///< As an integer: truncated in both directions.
        WrittenWhole, ///< Truncated in writing only.
        AllDigits,    ///< With the decimals that it needs.
    };

    CardField Role;
    PickField Field;
    int Decimals = 2; ///< Of the fixed notation, in writing.
    Notation Form = Fixed;
    /// What the user calls the value, as "time". A value with a name must be given on every line, where the
    /// layout has its columns, or the file is refused.
    const char* Name = nullptr;
    /// The value must lie above 0, as a velocity must, or the file is refused.
    bool Positive = false;
    /// Where above 0, the value's size must lie below it, or the file is refused: no rock carries a wave at
    /// 1e30, and no station or offset is that far.
    double Below = 0;
    /// No two value lines of one function may give the same value, as a function's times may not, or the
    /// file is refused: which of the two would hold would depend on the order of the lines.
    bool Distinct = false;
};

struct CardAxis
{
    /// How the limits follow from the values in the column. Without a rule both are 0.
    enum class Limits { None, Exact, RoundedOut, RoundedFromZero, RoundedAboutZero, TensAboutZero };

    int Column = 0;
    QString Label;
    Limits Rule = Limits::None;
};

/// The axes of the cards that are picked on a gather.
inline const CardAxis OffsetAxis{CardColumn::Offset, "Offset", CardAxis::Limits::RoundedOut};
inline const CardAxis TwoWayTimeAxis{CardColumn::Time, "Two-way time (ms)",
                                     CardAxis::Limits::RoundedFromZero};

/// The texts that name one kind of card, as a row of its family's table.
struct CardTexts
{
    AuxiliaryType Type;
    const char* HeaderText;
    const char* HeaderWord;
    const char* OpenError;
    const char* WrongKindError;
};

struct CardKind
{
    enum class KeyLines {
        None,     ///< The file has no sort-key lines, and the kind's own keys hold.
        Narrow,   ///< They follow a header that says "3.0".
        PickFile, ///< They have wider labels, and follow any header.
    };

    /// What makes one entry of the function index.
    enum class Grouping {
        ByRecordFlag,
        ByRecordFlagAtLeastTwoKeys, ///< "On Primary Sort Key" still separates locations.
        ByFunctionLine,
        AllRows,
        None, ///< The index stays empty, and the table shows all rows.
    };

    /// What AddPick, DeletePick and ReplacePick do.
    enum class PickEditing { Refused, AddedOnly, InMemory, WrittenAtOnce };

    AuxiliaryType Type = AuxiliaryType::None;
    QString HeaderText;     ///< "4 KAJ 3.0 Early Mute File"
    QString HeaderWord;     ///< What the last comment line must contain, in any letter case.
    QString OpenError;      ///< With a place for the file name and one for the reason.
    QString WrongKindError; ///< With a place for the file name.
    bool Writable = true;
    /// For a kind that writes the same columns whatever layout it was read with.
    std::optional<CardColumnLayout> WrittenLayout;

    KeyLines SortKeyLines = KeyLines::Narrow;
    /// Where they are not DefaultSortKeys(Type).
    std::optional<DataSortKeys> SortKeys;

    /// The keys on a function line: 2 for line and location, 1 for the line. With 0 there are no function
    /// lines, and the count line counts the rows.
    int FunctionKeys = 2;
    /// A function line also holds an easting and a northing.
    bool FunctionsHavePosition = false;
    /// Line and location go to a row's CmpLine and CmpLocation, whatever the sort keys.
    bool FunctionsAreBins = false;
    std::vector<LineField> ValueLine;
    /// The fields that a row's keys copy, beyond those of the function line.
    std::optional<PickField> Key1, Key2, Key3, Key4;
    /// A file with fewer lines than its counts loads, with a warning.
    bool LoadsWhenShort = false;
    /// A survey file, whose readers judge their columns by rules of their own: its fields are not read by
    /// a card's (`ColumnReader::ReadAsCard`), but a tab or a decimal comma in them refuses it all the same.
    bool IsSurveyFile = false;

    /// Loading sorts stably on this many keys, or on FunctionKeys if those are more.
    int SortedKeys = 0;
    Grouping Index = Grouping::ByRecordFlag;

    PickEditing Picks = PickEditing::InMemory;
    /// Two rows that agree on this many keys are the same pick.
    int PickKeys = 3;
    /// A function is a closed outline: its corners are matched exactly, and replaced where they stand.
    bool IsOutline = false;
    /// A new pick goes to the end of its function instead of its sorted place.
    bool AppendsPicks = false;
    bool AddsFunctions = true;
    /// Whether the editor names a function by key 1, and by key 2.
    bool CopiesPrimaryKey = true;
    bool CopiesSecondaryKey = true;

    CardAxis XAxis;
    CardAxis YAxis;
    std::vector<int> ExtraColumns; ///< Shown in the editor besides x and y.
    QString PrimaryLabel = "Line";

    /// The kind, with the type and texts of `texts`.
    CardKind& SetTexts(const CardTexts& texts)
    {
        Type = texts.Type;
        HeaderText = texts.HeaderText;
        HeaderWord = texts.HeaderWord;
        OpenError = texts.OpenError;
        WrongKindError = texts.WrongKindError;
        return *this;
    }

    bool RemovesPicks() const
    {
        return Picks == PickEditing::InMemory || Picks == PickEditing::WrittenAtOnce;
    }
};
