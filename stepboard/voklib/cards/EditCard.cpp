/*
 * Keeps lists of single traces as rows, with a second list of row places sorted by trace index
 * beside them. Lookups by trace index go through the sorted places, while deletion and replacement
 * search the rows themselves by three numbers. The places are right only as long as the rows stay
 * as they were when BuildFunctionIndex last ran. The three card classes differ in the texts that
 * they hand to the shared constructor.
 */
#include "voklib/cards/EditCard.h"

#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr CardTexts TraceKillTexts{AuxiliaryType::TraceKill, "28 KAJ 3.0 Trace Edit File", "Trace Edit",
                                   "cannot open trace edit file %1: %2",
                                   "%1 is not a trace edit file.  The file will not be loaded."};
constexpr CardTexts TraceReversalTexts{AuxiliaryType::TraceReversal, "29 KAJ 3.0 Trace Reversal File",
                                       "Trace Reversal", "cannot open trace reversal file %1: %2",
                                       "%1 is not a trace reversal file.  The file will not be loaded."};
constexpr CardTexts TraceSelectTexts{AuxiliaryType::TraceKill, "27 KAJ 3.0 Select Traces File",
                                     "Select Traces", "cannot open select traces file %1: %2",
                                     "%1 is not a select traces file.  The file will not be loaded."};

// ValueLine pairs each column with the SeismicPick member that it fills, so a further column needs
// an entry there. The three lists share all of this but the texts.
CardKind ListKind(const CardTexts& texts)
{
    CardKind kind{
        .SortKeyLines = CardKind::KeyLines::None,
        .FunctionKeys = 0,
        .ValueLine = {{CardField::FieldFile, &SeismicPick::FieldFile},
                      {CardField::Channel, &SeismicPick::Channel},
                      {CardField::SourceLine, &SeismicPick::SourceLine},
                      {.Role = CardField::SourceLocation,
                       .Field = &SeismicPick::SourceLocation,
                       .Form = LineField::Whole},
                      {CardField::SourceEasting, &SeismicPick::SourceEasting},
                      {CardField::SourceNorthing, &SeismicPick::SourceNorthing},
                      {CardField::ReceiverLine, &SeismicPick::ReceiverLine},
                      {.Role = CardField::ReceiverLocation,
                       .Field = &SeismicPick::ReceiverLocation,
                       .Form = LineField::Whole},
                      {CardField::ReceiverEasting, &SeismicPick::ReceiverEasting},
                      {CardField::ReceiverNorthing, &SeismicPick::ReceiverNorthing},
                      {CardField::TraceIndex, &SeismicPick::TraceIndex}},
        .Key1 = &SeismicPick::FieldFile,
        .Key2 = &SeismicPick::Channel,
        .LoadsWhenShort = true,
        .Index = CardKind::Grouping::None,
        .Picks = CardKind::PickEditing::WrittenAtOnce,
        .AddsFunctions = false,
    };
    return kind.SetTexts(texts);
}

} // namespace

EditCard::EditCard(VokConsole* console, QString fileName, const CardTexts& texts, CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), ListKind(texts), std::move(layout))
{}

TraceKillCard::TraceKillCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : EditCard(console, std::move(fileName), TraceKillTexts, std::move(layout))
{}

TraceReversalCard::TraceReversalCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : EditCard(console, std::move(fileName), TraceReversalTexts, std::move(layout))
{}

TraceSelectCard::TraceSelectCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : EditCard(console, std::move(fileName), TraceSelectTexts, std::move(layout))
{}

void EditCard::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    // A field file of 0 or less drops the line, and a blank one reads as 0 and goes the same way.
    if (reader.Integer(m_layout[CardField::FieldFile]) > 0)
        KajCardData::ReadValueLine(reader, std::move(row));
}

void EditCard::BuildFunctionIndex()
{
    // Sorts places and not rows, so that the rows keep their order. Trace indexes 30, 10, 30 give
    // the places 1, 0, 2: the stable sort leaves the earlier of two equal rows in front, which
    // FindTraceIndex relies on.
    m_byTraceIndex.resize(m_rows.size());
    std::iota(m_byTraceIndex.begin(), m_byTraceIndex.end(), 0);
    std::ranges::stable_sort(m_byTraceIndex, {}, [this](int place) { return m_rows[place].TraceIndex; });
    KajCardData::BuildFunctionIndex();
}

std::optional<int> EditCard::FindTraceIndex(int traceIndex) const
{
    // A search by halving, which needs the places to be in step with the rows. The front is the
    // earliest row with this trace index.
    const auto places = std::ranges::equal_range(m_byTraceIndex, traceIndex, {},
                                                 [this](int place) { return m_rows[place].TraceIndex; });
    return places.empty() ? std::nullopt : std::optional(places.front());
}

std::vector<SeismicPick> EditCard::PicksAtTrace(const SeismicRecord& record) const
{
    std::vector<SeismicPick> picks;
    for (int position = 0; position < record.TraceCount(); ++position) {
        // The header's trace number is matched against the row's TraceIndex. The copy's
        // TraceNumber then becomes the position, counted from 0, and the row in the list stays
        // unchanged.
        if (const std::optional<int> place = FindTraceIndex(record[position].Header.TraceNumber))
            picks.emplace_back(m_rows[*place]).TraceNumber = position;
    }
    return picks;
}

void EditCard::PlacePick(SeismicPick pick)
{
    Adopt(pick);
    const auto follows = [&](const SeismicPick& row) { return SeismicPick::LessByTraceIndex(pick, row); };
    // The rows need not be in order of trace index: a pick at 30 goes before the 40 in 10, 40, 20.
    // With no larger one it goes last. An insertion moves the rows behind it, so the sorted places
    // hold again only after BuildFunctionIndex.
    if (const std::optional<int> place = FindTraceIndex(pick.TraceIndex))
        m_rows[*place] = pick;
    else
        m_rows.insert(std::ranges::find_if(m_rows, follows), pick);
}

std::vector<SeismicPick>::iterator EditCard::FindTrace(const SeismicPick& pick)
{
    // Goes through the rows and not the sorted places, so it does not depend on those. Of equal
    // rows it finds the first.
    return std::ranges::find_if(m_rows, [&](const SeismicPick& row) {
        return row.TraceIndex == pick.TraceIndex && row.FieldFile == pick.FieldFile &&
               row.Channel == pick.Channel;
    });
}

bool EditCard::DeletePick(const SeismicPick& pick)
{
    // Takes out one row at most. A pick that is not in the list changes no row, and FinishPickEdit
    // runs all the same.
    if (const auto row = FindTrace(pick); row != m_rows.end())
        m_rows.erase(row);
    return FinishPickEdit();
}

bool EditCard::ReplacePick(const SeismicPick& oldPick, SeismicPick newPick)
{
    Adopt(newPick);
    // The new pick takes the old one's place even if its trace index differs, so the other rows do
    // not move. Where the old pick is missing, the new one is not added.
    if (const auto row = FindTrace(oldPick); row != m_rows.end())
        *row = newPick;
    return FinishPickEdit();
}
