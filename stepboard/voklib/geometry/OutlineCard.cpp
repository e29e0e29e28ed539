/*
 * Turns a card of picks into a card of outlines, where each row is a corner and the rows of a
 * function form one shape. The constructor passes the derived card's kind through WithCorners
 * before the base receives it, and writing adds the shape's name to what the base puts on a
 * function line.
 */
#include "voklib/geometry/OutlineCard.h"

namespace {

CardKind WithCorners(CardKind kind)
{
    // These assignments replace whatever the derived card set in the same members; its other
    // members pass through unchanged.
    kind.FunctionsHavePosition = true;
    kind.ValueLine = {{CardField::Time, &SeismicPick::Time},
                      {CardField::Offset, &SeismicPick::Offset},
                      {CardField::TraceNumber, &SeismicPick::TraceNumber},
                      {CardField::TraceIndex, &SeismicPick::TraceIndex}};
    kind.Key3 = &SeismicPick::Time;
    kind.Key4 = &SeismicPick::Offset;
    kind.Picks = CardKind::PickEditing::WrittenAtOnce;
    kind.PickKeys = SortLevelCount;
    kind.IsOutline = true;
    return kind;
}

} // namespace

OutlineCard::OutlineCard(VokConsole* console, QString fileName, CardKind kind, CardColumnLayout layout,
                         WindowShape shape)
    : KajCardData(console, std::move(fileName), WithCorners(std::move(kind)), std::move(layout)),
      m_shape(shape)
{}

QStringList OutlineCard::GetColumnNames() const
{
    return DefaultColumnNames() + QStringList{"Trace",     "Line",   "Location", "Time",
                                              "Amplitude", "Offset", "Easting",  "Northing",
                                              "Elevation", "Extra",  "Extra",    "Extra"};
}

void OutlineCard::WriteFunctionLine(ColumnWriter& writer, std::span<const SeismicPick> rows) const
{
    KajCardData::WriteFunctionLine(writer, rows);
    writer.Text(m_layout[CardField::Shape], ShapeName(m_shape));
    // The count is that of the function's own corners, and a layout without this column simply
    // omits it.
    if (m_layout.Has(CardField::RepeatedValueCount))
        writer.Integer(m_layout[CardField::RepeatedValueCount], static_cast<int>(rows.size()));
}
