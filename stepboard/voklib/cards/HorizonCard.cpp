/*
 * Keeps a horizon file twice: as raw lines for writing back, and as parsed horizons with their
 * picks for lookups. Loading copies the lines first, then lets the base card parse the same text
 * through the function-line and value-line steps. No step here appends to the base's rows.
 */
#include "voklib/cards/HorizonCard.h"

namespace {

CardKind HorizonKind()
{
    return {
        .HeaderText = "8 KAJ 3.0 Horizon Picks File",
        .HeaderWord = "Horizon Picks",
        .OpenError = "cannot open horizon file %1: %2",
        .WrongKindError = "%1 is not a horizon file.  The file will not be loaded.",
        .SortKeyLines = CardKind::KeyLines::None,
        .FunctionKeys = 1,
        .Picks = CardKind::PickEditing::Refused,
        .AddsFunctions = false,
    };
}

} // namespace

HorizonCard::HorizonCard(VokConsole* console, QString fileName, CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), HorizonKind(), std::move(layout))
{}

void HorizonCard::ClearRows()
{
    // All three lists grow by appending while a file is read, so lines left from an earlier load
    // would be written again before the new ones.
    m_horizons.clear();
    m_picks.clear();
    m_lines.clear();
    KajCardData::ClearRows();
}

bool HorizonCard::ReadContents(ColumnReader& reader)
{
    // The loop advances a copy of the reader, so the base still parses from where the original
    // stands.
    for (ColumnReader lines = reader; lines.NextLine();)
        m_lines.emplace_back(lines.Line());
    return KajCardData::ReadContents(reader);
}

int HorizonCard::ReadFunctionLine(ColumnReader& reader, SeismicPick&)
{
    m_horizons.push_back({reader.Integer(m_layout[CardField::HorizonNumber]),
                          reader.Text(m_layout[CardField::HorizonName]),
                          reader.Integer(m_layout[CardField::ValueCount])});
    // Each horizon gets its list at once, even with a count of 0. This keeps m_picks and
    // m_horizons in step, and gives ReadValueLine a last list to append to.
    m_picks.emplace_back();
    return m_horizons.back().PickCount;
}

void HorizonCard::ReadValueLine(ColumnReader& reader, SeismicPick)
{
    m_picks.back().push_back({reader.Integer(m_layout[CardField::CmpLine]),
                              reader.Real(m_layout[CardField::CmpLocation]),
                              reader.Real(m_layout[CardField::Time])});
}

std::span<const HorizonCard::Pick> HorizonCard::PicksOf(int horizon) const
{
    if (horizon < 0 || horizon >= std::ssize(m_picks))
        return {};
    return m_picks[horizon];
}

void HorizonCard::WriteContents(ColumnWriter& writer) const
{
    // Without lines there is nothing to write back, so a header and a count of 0 make up a card
    // with no horizons.
    if (m_lines.empty()) {
        WriteHeader(writer);
        writer.Line("0");
    }
    for (const std::string& line : m_lines)
        writer.Bytes(line);
}
