/*
 * Keeps the points of a crooked line as card rows, one row to a point, and passes them in row
 * order to the resampling of SampledLine. The kind built first tells the base card its header, its
 * messages, which members a value line carries and that picks are refused. Row order is the order
 * along the line: a new point takes its keys from it, and a written point its number and index.
 */
#include "voklib/geometry/LineDefinition.h"

namespace {

CardKind LineKind()
{
    constexpr TraceHeaderKey key = TraceHeaderKey::SourceLine;
    return {.Type = AuxiliaryType::LineDefinition,
            .HeaderText = "22 KAJ 3.0 Line Definition File",
            .HeaderWord = "Line Definition",
            .OpenError = "cannot open line definition file %1: %2",
            .WrongKindError = "%1 is not a line definition file.  The file will not be loaded.",
            .SortKeyLines = CardKind::KeyLines::None,
            .SortKeys = DataSortKeys{key, key, key, key},
            .FunctionKeys = 0,
            .ValueLine = {{CardField::Easting, &SeismicPick::CmpEasting},
                          {CardField::Northing, &SeismicPick::CmpNorthing},
                          {CardField::PointNumber, &SeismicPick::ExtraInt1},
                          {CardField::IndexNumber, &SeismicPick::ExtraInt2}},
            .Index = CardKind::Grouping::None,
            .Picks = CardKind::PickEditing::Refused,
            .CopiesPrimaryKey = false,
            .CopiesSecondaryKey = false,
            .XAxis = {CardColumn::BinEasting, "Easting", CardAxis::Limits::Exact},
            .YAxis = {CardColumn::BinNorthing, "Northing", CardAxis::Limits::Exact}};
}

} // namespace

LineDefinition::LineDefinition(VokConsole* console, const QString& fileName, CardColumnLayout layout)
    : KajCardData(console, fileName, LineKind(), std::move(layout))
{}

void LineDefinition::AddPoint(QPointF point)
{
    // Both keys come from the count before the row is added: the third point gets Key1 3 and Key2
    // 2.
    SeismicPick row = SeismicPick().SetUndefined(CardType());
    row.Key1 = PointCount() + 1;
    row.Key2 = PointCount();
    row.CmpEasting = point.x();
    row.CmpNorthing = point.y();
    m_rows.push_back(row);
    // Has to follow the push, so that the index takes in the new row.
    BuildFunctionIndex();
}

bool LineDefinition::ResampleLine(int startLocation, float spacing)
{
    std::vector<QPointF> points;
    for (int index = 0; index < PointCount(); ++index)
        points.push_back(PointCoordinates(index));
    if (Resample(std::move(points), startLocation, spacing))
        return true;

    // A NaN spacing fails this comparison too and gets the second reason.
    const QString reason = spacing > 0 ? "that gives too many locations" : "the spacing must be above 0";
    return Console()->Fail(QString("cannot resample the line of %1 at a spacing of %2: %3.")
                               .arg(Printable(FileName()), QString::number(spacing), reason));
}

// Points are numbered by their place, whatever was read.
void LineDefinition::WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const
{
    SeismicPick numbered = row;
    // The place is found from the address, so `row` must be an element of m_rows itself; a copy
    // would give a meaningless distance. The fifth row is written with index 4 and number 5.
    numbered.ExtraInt2 = static_cast<int>(&row - m_rows.data());
    numbered.ExtraInt1 = numbered.ExtraInt2 + 1;
    KajCardData::WriteValueLine(writer, numbered);
}
